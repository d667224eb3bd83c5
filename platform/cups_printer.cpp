#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/png_writer.h"
#include "platform/printer_render.h"

namespace platform {
namespace {

// A page's connection is made as the library makes its default one, with the same
// limit on the connecting.
constexpr int connect_limit_ms = 30000;
// While the service keeps a connection silent, the library asks every so often whether
// to go on waiting; the answer changes when the printer gives up.
constexpr double silence_check_seconds = 0.1;
// A page the service has not taken after this long is dropped, and the next one tried.
constexpr auto page_answer_limit = std::chrono::seconds(60);

}  // namespace

// The functions of the printing library that a page needs. The library is opened when
// the first page is printed, not linked: it brings TLS and Kerberos libraries whose
// start-up would delay every run's first frame, though only a printout needs them.
struct CupsPrinter::Library {
    void* handle = nullptr;
    decltype(&cupsServer) server = nullptr;
    decltype(&ippPort) ipp_port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) set_timeout = nullptr;
    decltype(&httpClose) close = nullptr;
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
        find(server, "cupsServer");
        find(ipp_port, "ippPort");
        find(encryption, "cupsEncryption");
        find(connect, "httpConnect2");
        find(set_timeout, "httpSetTimeout");
        find(close, "httpClose");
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

    // The library's question while a connection is silent: 1 waits on, 0 gives up.
    static int keep_waiting(http_t*, void* printer) {
        return static_cast<const CupsPrinter*>(printer)->keep_waiting() ? 1 : 0;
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
        if (giving_up_) {
            ++dropped_;
            ++given_up_;
            return;
        }
        queue_.push_back(std::move(lines));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

bool CupsPrinter::finish(Clock::time_point give_up_at, Clock::time_point leave_at) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    // With no page to come, the thread ends once the last one is done. Told to end at
    // once, only a thread inside a page is left behind: any other ends straight away.
    const auto ended = [this] { return worker_ended_ || !worker_.joinable(); };
    const auto over = [&] { return ended() || (ended_at_once_ && busy_); };
    changed_.wait_until(lock, give_up_at, over);
    if (!ended()) give_up_locked();
    changed_.wait_until(lock, leave_at, over);
    if (!busy_) changed_.wait(lock, ended);
    const bool left_behind = !ended();
    const int not_sent = given_up_ + (left_behind ? 1 : 0);
    const char* reason =
        ended_at_once_ ? "the program was told to end at once" : "the print service did not answer";
    lock.unlock();
    if (!left_behind && worker_.joinable()) worker_.join();
    if (not_sent > 0) {
        std::fprintf(stderr, "tintarium: %d printed %s not sent: %s\n", not_sent,
                     not_sent == 1 ? "page was" : "pages were", reason);
    }
    return !left_behind;
}

void CupsPrinter::end_at_once() {
    {
        std::lock_guard lock(mutex_);
        ended_at_once_ = true;
        give_up_locked();
    }
    changed_.notify_all();
}

void CupsPrinter::give_up_locked() {
    giving_up_ = true;
    dropped_ += static_cast<int>(queue_.size());
    given_up_ += static_cast<int>(queue_.size());
    queue_.clear();
    std::atomic_ref<int>(cancel_connect_).store(1);
    changed_.notify_all();
}

bool CupsPrinter::giving_up() const {
    std::lock_guard lock(mutex_);
    return giving_up_;
}

bool CupsPrinter::keep_waiting() const {
    return !giving_up() && Clock::now() - page_started_ < page_answer_limit;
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
        changed_.wait(lock, [this] { return stopping_ || giving_up_ || !queue_.empty(); });
        if (queue_.empty()) break;  // no page is to come, and every page is done
        std::vector<std::string> page = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const bool sent = send(page);
        lock.lock();
        ++(sent ? sent_ : dropped_);
        if (!sent && giving_up_) ++given_up_;
        busy_ = false;
        changed_.notify_all();
    }
    worker_ended_ = true;
    changed_.notify_all();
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
    if (cups == nullptr || giving_up()) return false;
    page_started_ = Clock::now();
    // The server the library's default connection reaches (the local scheduler, which
    // holds every queue the default can name, driverless printers' temporary ones too),
    // but on a connection of this printer's own: its connecting ends when the cancel
    // flag is set, and each wait for an answer when keep_waiting() says no.
    http_t* http = cups->connect(cups->server(), cups->ipp_port(), nullptr, AF_UNSPEC, cups->encryption(), 1,
                                 connect_limit_ms, &cancel_connect_);
    if (http == nullptr) return false;
    cups->set_timeout(http, silence_check_seconds, &Library::keep_waiting, this);
    cups_dest_t* destinations = nullptr;
    const int count = cups->get_dests(http, &destinations);
    cups_dest_t* destination = cups->get_dest(nullptr, nullptr, count, destinations);
    bool sent = false;
    // An exchange that the service does not answer takes the library a second or more
    // to give up: none begins once the printer has given up.
    if (destination && !giving_up()) {
        const std::vector<uint8_t> png = encode_png(render_printer_page(lines));
        cups_dinfo_t* info = png.empty() || giving_up() ? nullptr : cups->copy_dest_info(http, destination);
        int job = 0;
        if (info && !giving_up() &&
            cups->create_dest_job(http, destination, info, &job, "Tintarium palette", 0, nullptr) ==
                IPP_STATUS_OK) {
            if (!giving_up() &&
                cups->start_dest_document(http, destination, info, job, "palette.png", "image/png", 0,
                                          nullptr, 1) == HTTP_STATUS_CONTINUE) {
                const bool written = cups->write_request_data(http, reinterpret_cast<const char*>(png.data()),
                                                              png.size()) == HTTP_STATUS_CONTINUE;
                sent = cups->finish_dest_document(http, destination, info) == IPP_STATUS_OK && written;
            }
            if (!sent && !giving_up()) cups->cancel_dest_job(http, destination, job);
        }
        if (info) cups->free_dest_info(info);
    }
    cups->free_dests(count, destinations);
    cups->close(http);
    return sent;
}

}  // namespace platform
