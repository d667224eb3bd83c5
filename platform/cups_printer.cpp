#include "platform/cups_printer.h"

#include <cups/cups.h>

#include "platform/png_writer.h"
#include "platform/printer_render.h"

namespace platform {

CupsPrinter::CupsPrinter() : worker_([this] { run(); }) {}

CupsPrinter::~CupsPrinter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void CupsPrinter::submit(std::vector<std::string> lines) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(lines));
    }
    changed_.notify_all();
}

void CupsPrinter::wait_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

int CupsPrinter::pages_sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

int CupsPrinter::pages_dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void CupsPrinter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and every page is done
        std::vector<std::string> page = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool sent = send(page);
        lock.lock();
        ++(sent ? sent_ : dropped_);
        busy_ = false;
        changed_.notify_all();
    }
}

bool CupsPrinter::send(const std::vector<std::string>& lines) {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    cups_dest_t* destination = cupsGetDest(nullptr, nullptr, count, destinations);
    bool sent = false;
    if (destination) {
        // The default connection reaches the local scheduler, which holds every queue
        // the default can name (driverless printers get a temporary queue there).
        http_t* http = CUPS_HTTP_DEFAULT;
        const std::vector<uint8_t> png = encode_png(render_printer_page(lines));
        cups_dinfo_t* info = png.empty() ? nullptr : cupsCopyDestInfo(http, destination);
        int job = 0;
        if (info && cupsCreateDestJob(http, destination, info, &job, "Tintarium palette", 0, nullptr) ==
                        IPP_STATUS_OK) {
            if (cupsStartDestDocument(http, destination, info, job, "palette.png", "image/png", 0, nullptr,
                                      1) == HTTP_STATUS_CONTINUE) {
                const bool written = cupsWriteRequestData(http, reinterpret_cast<const char*>(png.data()),
                                                          png.size()) == HTTP_STATUS_CONTINUE;
                sent = cupsFinishDestDocument(http, destination, info) == IPP_STATUS_OK && written;
            }
            if (!sent) cupsCancelDestJob(http, destination, job);
        }
        if (info) cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, destinations);
    return sent;
}

}  // namespace platform
