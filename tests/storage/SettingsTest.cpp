/*
 * Checks how the language and the last image folder are saved and read back. Each is a small text
 * file in the "mresreg" folder, and content that cannot be used leads to a fallback: detection for
 * the language, the pictures folder or home for the other. The two differ when saving fails, since
 * the language save throws while the folder save stays silent. Tests write raw bytes into the
 * files to reach the odd cases.
 */
#include <gtest/gtest.h>

#include "storage/KnownFolders.h"
#include "storage/Locations.h"
#include "storage/Settings.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::StorageTest;

// With no usable setting, detection gives FR in these tests. No row stores FR itself, so that
// answer always means the content was rejected.
class LanguagePreference : public StorageTest {
protected:
    fs::path file() const { return appdata_ / "mresreg" / "sharpener.bin"; }
};

TEST_F(LanguagePreference, FileContentDecidesOrFallsBackToDetection) {
    struct Case {
        const char* name;
        std::string content;
        std::string expected;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\xA0en"
    // would read the "e" as part of the number. The long row would trim to a valid "DE", so its
    // 9002 bytes alone must cause the rejection.
    const Case cases[] = {
        {"lower case with blanks", " de\n", "DE"},
        {"plain code", "IT", "IT"},
        {"windows line end", "es\r\n", "ES"},
        {"no-break space around",
         "\xC2\xA0"
         "en\xC2\xA0",
         "EN"},
        {"unsupported code", "XX", "FR"},
        {"empty file", "", "FR"},
        {"two codes", "DE EN", "FR"},
        {"longer than a setting can be", "DE" + std::string(9000, ' '), "FR"},
        {"invalid utf-8",
         "\xFF"
         "DE",
         "FR"},
        {"byte-order mark is not white space",
         "\xEF\xBB\xBF"
         "DE",
         "FR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), c.content);
        EXPECT_EQ(_load_application_language(), c.expected);
        EXPECT_EQ(readBytes(file()), c.content) << "reading must leave the file alone";
    }
}

TEST_F(LanguagePreference, MissingOrFolderFallsBackToDetection) {
    EXPECT_EQ(_load_application_language(), "FR");
    // Puts a folder where the file belongs, so reading fails although the path exists.
    fs::create_directories(file());
    EXPECT_EQ(_load_application_language(), "FR");
}

TEST_F(LanguagePreference, SavingWritesTwoBytesAndRecreatesTheFolder) {
    EXPECT_FALSE(fs::exists(appdata_ / "mresreg"));
    _save_language_preference("it");
    // The code is stored in upper case whatever was passed, with no line end.
    EXPECT_EQ(readBytes(file()), "IT");
    _save_language_preference("DE");
    EXPECT_EQ(readBytes(file()), "DE");
    EXPECT_EQ(_load_application_language(), "DE");
}

TEST_F(LanguagePreference, UnsupportedCodeWritesNothing) {
    _save_language_preference("XX");
    _save_language_preference("");
    // Not even the folder appears, so the code must be checked before anything is created.
    EXPECT_FALSE(fs::exists(appdata_ / "mresreg"));
}

TEST_F(LanguagePreference, UnwritableSettingsRaise) {
    // Running as root ignores permission bits, so block the paths with the wrong kind of entry.
    writeBytes(appdata_ / "mresreg", "not a folder");
    // A plain file occupies the folder's name, so the folder cannot be created.
    EXPECT_THROW(_save_language_preference("EN"), fs::filesystem_error);
    EXPECT_THROW(_ensure_application_directories(), fs::filesystem_error);

    fs::remove(appdata_ / "mresreg");
    writeBytes(file(), "DE");
    fs::remove(file());
    // Now the settings folder is fine and the setting's own name is taken by a folder, so it is
    // the write itself that must fail.
    fs::create_directories(file());
    EXPECT_THROW(_save_language_preference("EN"), fs::filesystem_error);
}

TEST_F(StorageTest, EnsureDirectoriesCreatesSettingsFolderWithParents) {
    // Neither "deep" nor "roaming" exists yet, so a call that creates a single level would fail.
    const fs::path nested = root_ / "deep" / "roaming";
    environment_.set("APPDATA", utf8FromPath(nested));
    _ensure_application_directories();
    EXPECT_TRUE(fs::is_directory(nested / "mresreg"));
    _ensure_application_directories();  // an existing folder is fine
}

class LastFolder : public StorageTest {
protected:
    fs::path file() const { return appdata_ / "mresreg" / "sharpener.txt"; }
    // Windows reports its own Pictures known folder, which comes first and which a test cannot
    // move; elsewhere the home folder's "Pictures".
    fs::path pictures() const {
        // The known folder counts only if it exists, the same rule that the code under test
        // follows.
        const auto known = _known_pictures_folder();
        return known && fs::is_directory(*known) ? *known : home_ / "Pictures";
    }
};

TEST_F(LastFolder, ReadsSavedFolderElsePictures) {
    // Created first so that the fallback differs from home; otherwise the rejected rows could not
    // tell the two apart.
    fs::create_directories(pictures());
    const fs::path photos = root_ / "photos";
    fs::create_directories(photos);
    fs::create_directories(home_ / "Urlaub 2024");

    struct Case {
        const char* name;
        std::string content;
        fs::path expected;
    };
    // The "names a file" row stores the setting file's own path, which exists once written but is
    // no folder. "\xC3" starts a two-byte character that never ends. The 9000 line ends would trim
    // away to a valid folder, so the length alone must reject that row.
    const Case cases[] = {
        {"existing folder", photos.string(), photos},
        {"surrounding white space", "  " + photos.string() + "\n", photos},
        {"tilde", "~/Urlaub 2024", home_ / "Urlaub 2024"},
        {"deleted folder", (root_ / "gone").string(), pictures()},
        {"names a file", file().string(), pictures()},
        {"empty", "", pictures()},
        {"invalid utf-8", photos.string() + "\xC3", pictures()},
        {"longer than a setting can be", photos.string() + std::string(9000, '\n'), pictures()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), c.content);
        EXPECT_EQ(_load_last_image_directory(), c.expected);
    }
}

TEST_F(LastFolder, WithoutFileOrPicturesFallsBackToHome) {
    if (pictures() != home_ / "Pictures") GTEST_SKIP() << "the system has a Pictures known folder";
    EXPECT_EQ(_load_last_image_directory(), home_);
    fs::create_directories(pictures());
    EXPECT_EQ(_load_last_image_directory(), pictures());
}

TEST_F(LastFolder, SavingStoresTheParentFolderWithoutLineEnd) {
    const fs::path album = root_ / "Fotos ä";
    fs::create_directories(album);
    // The image itself does not exist; only its parent folder matters.
    _save_last_image_directory((album / "Strand.JPG").string());
    EXPECT_EQ(readBytes(file()), album.string());
    EXPECT_EQ(_load_last_image_directory(), album);

    fs::create_directories(home_ / "shots");
    _save_last_image_directory(fs::path("~/shots/a.png"));
    // The "~" is expanded before storing, so the file holds the full path.
    EXPECT_EQ(readBytes(file()), (home_ / "shots").string());
}

TEST_F(LastFolder, SavingIgnoresMissingFolderAndSwallowsErrors) {
    // A parent folder that does not exist is not worth remembering, so nothing is written.
    _save_last_image_directory((root_ / "missing" / "a.png").string());
    _save_last_image_directory("");
    EXPECT_FALSE(fs::exists(file()));

    writeBytes(appdata_ / "mresreg", "blocks the folder");
    // The parent folder exists this time, so the save gets as far as the blocked settings folder,
    // and that error must not reach the caller.
    EXPECT_NO_THROW(_save_last_image_directory((root_ / "a.png").string()));
}

}  // namespace
}  // namespace sharpener
