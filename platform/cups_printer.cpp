#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/png_writer.h"
#include "platform/printer_render.h"

namespace platform {
namespace {

// A page's connection is made as the library makes its default one, with the same
// limit on the connecting.
constexpr int connect_limit_ms = 30000;
// While the service keeps a connection silent, the library asks every so often whether
// to go on waiting; the answer changes when the printer gives up. It asks only in its
// waits for an answer or for room to write. Its wait of up to a second for a request's
// go-ahead (100 Continue) ends by itself, and so does its wait between the pieces of an
// answer whose head has come, which lasts as long as the interval between its questions:
// a wait ended so fails the request, and the page is dropped. The interval covers the
// resending of a segment lost on the way (a fifth of a second or more, doubled at each
// loss of the same segment); the printer gives up a silent service up to that much after
// its limit.
constexpr double silence_check_seconds = 1.0;
// The shortest interval between the questions of a job's cancelling, as its deadline
// comes near.
constexpr double cancel_least_check_seconds = 0.05;
// A page the service has not taken after this long is given up, and the next one tried.
constexpr auto page_answer_limit = std::chrono::seconds(60);
// A job made for a page given up is cancelled on a connection of its own (the page's
// may be stuck), which has this long. Its last wait for a go-ahead may run past that by
// up to a second: at the end, the cancelling keeps that much of the time to give up.
constexpr auto cancel_limit = std::chrono::seconds(2);
constexpr auto cancel_reserve = std::chrono::seconds(1);
constexpr auto cancel_least = std::chrono::milliseconds(100);
// The document goes out in pieces, each a step that shows the connection moving.
constexpr size_t document_piece_bytes = 4096;

// The answers that accept a request: the "successful" status codes.
bool accepted(ipp_status_t status) { return status >= IPP_STATUS_OK && status <= IPP_STATUS_OK_CONFLICTING; }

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
    decltype(&httpGetActivity) get_activity = nullptr;
    decltype(&httpGetStatus) get_status = nullptr;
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
        find(get_activity, "httpGetActivity");
        find(get_status, "httpGetStatus");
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

    // A connection to the server the library's default connection reaches (the local
    // scheduler, which holds every queue the default can name, driverless printers'
    // temporary ones too), but of this printer's own: its connecting ends when `cancel`
    // is set or after `limit_ms`, and each wait for an answer when `keep_waiting` says no.
    http_t* connect_to_server(int limit_ms, int* cancel) const {
        return connect(server(), ipp_port(), nullptr, AF_UNSPEC, encryption(), 1, limit_ms, cancel);
    }

    // The library's question while a page's connection is silent: 1 waits on, 0 gives up.
    static int keep_waiting(http_t* http, void* printer) {
        auto* self = static_cast<CupsPrinter*>(printer);
        return self->keep_waiting(static_cast<long long>(self->library_->get_activity(http))) ? 1 : 0;
    }

    struct CancelWait {
        const CupsPrinter* printer;
        Clock::time_point deadline;
    };
    // The same question while a job is being cancelled. The cancelling ends at its
    // deadline whatever comes, so no wait goes on past it, that between the pieces of an
    // answer included: the interval is shortened as the deadline comes near (on the
    // thread inside the library, which reads it afresh before each wait).
    static int keep_cancelling(http_t* http, void* wait) {
        const auto* cancel = static_cast<const CancelWait*>(wait);
        if (!cancel->printer->keep_cancelling(cancel->deadline)) return 0;
        cancel->printer->library_->set_timeout(http, cancel_check_seconds(cancel->deadline), &keep_cancelling,
                                               wait);
        return 1;
    }
    static double cancel_check_seconds(Clock::time_point deadline) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        return std::clamp(left, cancel_least_check_seconds, silence_check_seconds);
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
            count_given_up_locked(give_up_reason_, 1);
            return;
        }
        queue_.push_back(std::move(lines));
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

bool CupsPrinter::finish(Clock::time_point ending_started, const EndLimits& limits) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    ending_ = Ending{ending_started, limits};
    changed_.notify_all();
    // With no page to come, the thread ends once the last one is done. Told to end at
    // once, only a thread inside a page is left behind: any other ends straight away.
    // Once the printer has given up, a thread that has given its page up too, with no job
    // made for it to cancel, has nothing left to do that matters: it is left behind
    // rather than waited for while the library gets out of what it was doing (with a
    // service that never answers, a second request of its own, which it gives a second).
    const auto ended = [this] { return worker_ended_ || !worker_.joinable(); };
    const auto nothing_left_to_do = [this] {
        return giving_up_ && busy_ && page_given_up_why_ && !page_has_job_;
    };
    const auto over = [&] { return ended() || (ended_at_once_ && busy_) || nothing_left_to_do(); };
    const auto sending_ends = ending_started + limits.sending;
    // The thread itself gives up when a request of the service's has had no answer for
    // too long (keep_waiting()); here, when the service has not even taken the page's
    // connection for as long, or at the end of the time for sending.
    while (!over()) {
        const auto now = Clock::now();
        if (giving_up_) {
            const auto leave_at = given_up_at_ + limits.to_give_up;
            if (now >= leave_at) break;
            changed_.wait_until(lock, leave_at);
            continue;
        }
        std::optional<Clock::time_point> connect_ends;
        if (connecting_since_) connect_ends = std::max(*connecting_since_, ending_started) + limits.silence;
        if (now >= sending_ends) {
            give_up_locked(GiveUp::end_limit);
        } else if (connect_ends && now >= *connect_ends) {
            give_up_locked(GiveUp::silence);
        } else {
            changed_.wait_until(lock, connect_ends ? std::min(*connect_ends, sending_ends) : sending_ends);
        }
    }
    if (!busy_) changed_.wait(lock, ended);
    const bool left_behind = !ended();
    if (left_behind) count_given_up_locked(page_given_up_why_.value_or(give_up_reason_), 1);
    const int not_sent = given_up_;
    const std::string reasons = reasons_locked();
    lock.unlock();
    if (!left_behind && worker_.joinable()) worker_.join();
    if (not_sent > 0) {
        std::fprintf(stderr, "tintarium: %d printed %s not sent: %s\n", not_sent,
                     not_sent == 1 ? "page was" : "pages were", reasons.c_str());
    }
    return !left_behind;
}

void CupsPrinter::end_at_once() {
    {
        std::lock_guard lock(mutex_);
        ended_at_once_ = true;
        give_up_locked(GiveUp::at_once);
    }
    changed_.notify_all();
}

void CupsPrinter::give_up_locked(GiveUp why) {
    if (!giving_up_) {
        giving_up_ = true;
        give_up_reason_ = why;
        given_up_at_ = Clock::now();
    }
    const int left = static_cast<int>(queue_.size());
    dropped_ += left;
    count_given_up_locked(give_up_reason_, left);
    queue_.clear();
    std::atomic_ref<int>(cancel_connect_).store(1);
    changed_.notify_all();
}

void CupsPrinter::count_given_up_locked(GiveUp why, int pages) {
    if (pages <= 0) return;
    given_up_ += pages;
    if (std::find(given_up_why_.begin(), given_up_why_.end(), why) == given_up_why_.end()) {
        given_up_why_.push_back(why);
    }
}

std::string CupsPrinter::reasons_locked() const {
    const auto seconds_text = [](Clock::duration limit) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " seconds";
    };
    std::vector<GiveUp> why = given_up_why_;
    std::sort(why.begin(), why.end());
    std::string text;
    for (const GiveUp reason : why) {
        if (!text.empty()) text += "; ";
        switch (reason) {
            case GiveUp::page_limit:
                text += "the print service did not take a page within a minute";
                break;
            case GiveUp::silence:
                text += "the print service did not answer for " + seconds_text(ending_->limits.silence);
                break;
            case GiveUp::end_limit:
                text += "still sending " + seconds_text(ending_->limits.sending) + " after the end";
                break;
            case GiveUp::at_once:
                text += "the program was told to end at once";
                break;
        }
    }
    return text;
}

bool CupsPrinter::page_given_up() {
    std::lock_guard lock(mutex_);
    return page_given_up_locked();
}

bool CupsPrinter::page_given_up_locked() {
    if (!page_given_up_why_ && giving_up_) {
        page_given_up_why_ = give_up_reason_;
        changed_.notify_all();  // finish() may stop waiting for this thread
    }
    return page_given_up_why_.has_value();
}

void CupsPrinter::note_progress_locked(Clock::time_point at) { progress_.at = std::max(progress_.at, at); }

bool CupsPrinter::keep_waiting(long long activity) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // The library marks each read and write on the connection with the wall clock's
    // whole second. A mark changed since the last look means the connection moved since
    // then: taken to be at the end of the marked second, which is never before the move,
    // and never before the last look nor after now, whatever the wall clock did.
    if (activity != progress_.activity) {
        progress_.activity = activity;
        const auto since_mark = std::chrono::system_clock::now() -
                                std::chrono::system_clock::from_time_t(static_cast<std::time_t>(activity));
        const auto moved =
            now - std::chrono::duration_cast<Clock::duration>(since_mark) + std::chrono::seconds(1);
        note_progress_locked(std::clamp(moved, progress_.looked_at, now));
    }
    progress_.looked_at = now;
    if (page_given_up_locked()) return false;
    if (now - page_started_ >= page_answer_limit) {
        page_given_up_why_ = GiveUp::page_limit;
        return false;
    }
    // At the end: the request waited for has had no answer for too long, counted from
    // its sending, or from the last sign of the connection moving, and from the ending's
    // start at the earliest.
    if (ending_ && now - std::max(progress_.at, ending_->started) >= ending_->limits.silence) {
        give_up_locked(GiveUp::silence);
        return !page_given_up_locked();
    }
    return true;
}

bool CupsPrinter::keep_cancelling(Clock::time_point deadline) const {
    std::lock_guard lock(mutex_);
    return !ended_at_once_ && Clock::now() < deadline;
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
        page_given_up_why_.reset();
        page_has_job_ = false;
        lock.unlock();
        const Outcome outcome = send(page);
        lock.lock();
        if (outcome == Outcome::sent) {
            ++sent_;
        } else {
            ++dropped_;
            if (outcome == Outcome::given_up)
                count_given_up_locked(page_given_up_why_.value_or(give_up_reason_), 1);
        }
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

CupsPrinter::Outcome CupsPrinter::send(const std::vector<std::string>& lines) {
    const Library* cups = library();
    if (cups == nullptr) return Outcome::dropped;
    {
        std::lock_guard lock(mutex_);
        if (page_given_up_locked()) return Outcome::given_up;
        page_started_ = Clock::now();
        connecting_since_ = page_started_;
    }
    changed_.notify_all();  // finish() watches how long the connecting takes
    http_t* http = cups->connect_to_server(connect_limit_ms, &cancel_connect_);
    {
        std::lock_guard lock(mutex_);
        connecting_since_.reset();
        const auto now = Clock::now();
        progress_ = Progress{now, http ? static_cast<long long>(cups->get_activity(http)) : 0, now};
    }
    if (http == nullptr) return page_given_up() ? Outcome::given_up : Outcome::dropped;
    cups->set_timeout(http, silence_check_seconds, &Library::keep_waiting, this);
    // Each exchange with the service begins as a move of the connection. An exchange that
    // the service does not answer takes the library a second or more to give up: none
    // begins once the page has been given up.
    const auto exchange = [this] {
        std::lock_guard lock(mutex_);
        note_progress_locked(Clock::now());
        return !page_given_up_locked();
    };
    cups_dest_t* destinations = nullptr;
    const int count = exchange() ? cups->get_dests(http, &destinations) : 0;
    cups_dest_t* destination = cups->get_dest(nullptr, nullptr, count, destinations);
    bool accepted_by_service = false;
    int job = 0;
    if (destination) {
        const std::vector<uint8_t> png = encode_png(render_printer_page(lines));
        cups_dinfo_t* info = !png.empty() && exchange() ? cups->copy_dest_info(http, destination) : nullptr;
        const bool job_accepted =
            info && exchange() &&
            accepted(cups->create_dest_job(http, destination, info, &job, "Tintarium palette", 0, nullptr));
        if (job > 0) {
            std::lock_guard lock(mutex_);
            page_has_job_ = true;
        }
        if (job_accepted && job > 0 && exchange() &&
            cups->start_dest_document(http, destination, info, job, "palette.png", "image/png", 0, nullptr,
                                      1) == HTTP_STATUS_CONTINUE) {
            bool written = true;
            for (size_t at = 0; written && at < png.size(); at += document_piece_bytes) {
                const size_t piece = std::min(document_piece_bytes, png.size() - at);
                written = exchange() &&
                          cups->write_request_data(http, reinterpret_cast<const char*>(png.data() + at),
                                                   piece) == HTTP_STATUS_CONTINUE;
            }
            // The library's status after a wait that ended without an answer is that of
            // the request before; the connection's status tells whether an answer came.
            accepted_by_service = written && exchange() &&
                                  accepted(cups->finish_dest_document(http, destination, info)) &&
                                  cups->get_status(http) == HTTP_STATUS_OK;
        }
        if (info) cups->free_dest_info(info);
    }
    cups->close(http);
    // Given up at any moment, the page is not sent, whatever the service answered.
    const bool given_up = page_given_up();
    const bool sent = accepted_by_service && !given_up;
    if (!sent && job > 0) cancel_job(*cups, destination, job);
    cups->free_dests(count, destinations);
    if (sent) return Outcome::sent;
    return given_up ? Outcome::given_up : Outcome::dropped;
}

void CupsPrinter::cancel_job(const Library& cups, cups_dest_t* destination, int job) {
    auto deadline = Clock::now() + cancel_limit;
    {
        std::lock_guard lock(mutex_);
        if (ended_at_once_) return;
        if (ending_ && giving_up_)
            deadline = std::min(deadline, given_up_at_ + ending_->limits.to_give_up - cancel_reserve);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left < cancel_least) return;
    int cancel = 0;  // the limit alone ends this connecting
    http_t* http = cups.connect_to_server(static_cast<int>(left.count()), &cancel);
    if (http == nullptr) return;
    Library::CancelWait wait{this, deadline};
    cups.set_timeout(http, Library::cancel_check_seconds(deadline), &Library::keep_cancelling, &wait);
    cups.cancel_dest_job(http, destination, job);
    cups.close(http);
}

}  // namespace platform
