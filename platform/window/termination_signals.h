#pragma once

#include <atomic>
#include <thread>

#include "platform/window/termination_request.h"

namespace platform::window {

// SIGINT, SIGTERM and SIGHUP (the terminal the program was started from has closed) ask
// the program to close, as the window's close button does; one that comes while it is
// closing asks it to end without waiting for the printer. The program owns them: they are blocked in every thread, so the kernel never delivers
// them (no default action ends the process, no handler runs on whichever thread they
// land), and one thread of the window's takes them with sigwait().

// Main thread, as the first step of main, before any other thread exists: every thread
// started later, SDL's and the libraries' included, inherits the block. From here on a
// signal waits, pending, until the signal thread takes it; one still pending when the
// process ends is dropped with it.
void block_termination_signals();

// The thread that takes the signals and hands them over (termination_request.h): as a
// request to close, or, once the program is closing, to end at once. It runs until the
// program's last wait, for the printer, is over, and sleeps in sigwait() between
// signals.
class TerminationSignalThread {
public:
    TerminationSignalThread() = default;
    ~TerminationSignalThread() { stop(); }
    TerminationSignalThread(const TerminationSignalThread&) = delete;
    TerminationSignalThread& operator=(const TerminationSignalThread&) = delete;

    // Main thread, with the signals blocked: starts the thread. A signal sent before is
    // pending and is taken at once.
    void start(TerminationRequest& request);
    // Main thread: ends the thread and waits for it; nothing is handed over after it
    // returns. A signal sent later stays pending: the signals are still blocked.
    void stop();

private:
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

}  // namespace platform::window
