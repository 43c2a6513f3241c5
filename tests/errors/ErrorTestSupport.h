/*
 * Gives the error tests a world of their own: scratch folders behind APPDATA and HOME, a fake
 * toolkit that records the boxes it is asked to show, and catalogs with a handful of texts. SetUp
 * saves the global catalogs and the language query before replacing them, and TearDown puts them
 * back, so a derived fixture with its own SetUp has to call this one first. Tests then steer the
 * outcome with a saved language code, a blocked logs folder or scripted answers.
 */
#pragma once
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "i18n/LanguageCatalogs.h"
#include "i18n/LanguageHost.h"
#include "storage/LanguageDetection.h"
#include "support/FakeToolkit.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedInstall.h"
#include "ui/Toolkit.h"

namespace sharpener::test {

// A widget that is also a LanguageHost, so tests can hang children under it and check which
// language is found for them.
class FakeApplication : public QWidget, public LanguageHost {
public:
    explicit FakeApplication(std::string language) : LanguageHost(std::move(language)) {}
};

// Points APPDATA and HOME at a scratch folder, gives the test a scripted toolkit and a small set
// of catalogs, and puts everything back afterwards.
class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedCatalogs_ = LANGUAGE_CATALOGS;
        // No Windows UI language: detection falls to the locale, which tests pin where it matters.
        savedQuery_ = setUiLanguageQuery([] { return std::optional<std::uint16_t>(); });

        std::random_device random;
        // The random suffix keeps test processes that run side by side out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("errors-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_ / "appdata");
        environment_.set("APPDATA", (dir_ / "appdata").string());
        environment_.set("HOME", dir_.string());

        fake = std::make_shared<testing::FakeToolkit>();
        // Kept in an optional so that TearDown can end the install at a fixed point, before the
        // catalogs go back.
        toolkitInstall_.emplace(setToolkit, fake);

        LANGUAGE_CATALOGS = emptyLanguageCatalogs();
        setText("DE", "processing_failed_title", "Verarbeitung fehlgeschlagen");
        setText("DE", "processing_failed_message", "Das Schärfen ist fehlgeschlagen:\n{error}");
        setText("DE", "save_failed_title", "Speichern fehlgeschlagen");
        setText("EN", "processing_failed_title", "Processing failed");
        setText("EN", "program_error_title", "Program error");
        setText("EN", "save_failed_title", "Saving failed");
        setText("EN", "help", "Help");
        // ES and IT stay without texts here; a test that needs one adds it with setText.
        setText("FR", "processing_failed_title", "Échec du traitement");
    }

    void TearDown() override {
        toolkitInstall_.reset();
        LANGUAGE_CATALOGS = savedCatalogs_;
        setUiLanguageQuery(savedQuery_);
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(dir_, ec);
    }

    // Changes the global catalogs, so it is of use only between SetUp and TearDown. An unknown
    // code throws, which makes a mistyped language fail at once.
    static void setText(const std::string& code, const std::string& key, const std::string& text) {
        for (auto& [c, catalog] : LANGUAGE_CATALOGS) {
            if (c == code) return catalog.set(key, text);
        }
        throw std::logic_error("no catalog " + code);
    }

    // Writes the code byte for byte, so a test can also save a padded one such as " es\n". The
    // folder is made first because ofstream does not create it.
    void savePreference(const std::string& code) {
        std::filesystem::create_directories(dir_ / "appdata" / "mresreg");
        std::ofstream(dir_ / "appdata" / "mresreg" / "sharpener.bin", std::ios::binary) << code;
    }

    // Only builds the path; several tests check that the folder does not exist.
    std::filesystem::path logsFolder() const { return dir_ / "appdata" / "VELQUORA" / "logs"; }

    // The file's text with the platform's line endings checked and turned back into '\n'.
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
#ifdef _WIN32
            // Drops the CR of a pair; the LF is added in the next round, so "a\r\nb" becomes
            // "a\nb".
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            EXPECT_FALSE(bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) << "bare line feed at " << i;
#else
            EXPECT_NE(bytes[i], '\r') << "carriage return at " << i;
#endif
            text += bytes[i];
        }
        return text;
    }

    // Makes the logs folder impossible to create: APPDATA names a plain file.
    void blockLogsFolder() {
        // Nothing can be created below a plain file, whatever rights the user has, so this failure
        // does not depend on permissions.
        std::ofstream(dir_ / "not-a-folder") << "x";
        environment_.set("APPDATA", (dir_ / "not-a-folder").string());
    }

    // Shared with the installed toolkit: tests script its answers and read the recorded calls
    // through this pointer.
    std::shared_ptr<testing::FakeToolkit> fake;
    std::filesystem::path dir_;

private:
    LanguageCatalogs savedCatalogs_;
    std::optional<sharpener::test::ScopedInstall<Toolkit>> toolkitInstall_;
    ScopedEnvironment environment_;
    UiLanguageQuery savedQuery_;
};

}  // namespace sharpener::test
