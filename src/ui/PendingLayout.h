#pragma once

namespace sharpener {

// Runs the layout work Qt has queued, so that widget sizes are current.
void flushPendingLayout();

}  // namespace sharpener
