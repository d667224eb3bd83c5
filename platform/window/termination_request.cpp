#include "platform/window/termination_request.h"

namespace platform::window {

void TerminationRequest::signal_taken() {
    if (!requested_.exchange(true)) waker_.wake();
}

}  // namespace platform::window
