/*
 * Copies the arguments byte for byte; argc must be at least 1.
 */
#include "storage/ProgramArguments.h"

namespace sharpener {

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace sharpener
