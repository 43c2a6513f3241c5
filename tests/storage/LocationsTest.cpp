/*
 * Checks where the program looks for its settings, model, logs, bundled files and pictures. The
 * StorageTest cases change the environment or create folders step by step and ask again after each
 * change, so they depend on the paths being worked out anew on each call.
 */
#include <gtest/gtest.h>

#include "storage/ExecutablePath.h"
#include "storage/KnownFolders.h"
#include "storage/Locations.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::StorageTest;

TEST_F(StorageTest, AppdataComesFromEnvironmentElseHomeRoaming) {
    EXPECT_EQ(_appdata_directory(), appdata_);
    EXPECT_EQ(_folderpx1_path(), appdata_ / "mresreg" / "sharpener.txt");
    EXPECT_EQ(_language_file_path(), appdata_ / "mresreg" / "sharpener.bin");
    EXPECT_EQ(_model_path(), appdata_ / "VELQUORA" / "AI-Bibliothek" / "realesr-general-x4v3.onnx");
    EXPECT_EQ(_logs_directory(), appdata_ / "VELQUORA" / "logs");

    const fs::path roaming = home_ / "AppData" / "Roaming";
    // An empty variable must count as unset; taken literally, it would turn the paths below into
    // relative ones.
    environment_.set("APPDATA", "");
    EXPECT_EQ(_appdata_directory(), roaming);
    environment_.unset("APPDATA");
    EXPECT_EQ(_appdata_directory(), roaming);
    EXPECT_EQ(_language_file_path(), roaming / "mresreg" / "sharpener.bin");

    // Computed while APPDATA is unset, so its fields must show the fallback folder too.
    const Locations locations = Locations::compute();
    EXPECT_EQ(locations.APPDATA_DIRECTORY, roaming);
    EXPECT_EQ(locations.KRV_REG_PATH, roaming / "mresreg");
    EXPECT_EQ(locations.KRV_AI_DIR, roaming / "VELQUORA" / "AI-Bibliothek");
    EXPECT_EQ(locations.KRV_AI_PATH, locations.KRV_AI_DIR / "realesr-general-x4v3.onnx");
}

// Only a "~" that is the whole first part is expanded. Elsewhere in the path it is an ordinary
// name, and an unknown user leaves the text unchanged without an error.
TEST_F(StorageTest, TildeExpandsToHome) {
    EXPECT_EQ(expandUser("~"), home_);
    EXPECT_EQ(expandUser("~/a/b.png"), home_ / "a" / "b.png");
    EXPECT_EQ(expandUser("/x/~/y"), fs::path("/x/~/y"));
    EXPECT_EQ(expandUser("rel/~"), fs::path("rel/~"));
    EXPECT_EQ(expandUser("~no-such-user-here/x"), fs::path("~no-such-user-here/x"));
}

TEST(RuntimeBase, IsTheAbsoluteFolderOfThisExecutable) {
    const fs::path base = _runtime_base_directory();
    EXPECT_TRUE(base.is_absolute());
    EXPECT_EQ(executablePath().parent_path(), base);
    // Tied to the name of the test program: renaming that program breaks this check.
    EXPECT_EQ(executablePath().stem(), "test_storage");
    EXPECT_EQ(fs::canonical(base), base) << "links must be resolved";
    EXPECT_EQ(_languages_path(), base / "languages.json");
    EXPECT_EQ(_flag_image_path("IT"), base / "flag_it.png");
    // A code without a flag is an error, not a path to an image that does not exist.
    EXPECT_THROW(_flag_image_path("XX"), std::out_of_range);
}

// The folders are created from the last choice to the first, so each new one must take over from
// the result before it.
TEST_F(StorageTest, PicturesFolderFallsBackToHomePicturesThenHome) {
    const fs::path known = root_ / "KnownPictures";
    const fs::path homePictures = home_ / "Pictures";

    EXPECT_EQ(_windows_pictures_directory(std::nullopt), home_);
    EXPECT_EQ(_windows_pictures_directory(known), home_) << "a known folder that does not exist";
    fs::create_directories(homePictures);
    EXPECT_EQ(_windows_pictures_directory(known), homePictures);
    // The system's own answer varies by machine, so the call without an argument is only compared
    // with passing that answer in.
    EXPECT_EQ(_windows_pictures_directory(), _windows_pictures_directory(_known_pictures_folder()));
    fs::create_directories(known);
    EXPECT_EQ(_windows_pictures_directory(known), known);
}

}  // namespace
}  // namespace sharpener
