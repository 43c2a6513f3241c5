#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace sharpener::test {

// A new folder with a unique name under the temporary folder (mkdtemp), so that tests running
// at the same time, in this worktree or another, never share one.
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for " + prefix);
    return pattern;
}

}  // namespace sharpener::test
