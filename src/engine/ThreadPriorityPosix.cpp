#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/ThreadPriority.h"

namespace sharpener {

void lowerCurrentThreadPriority() noexcept {
    // On Linux a nice value set for a thread id applies to that thread alone.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, 5);
}

}  // namespace sharpener
