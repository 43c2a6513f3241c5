/*
 * Fixture for tests that load catalogs into the global LANGUAGE_CATALOGS: it copies the global
 * beforehand, offers a scratch folder for catalog files, and restores and deletes afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "i18n/LanguageCatalogs.h"

namespace sharpener::test {

// Gives each test a scratch folder and puts LANGUAGE_CATALOGS back afterwards.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = LANGUAGE_CATALOGS;
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("i18n-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }

    void TearDown() override {
        LANGUAGE_CATALOGS = saved_;
        std::error_code ec;
        // Errors are swallowed, so a leftover folder does not fail a test.
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path writeFile(const std::string& bytes, const std::string& name = "languages.json") {
        const auto path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;

private:
    LanguageCatalogs saved_;
};

}  // namespace sharpener::test
