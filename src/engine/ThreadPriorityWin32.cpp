/*
 * Moves the calling thread below normal priority, ignoring a refusal.
 */
#include <windows.h>

#include "engine/ThreadPriority.h"

namespace sharpener {

void lowerCurrentThreadPriority() noexcept {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace sharpener
