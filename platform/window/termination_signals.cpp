#include "platform/window/termination_signals.h"

#include <pthread.h>

#include <csignal>

namespace platform::window {
namespace {

sigset_t termination_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

void block_termination_signals() {
    const sigset_t signals = termination_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void TerminationSignalThread::start(TerminationRequest& request) {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this, &request] {
        const sigset_t signals = termination_signals();
        for (;;) {
            int taken = 0;
            if (sigwait(&signals, &taken) != 0) continue;
            if (stopping_) return;
            request.signal_taken();
        }
    });
}

void TerminationSignalThread::stop() {
    if (!thread_.joinable()) return;
    // The thread is woken by a SIGTERM of its own, sent to it alone, which it takes like
    // any other; the flag set before tells it to end instead of handing it over. Should
    // it have ended already on a signal from outside, the signal meets a thread that is
    // not yet joined, which is allowed.
    stopping_ = true;
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
}

}  // namespace platform::window
