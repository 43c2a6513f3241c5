#pragma once

namespace sharpener {

// How far one 80 ms tick of the estimated progress moves the bar toward its target (percent):
// 0.035 x gap, at least 0.08 and at most 0.42; nothing when the gap is 0.01 or less. The caller
// never steps past the target.
double estimatedProgressStep(double gap);

// The percent label's whole number: value rounded half to even (2.5 gives 2, 3.5 gives 4).
long long progressPercentShown(double value);

}  // namespace sharpener
