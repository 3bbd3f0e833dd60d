/*
 * Builds the one shared set of listeners, empty, on first use.
 */
#include "platform/input/InputListeners.h"

namespace engine {

InputListeners& InputListeners::Installed() {
    static InputListeners listeners;
    return listeners;
}

}  // namespace engine
