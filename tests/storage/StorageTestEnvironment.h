#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "base/PathText.h"
#include "storage/LanguageDetection.h"
#include "support/ScopedEnvironment.h"

namespace sharpener::test {

// A private home and app-data folder per test; the environment and the language query are
// restored afterwards.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("storage-test-" + std::to_string(random()));
        home_ = root_ / "home";
        appdata_ = root_ / "appdata";
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(appdata_);
        // HOME names the home folder on POSIX systems, USERPROFILE on Windows.
        environment_.set("HOME", utf8FromPath(home_));
        environment_.set("USERPROFILE", utf8FromPath(home_));
        environment_.set("APPDATA", utf8FromPath(appdata_));
        // Detection then gives "FR", which no test writes, so a fallback is easy to see.
        previousQuery_ = setUiLanguageQuery([] { return std::optional<std::uint16_t>(0x040C); });
    }

    void TearDown() override {
        setUiLanguageQuery(previousQuery_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    static void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path root_, home_, appdata_;
    test::ScopedEnvironment environment_;

private:
    UiLanguageQuery previousQuery_;
};

}  // namespace sharpener::test
