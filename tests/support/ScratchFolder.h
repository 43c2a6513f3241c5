#pragma once
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sharpener::test {

// A new folder with a unique name under the temporary folder, made as mkdtemp does (a random
// name, taken only if creating it succeeds), so that tests running at the same time, in this
// worktree or another, never share one.
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(folder, ec)) return folder;
    }
    throw std::runtime_error("cannot make a folder for " + prefix);
}

}  // namespace sharpener::test
