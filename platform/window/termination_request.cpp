/*
 * Turns a taken signal into a close request or, when it is repeated or the program is closing, an
 * immediate end.
 */
#include "platform/window/termination_request.h"

namespace platform::window {

void TerminationRequest::signal_taken() {
    const bool signalled_before = requested_.exchange(true);
    if (signalled_before || closing_.load()) {
        end_at_once_();
    } else {
        waker_.wake();
    }
}

}  // namespace platform::window
