#pragma once
#include "cli/CliOptions.h"

namespace sharpener {

// Makes sure, before any photo is read, that results can be written where the options say:
// the output folder exists or is created and takes new files, and an --output file is
// something a save may replace. Throws std::invalid_argument naming the problem, which the
// program reports as an unusable argument.
void checkOutputLocation(const CliOptions& options);

}  // namespace sharpener
