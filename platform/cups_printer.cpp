#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/png_writer.h"
#include "platform/printer_render.h"

namespace platform {

// The functions of the printing library that a page needs. The library is opened when
// the first page is printed, not linked: it brings TLS and Kerberos libraries whose
// start-up would delay every run's first frame, though only a printout needs them.
struct CupsPrinter::Library {
    void* handle = nullptr;
    decltype(&cupsGetDests2) get_dests = nullptr;
    decltype(&cupsGetDest) get_dest = nullptr;
    decltype(&cupsFreeDests) free_dests = nullptr;
    decltype(&cupsCopyDestInfo) copy_dest_info = nullptr;
    decltype(&cupsFreeDestInfo) free_dest_info = nullptr;
    decltype(&cupsCreateDestJob) create_dest_job = nullptr;
    decltype(&cupsStartDestDocument) start_dest_document = nullptr;
    decltype(&cupsWriteRequestData) write_request_data = nullptr;
    decltype(&cupsFinishDestDocument) finish_dest_document = nullptr;
    decltype(&cupsCancelDestJob) cancel_dest_job = nullptr;

    // False, with the reason in `problem`, when the library or one of its functions is
    // missing.
    bool open(const std::string& file_name, std::string& problem) {
        handle = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            problem = dlerror();
            return false;
        }
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (function == nullptr && problem.empty()) problem = std::string(name) + " is missing";
        };
        find(get_dests, "cupsGetDests2");
        find(get_dest, "cupsGetDest");
        find(free_dests, "cupsFreeDests");
        find(copy_dest_info, "cupsCopyDestInfo");
        find(free_dest_info, "cupsFreeDestInfo");
        find(create_dest_job, "cupsCreateDestJob");
        find(start_dest_document, "cupsStartDestDocument");
        find(write_request_data, "cupsWriteRequestData");
        find(finish_dest_document, "cupsFinishDestDocument");
        find(cancel_dest_job, "cupsCancelDestJob");
        return problem.empty();
    }
};

CupsPrinter::CupsPrinter(std::string library_file) : library_file_(std::move(library_file)) {}

CupsPrinter::~CupsPrinter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The library stays loaded: it may have threads and handlers of its own that
    // outlive this printer until the program ends.
}

void CupsPrinter::submit(std::vector<std::string> lines) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(lines));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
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

// Worker thread only: opens the library at the first page. Without it nothing can be
// printed, which is said once.
CupsPrinter::Library* CupsPrinter::library() {
    if (library_tried_) return library_.get();
    library_tried_ = true;
    auto library = std::make_unique<Library>();
    std::string problem;
    if (library->open(library_file_, problem)) {
        library_ = std::move(library);
    } else {
        std::fprintf(stderr, "tintarium: cannot print without the printing library (%s): %s\n",
                     library_file_.c_str(), problem.c_str());
    }
    return library_.get();
}

bool CupsPrinter::send(const std::vector<std::string>& lines) {
    const Library* cups = library();
    if (cups == nullptr) return false;
    cups_dest_t* destinations = nullptr;
    const int count = cups->get_dests(CUPS_HTTP_DEFAULT, &destinations);
    cups_dest_t* destination = cups->get_dest(nullptr, nullptr, count, destinations);
    bool sent = false;
    if (destination) {
        // The default connection reaches the local scheduler, which holds every queue
        // the default can name (driverless printers get a temporary queue there).
        http_t* http = CUPS_HTTP_DEFAULT;
        const std::vector<uint8_t> png = encode_png(render_printer_page(lines));
        cups_dinfo_t* info = png.empty() ? nullptr : cups->copy_dest_info(http, destination);
        int job = 0;
        if (info && cups->create_dest_job(http, destination, info, &job, "Tintarium palette", 0, nullptr) ==
                        IPP_STATUS_OK) {
            if (cups->start_dest_document(http, destination, info, job, "palette.png", "image/png", 0, nullptr,
                                          1) == HTTP_STATUS_CONTINUE) {
                const bool written = cups->write_request_data(http, reinterpret_cast<const char*>(png.data()),
                                                              png.size()) == HTTP_STATUS_CONTINUE;
                sent = cups->finish_dest_document(http, destination, info) == IPP_STATUS_OK && written;
            }
            if (!sent) cups->cancel_dest_job(http, destination, job);
        }
        if (info) cups->free_dest_info(info);
    }
    cups->free_dests(count, destinations);
    return sent;
}

}  // namespace platform
