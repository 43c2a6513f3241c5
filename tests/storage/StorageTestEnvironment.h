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

#include "storage/Environment.h"
#include "storage/LanguageDetection.h"
#include "storage/PathText.h"

namespace sharpener::test {

// A private home and app-data folder per test; the environment and the language query are
// restored afterwards.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "USERPROFILE", "APPDATA", "LC_ALL", "LC_MESSAGES", "LANG"})
            saved_[name] = environmentText(name);
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("storage-test-" + std::to_string(random()));
        home_ = root_ / "home";
        appdata_ = root_ / "appdata";
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(appdata_);
        // HOME names the home folder on POSIX systems, USERPROFILE on Windows.
        setEnvironmentVariable("HOME", utf8FromPath(home_));
        setEnvironmentVariable("USERPROFILE", utf8FromPath(home_));
        setEnvironmentVariable("APPDATA", utf8FromPath(appdata_));
        // Detection then gives "FR", which no test writes, so a fallback is easy to see.
        previousQuery_ = setUiLanguageQuery([] { return std::optional<std::uint16_t>(0x040C); });
    }

    void TearDown() override {
        setUiLanguageQuery(previousQuery_);
        for (const auto& [name, value] : saved_) {
            if (value) {
                setEnvironmentVariable(name.c_str(), *value);
            } else {
                unsetEnvironmentVariable(name.c_str());
            }
        }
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

private:
    std::map<std::string, std::optional<std::string>> saved_;
    UiLanguageQuery previousQuery_;
};

}  // namespace sharpener::test
