#pragma once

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
// that is said once on stderr.
class CupsPrinter {
public:
    // library_file: the CUPS library, opened when the first page is sent.
    explicit CupsPrinter(std::string library_file = "libcups.so.2");
    // Waits until every submitted page has been sent or dropped.
    ~CupsPrinter();
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Queues a finished page (60 lines of 80 columns); returns at once. The first page
    // starts the thread that sends them, which inherits the caller's signal mask.
    void submit(std::vector<std::string> lines);
    // Waits until the queue is empty and nothing is being sent.
    void wait_idle();

    // Counts, for tests and logs.
    int pages_sent() const;
    int pages_dropped() const;

private:
    struct Library;
    void run();
    Library* library();
    bool send(const std::vector<std::string>& lines);

    const std::string library_file_;
    // The worker thread's own: opened at the first page, kept until the end.
    std::unique_ptr<Library> library_;
    bool library_tried_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::string>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    int sent_ = 0;
    int dropped_ = 0;
    std::thread worker_;  // started under the lock by the first page
};

}  // namespace platform
