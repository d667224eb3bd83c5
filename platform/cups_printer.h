#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct cups_dest_s;  // the printing library's destination (cups_dest_t)

namespace platform {

// Sends printer pages to the default CUPS destination from a thread of its own, so
// the planner never waits for the printing system. The thread starts with the first
// page: a run that prints nothing has none, and none runs while the program starts.
// Each page is rendered in the screen font, encoded as a PNG and submitted as one job
// through the CUPS API. Without a default destination (or when CUPS refuses the job)
// the page is dropped quietly; without the CUPS library every page is dropped, and
// that is said once on stderr. Each page has a connection of its own to the service, on
// which every wait can be cut short: a service that does not answer holds up only this
// thread, and the program's end no longer than finish() allows.
//
// A page counts as sent only when the service has answered its document and accepted
// it. A page is given up when the service has not taken it within a minute, and at the
// end by finish() and end_at_once(); a page given up is never counted as sent, and a job
// already made for it is cancelled on a short connection of its own.
class CupsPrinter {
public:
    using Clock = std::chrono::steady_clock;

    // What finish() allows the pages left at the end.
    struct EndLimits {
        // One request of the service's without an answer, counted from the ending's
        // start at the earliest: the printer gives up.
        Clock::duration silence;
        // From the ending's start: pages still unsent then are given up.
        Clock::duration sending;
        // After giving up, for the thread to end, a job's cancelling included; a thread
        // still inside the printing library then is left behind.
        Clock::duration to_give_up;
    };

    // library_file: the CUPS library, opened when the first page is sent.
    explicit CupsPrinter(std::string library_file = "libcups.so.2");
    // Waits until every submitted page has been sent or dropped; once finish() or
    // end_at_once() has given up, until the page under way has been given up.
    ~CupsPrinter();
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Queues a finished page (60 lines of 80 columns); returns at once. The first page
    // starts the thread that sends them, which inherits the caller's signal mask.
    void submit(std::vector<std::string> lines);

    // The end of the run, which began at `ending_started`: no page comes after this call.
    // Waits while the service answers, until every page is sent, or until `limits` give
    // up what is left; then waits up to limits.to_give_up for the thread to end, or only
    // until it has given its page up, when no job was made for the page. Pages given up,
    // during the run or now, are counted in one line on stderr with the reasons. True
    // when the thread has ended and is joined, or never started; false when it is still
    // inside the printing library, and must be left behind: the caller then ends the
    // process without running this printer's destructor.
    bool finish(Clock::time_point ending_started, const EndLimits& limits);
    // Any thread, at the end of the run: sends nothing more, and ends finish() at once.
    void end_at_once();

    // Counts, for tests and logs.
    int pages_sent() const;
    int pages_dropped() const;

private:
    struct Library;
    // Why a page was given up, in the order the line on stderr names them.
    enum class GiveUp { page_limit, silence, end_limit, at_once };
    enum class Outcome { sent, dropped, given_up };
    struct Ending {
        Clock::time_point started;
        EndLimits limits;
    };
    // The worker thread's view of the connection under way: when it last moved.
    struct Progress {
        Clock::time_point at;
        // The library's last-activity mark (whole seconds of the wall clock) as last
        // seen, and when it was looked at.
        long long activity = 0;
        Clock::time_point looked_at;
    };

    void run();
    Library* library();
    Outcome send(const std::vector<std::string>& lines);
    // Cancels a job made for a page given up, on a connection of its own.
    void cancel_job(const Library& cups, cups_dest_s* destination, int job);
    // Drops the pages not yet sent and tells the page under way to give up at its next
    // wait for the service. Under the lock.
    void give_up_locked(GiveUp why);
    void count_given_up_locked(GiveUp why, int pages);
    // Worker thread: whether the page under way has been given up, for any reason; marks
    // it so when the printer as a whole has given up.
    bool page_given_up();
    bool page_given_up_locked();
    // Worker thread: an exchange with the service begins, or the connection was seen to
    // move. Under the lock.
    void note_progress_locked(Clock::time_point at);
    // Worker thread, each time the service has kept the connection silent for a moment,
    // with the library's last-activity mark of the connection: whether to go on waiting.
    bool keep_waiting(long long activity);
    // Worker thread, while a job is being cancelled: whether to go on waiting.
    bool keep_cancelling(Clock::time_point deadline) const;
    // The reasons the pages given up were given up, for the line at the end.
    std::string reasons_locked() const;

    const std::string library_file_;
    // The worker thread's own: opened at the first page, kept until the end.
    std::unique_ptr<Library> library_;
    bool library_tried_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::string>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    bool giving_up_ = false;
    GiveUp give_up_reason_ = GiveUp::end_limit;
    Clock::time_point given_up_at_;
    bool ended_at_once_ = false;
    bool worker_ended_ = false;
    std::optional<Ending> ending_;  // set by finish()
    int sent_ = 0;
    int dropped_ = 0;
    int given_up_ = 0;                  // pages dropped by giving up, among dropped_
    std::vector<GiveUp> given_up_why_;  // each reason once
    // The page under way (the worker thread's, read by finish()): why it was given up;
    // since when its connection is being made.
    std::optional<GiveUp> page_given_up_why_;
    bool page_has_job_ = false;  // a job was made for it, to be cancelled if given up
    std::optional<Clock::time_point> connecting_since_;
    Clock::time_point page_started_;
    Progress progress_;
    // The printing library's cancel flag for the connection under way: it reads it while
    // it connects, and another thread sets it (through std::atomic_ref) to give up.
    alignas(std::atomic_ref<int>::required_alignment) int cancel_connect_ = 0;
    std::thread worker_;  // started under the lock by the first page
};

}  // namespace platform
