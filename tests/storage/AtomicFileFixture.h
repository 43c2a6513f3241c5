#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "base/PathText.h"
#include "support/ScratchFolder.h"

namespace sharpener::test {

namespace fs = std::filesystem;

// Public members: the case tables below reach the fixture through a reference.
class AtomicFile : public ::testing::Test {
public:
    void SetUp() override { dir_ = test::makeScratchFolder("atomic-file"); }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path path(const std::string& name) const { return dir_ / name; }

    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_))
            out.push_back(utf8FromPath(entry.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

// What a target is before the save, and what must hold afterwards.
struct TargetCase {
    const char* name;
    std::function<fs::path(AtomicFile&)> make;  // returns the path given to the save
    std::function<void(AtomicFile&)> check;
    // Why the case cannot be set up on Windows, for cases that only POSIX systems can.
    const char* posixOnly = nullptr;
};

// Each case starts in an empty folder of its own.
inline fs::path freshTarget(AtomicFile& t, const TargetCase& c) {
    t.TearDown();
    t.SetUp();
    return c.make(t);
}

inline const bool kWindows = fs::path::preferred_separator == '\\';

// Windows cannot set the case up: it is skipped there, and says why.
inline bool skippedHere(const TargetCase& c) {
    if (!kWindows || c.posixOnly == nullptr) return false;
    std::cout << "[ SKIPPED CASE ] " << c.name << " on Windows: " << c.posixOnly << "\n";
    return true;
}

}  // namespace sharpener::test
