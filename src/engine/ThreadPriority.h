#pragma once

namespace sharpener {

// Lets the calling thread give way to the program's window: background work (the pass, the
// blend) runs below normal priority, so the UI thread is served first when the cores are busy.
// Best effort: a system that refuses leaves the priority as it was.
void lowerCurrentThreadPriority() noexcept;

}  // namespace sharpener
