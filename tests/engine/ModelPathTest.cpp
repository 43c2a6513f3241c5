/*
 * Checks how a model file is found in a folder: the exact name wins, then a looser match on the
 * name, and otherwise the canonical path comes back even if nothing is there. The files hold a
 * single byte, since name and file type decide these cases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/ModelPath.h"
#include "support/ScratchFolder.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;

// The folder exists before each test, but canonical is only a path; a test that wants something
// there has to create it.
class ModelPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::makeScratchFolder("model-path-test");
        dir = root / "VELQUORA" / "AI-Bibliothek";
        fs::create_directories(dir);
        canonical = dir / "realesr-general-x4v3.onnx";
    }
    void TearDown() override { fs::remove_all(root); }
    void file(const std::string& name) { std::ofstream(dir / name) << "x"; }

    fs::path root, dir, canonical;
};

TEST_F(ModelPathTest, MissingFolderGivesTheCanonicalPath) {
    const fs::path missing = root / "nowhere" / "AI-Bibliothek";
    // With one argument the fallback is built from the given folder, which need not exist.
    EXPECT_EQ(_resolve_sharpen_model_path(missing), missing / "realesr-general-x4v3.onnx");
}

TEST_F(ModelPathTest, ExactNameWinsOverEarlierSortingMatches) {
    file("a-realesr-x4v3.onnx");
    file("realesr-general-x4v3.onnx");
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), canonical);
}

TEST_F(ModelPathTest, NameIsMatchedWithoutCaseDashesAndUnderscores) {
    file("RealESR_General_x4v3.ONNX");
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), dir / "RealESR_General_x4v3.ONNX");
}

TEST_F(ModelPathTest, FirstMatchInLowerCasedOrderAndOnlyRegularFiles) {
    fs::create_directories(dir / "a-realesr-x4v3.onnx");  // a folder is skipped
    file("C_realesr-x4v3.onnx");
    file("b-REALESR-x4-v3.onnx");  // dashes inside "x4v3" vanish too
    file("B-realesr-x4v2.onnx");   // no match
    // Lower-cased, b sorts before c. By plain byte order the capital C would have come first.
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), dir / "b-REALESR-x4-v3.onnx");
}

TEST_F(ModelPathTest, NearMissesGiveTheCanonicalPath) {
    // Each name breaks one part of the rule: the ending, the x4v3, the realesr, the full
    // extension, and again realesr, since real-sr without its dash is realsr.
    for (const char* name : {"realesr-x4v3.onnx.bak", "realesr-x2v3.onnx", "general-x4v3.onnx",
                             "realesr-x4v3.onn", "x4v3-real-sr.onnx"}) {
        file(name);
    }
    fs::create_directories(canonical);  // not a regular file either
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), canonical);
}

TEST_F(ModelPathTest, FolderThatIsAFileGivesTheCanonicalPath) {
    std::ofstream(root / "plain") << "x";
    EXPECT_EQ(_resolve_sharpen_model_path(root / "plain", canonical), canonical);
}

TEST_F(ModelPathTest, FileAddedLaterIsSeenByTheNextLookup) {
    // The first lookup falls back to the canonical path, and that answer must not be remembered.
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), canonical);
    file("my_realesr_x4v3.onnx");
    EXPECT_EQ(_resolve_sharpen_model_path(dir, canonical), dir / "my_realesr_x4v3.onnx");
}

}  // namespace
}  // namespace sharpener
