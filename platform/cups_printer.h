#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
class CupsPrinter {
public:
    using Clock = std::chrono::steady_clock;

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

    // The end of the run: no page comes after this call. Waits until every page is sent,
    // up to `give_up_at`; then gives up what is left and waits up to `leave_at` for the
    // thread to end. Pages given up are counted in one line on stderr. True when the
    // thread has ended and is joined, or never started; false when it is still inside
    // the printing library, and must be left behind: the caller then ends the process
    // without running this printer's destructor.
    bool finish(Clock::time_point give_up_at, Clock::time_point leave_at);
    // Any thread, at the end of the run: sends nothing more, and ends finish() at once.
    void end_at_once();

    // Counts, for tests and logs.
    int pages_sent() const;
    int pages_dropped() const;

private:
    struct Library;
    void run();
    Library* library();
    bool send(const std::vector<std::string>& lines);
    // Drops the pages not yet sent and tells the page under way to give up at its next
    // wait for the service. Under the lock.
    void give_up_locked();
    bool giving_up() const;
    // Worker thread, each time the service has kept the connection silent for a moment:
    // whether to go on waiting.
    bool keep_waiting() const;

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
    bool ended_at_once_ = false;
    bool worker_ended_ = false;
    int sent_ = 0;
    int dropped_ = 0;
    int given_up_ = 0;  // pages dropped by giving up, among dropped_
    // The printing library's cancel flag for the connection under way: it reads it while
    // it connects, and another thread sets it (through std::atomic_ref) to give up.
    alignas(std::atomic_ref<int>::required_alignment) int cancel_connect_ = 0;
    Clock::time_point page_started_;  // the worker thread's own
    std::thread worker_;              // started under the lock by the first page
};

}  // namespace platform
