/*
 * Saves results through the panel and checks both the dialogs it asked for and the files on disk.
 * A fake dialog service hands out scripted answers and records its calls, while the files are real
 * ones in the test environment's folder. Standalone saving asks for a name and keeps the program
 * open; integrated saving with an output path writes a PNG without asking and closes the panel at
 * the next idle moment. The photo's bytes are remembered after opening, so a test can prove at its
 * end that saving left the source alone.
 */
#include <unistd.h>

#include <QLabel>
#include <cstdlib>

#include "ActionTestSupport.h"

namespace sharpener::testing {
namespace {

// Returns four bytes, while the JPEG marker has three, so JPEG comparisons cut the string once
// more.
std::string magic(const std::string& bytes) { return bytes.substr(0, 4); }
const std::string kPngMagic("\x89PNG", 4);
const std::string kJpegMagic("\xFF\xD8\xFF", 3);

class SaveResult : public EditorActions {
protected:
    std::string source;

    // The upper-case extension is deliberate test data: the offered names and the default
    // extension must come out as .jpg.
    void openBeach(bool integrated = false) {
        build(integrated);
        source = writePhoto("Beach.JPG", 40, 30);
        panel->_open_image(source);
        ASSERT_TRUE(PanelTestAccess::resultImage(*panel));
        sourceBytes_ = readBytes(source);
    }

    // Compares inside EXPECT_TRUE, so a mismatch does not print whole binary files.
    void expectSourceUntouched() const { EXPECT_TRUE(readBytes(source) == sourceBytes_); }

    // Scripts the save dialog's answers and saves.
    void saveAs(std::initializer_list<std::optional<std::string>> answers) {
        // One answer is used up by each file dialog, in this order; an empty optional stands for
        // cancelling.
        for (const auto& answer : answers) fake->fileAnswers.push_back(answer);
        panel->_save_result();
    }

    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(env.folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string sourceBytes_;
};

// Not even a message box may appear, because the list holds calls of every kind.
TEST_F(SaveResult, NothingHappensWithoutAResult) {
    build();
    panel->_save_result();
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(SaveResult, DialogOffersStemSuffixAndThePhotosFormatInItsFolder) {
    struct Case {
        std::optional<std::string> catalogText;
        std::string offered;
    };
    // Without a catalogue entry, or with a blank one, the default suffix is used; spaces inside a
    // suffix become underscores. The last text stays in the catalogue and shows up again in the
    // name offered for the second photo below.
    const Case cases[] = {{std::nullopt, "Beach_sharpened.jpg"},
                          {"   ", "Beach_sharpened.jpg"},
                          {"scharf gemacht", "Beach_scharf_gemacht.jpg"}};
    openBeach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        if (c.catalogText) env.english().set("filename_suffix_result", *c.catalogText);
        // Forgets the previous round, so the counts below belong to this case alone.
        fake->calls.clear();
        panel->_save_result();  // cancelled
        ASSERT_EQ(fake->callsOf("save").size(), 1u);
        const auto call = fake->callsOf("save")[0];
        EXPECT_EQ(call.parent, panel.get());
        EXPECT_EQ(call.request.title, "Save result");
        EXPECT_EQ(call.request.initialFile, c.offered);
        EXPECT_EQ(std::filesystem::path(call.request.initialDir), env.folder);
        EXPECT_EQ(call.request.defaultExtension, ".jpg");
        // The index is zero-based in the order PNG, JPEG, WebP, so 1 matches the photo's own
        // format.
        EXPECT_EQ(call.request.selectedType, 1u) << "JPEG";
        ASSERT_EQ(call.request.fileTypes.size(), 3u);
        EXPECT_EQ(call.request.fileTypes[0].label, "PNG");
        EXPECT_EQ(call.request.fileTypes[1].patterns, (std::vector<std::string>{"*.jpg", "*.jpeg"}));
        EXPECT_EQ(call.request.fileTypes[2].label, "WebP");
        EXPECT_TRUE(boxes().empty()) << "cancelling is quiet";
    }
    // One call for each of the three cancelled dialogs.
    EXPECT_EQ(panel->restoreCalls, 3);

    // Once saved elsewhere, the dialog starts where the last save went, for this photo and the next.
    saveAs({(path("elsewhere") / "first.png").string()});
    fake->calls.clear();
    panel->_open_image(writePhoto("Other.webp", 20, 10));
    panel->_save_result();
    ASSERT_EQ(fake->callsOf("save").size(), 1u);
    // The folder of the last save wins over the folder of the newly opened photo, while name and
    // format follow the new photo.
    EXPECT_EQ(std::filesystem::path(fake->callsOf("save")[0].request.initialDir), path("elsewhere"));
    EXPECT_EQ(fake->callsOf("save")[0].request.initialFile, "Other_scharf_gemacht.webp");
}

TEST_F(SaveResult, NoSourceOffersPhoto) {
    build();
    // Places a result directly in the panel without opening a file, so there is neither a name nor
    // a format to take over.
    PanelTestAccess::resultImage(*panel) = std::make_shared<const Image>(patternImage(4, 4));
    panel->_save_result();
    ASSERT_EQ(fake->callsOf("save").size(), 1u);
    EXPECT_EQ(fake->callsOf("save")[0].request.initialFile, "photo_sharpened.png");
}

TEST_F(SaveResult, ExtensionChoosesTheFormat) {
    struct Case {
        std::string name;
        std::string magic;
    };
    // Case does not matter in the extension. An unknown or missing one gives PNG content under the
    // name exactly as typed: out.tif holds PNG bytes and noext stays noext.
    const Case cases[] = {{"out.png", kPngMagic}, {"out.JPEG", kJpegMagic}, {"out.jpg", kJpegMagic},
                          {"out.tif", kPngMagic}, {"noext", kPngMagic},     {"out.webp", "RIFF"}};
    openBeach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = path("saved") / c.name;  // the folder is created
        saveAs({target.string()});
        EXPECT_TRUE(boxes().empty());
        const std::string bytes = readBytes(target);
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
        EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text(), "Result saved.");
        if (c.magic == kPngMagic) {
            // The PNG signature takes 8 bytes, the chunk length and type 8 more, then come width
            // and height with 4 each and the bit depth at 24, which puts the colour type at 25.
            EXPECT_EQ(bytes[25], 6) << "PNG colour type RGBA";
            // Decoded and compared for PNG alone, since JPEG does not give the same pixels back.
            EXPECT_EQ(ImageFile(target).decodeRgb().rgb, PanelTestAccess::resultImage(*panel)->rgb)
                << "exact pixels";
        }
    }
    EXPECT_EQ(panel->closeCalls, 0);
    // Integrated mode closes at idle, so a close queued by mistake would show up only after this.
    env.scheduler->runIdle();
    EXPECT_EQ(panel->closeCalls, 0) << "standalone saving keeps the program open";
    expectSourceUntouched();
}

TEST_F(SaveResult, SourceIsRefusedAndTheDialogReopens) {
    openBeach();
    std::filesystem::create_symlink(source, path("link.png"));
    // A hard link has a path of its own and nothing to resolve, so comparing spellings cannot
    // catch it; the files themselves must be compared.
    std::filesystem::create_hard_link(source, path("hard.png"));
    const std::string otherSpelling = (env.folder / "." / "sub" / ".." / "Beach.JPG").string();
    std::filesystem::create_directories(path("sub"));
    // Four names for the same source are refused, each with a warning and a new dialog, and the
    // final cancel ends the loop: five dialogs, four warnings.
    saveAs({source, otherSpelling, path("link.png").string(), path("hard.png").string(), std::nullopt});

    EXPECT_EQ(fake->callsOf("save").size(), 5u);
    ASSERT_EQ(fake->callsOf("warning").size(), 4u);
    EXPECT_EQ(fake->callsOf("warning")[0].title, "Original protected");
    EXPECT_EQ(fake->callsOf("warning")[0].message, "Choose another file.");
    EXPECT_EQ(fake->callsOf("warning")[0].parent, panel.get());
    EXPECT_TRUE(fake->callsOf("error").empty());
    EXPECT_EQ(panel->restoreCalls, 5) << "after every dialog";
    expectSourceUntouched();
    EXPECT_NE(PanelTestAccess::statusLabel(*panel)->text(), "Result saved.");

    fake->calls.clear();
    // One refused answer followed by a good one, both within a single save: the refusal must not
    // spoil the retry.
    saveAs({source, path("other.png").string()});
    EXPECT_EQ(fake->callsOf("warning").size(), 1u);
    EXPECT_EQ(magic(readBytes(path("other.png"))), kPngMagic);
    expectSourceUntouched();
}

TEST_F(SaveResult, IsOriginalFileRules) {
    openBeach();
    EXPECT_TRUE(panel->_is_original_file(source));
    EXPECT_TRUE(panel->_is_original_file((env.folder / "x" / ".." / "Beach.JPG").string()))
        << "a missing folder in the spelling still normalises to the source";
    EXPECT_FALSE(panel->_is_original_file(path("beach.jpg").string())) << "another file on this system";
    EXPECT_FALSE(panel->_is_original_file(""));
    // The file still exists under the same name, but without a known source path no file counts as
    // the original.
    PanelTestAccess::sourcePath(*panel).clear();
    EXPECT_FALSE(panel->_is_original_file(source));
}

TEST_F(SaveResult, IntegratedWritesPngBesideTheAskedNameAndCloses) {
    openBeach(true);
    // The extension asked for is replaced and the missing folder is created: host/result.jpg
    // becomes host/result.png.
    panel->output_path = path("host/result.jpg").string();
    panel->_save_result();
    EXPECT_TRUE(fake->calls.empty()) << "no dialog";
    EXPECT_FALSE(std::filesystem::exists(path("host/result.jpg")));
    EXPECT_EQ(magic(readBytes(path("host/result.png"))), kPngMagic);
    EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text(), "Result saved.");
    EXPECT_EQ(panel->closeCalls, 0) << "closing waits for the idle moment";
    env.scheduler->runIdle();
    EXPECT_EQ(panel->closeCalls, 1);
}

TEST_F(SaveResult, IntegratedOutputExpandsTheHomeFolder) {
    openBeach(true);
    // The environment's home folder is "home" inside env.folder, and the name without an extension
    // gets .png.
    panel->output_path = "~/out/result";
    panel->_save_result();
    EXPECT_EQ(magic(readBytes(env.folder / "home" / "out" / "result.png")), kPngMagic);
}

TEST_F(SaveResult, IntegratedOutputThatIsTheSourceIsRefused) {
    build(true);
    // The source has to be a PNG here. With Beach.JPG the output would be renamed to .png and no
    // longer be the source.
    source = writePhoto("input.png", 10, 10);
    panel->_open_image(source);
    const std::string before = readBytes(source);
    panel->output_path = source;
    panel->_save_result();
    ASSERT_EQ(fake->callsOf("warning").size(), 1u);
    // With a fixed output path there is no other name to ask for, so the refusal ends the save
    // instead of opening a dialog.
    EXPECT_TRUE(fake->callsOf("save").empty());
    env.scheduler->runIdle();
    EXPECT_EQ(panel->closeCalls, 0);
    EXPECT_TRUE(readBytes(source) == before);
}

TEST_F(SaveResult, IntegratedWithoutOutputUsesTheDialogAndStaysOpen) {
    openBeach(true);
    saveAs({path("chosen.jpg").string()});
    EXPECT_EQ(fake->callsOf("save").size(), 1u);
    EXPECT_EQ(magic(readBytes(path("chosen.jpg"))).substr(0, 3), kJpegMagic);
    env.scheduler->runIdle();
    EXPECT_EQ(panel->closeCalls, 0);
}

TEST_F(SaveResult, WriteFailureShowsTheBoxAndDamagesNothing) {
    openBeach(true);
    // No folder can be created where a file already is, so the write fails whatever rights the
    // user has.
    writeBytes(path("blocker"), "a file where a folder should be");
    panel->output_path = path("blocker/result.png").string();
    // A known text beforehand shows that a failed save leaves the status line as it was.
    PanelTestAccess::statusLabel(*panel)->setText("Photo ready.");
    panel->_save_result();
    ASSERT_EQ(fake->callsOf("error").size(), 1u);
    EXPECT_EQ(fake->callsOf("error")[0].title, "Save failed");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(fake->callsOf("error")[0].message.rfind("Could not save: ", 0), 0u);
    EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text(), "Photo ready.");
    env.scheduler->runIdle();
    EXPECT_EQ(panel->closeCalls, 0) << "integrated mode stays open after a failure";
    EXPECT_EQ(readBytes(path("blocker")), "a file where a folder should be");
    expectSourceUntouched();
}

TEST_F(SaveResult, IntegratedOutputNamingAFolderIsASaveError) {
    openBeach(true);
    std::filesystem::create_directories(path("host"));
    // Each once wrote a hidden ".png" into the folder or beside it and ended with status 0.
    for (const std::string& output : {path("host").string() + "/", path("host").string(),
                                      path("host").string() + "/.", path("new").string() + "/"}) {
        // Covers an existing folder with and without a trailing slash and with "/.", and a folder
        // that does not exist but is written with a slash.
        SCOPED_TRACE(output);
        fake->calls.clear();
        panel->output_path = output;
        panel->_save_result();
        ASSERT_EQ(fake->callsOf("error").size(), 1u);
        EXPECT_EQ(fake->callsOf("error")[0].title, "Save failed");
        env.scheduler->runIdle();
        EXPECT_EQ(panel->closeCalls, 0);
        EXPECT_TRUE(std::filesystem::is_empty(path("host")));
        // Where the output would land if .png were simply appended to the folder's name.
        EXPECT_FALSE(std::filesystem::exists(path("host.png")));
    }
    expectSourceUntouched();
}

TEST_F(SaveResult, ReadOnlyFolderShowsTheBoxAndKeepsTheOldTarget) {
    openBeach();
    const auto locked = path("locked");
    std::filesystem::create_directories(locked);
    writeBytes(locked / "old.png", "previous result");
    // Root ignores permission bits; the immutable attribute stops it too.
    const std::string lockCommand = "chattr +i '" + locked.string() + "' 2>/dev/null";
    // The user check comes first, so the command runs for root alone. It also fails on file
    // systems without this attribute, which leads to the skip below.
    const bool immutable = geteuid() == 0 && std::system(lockCommand.c_str()) == 0;
    if (!immutable)
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() == 0 && !immutable) GTEST_SKIP() << "cannot make a folder read-only for root here";

    saveAs({(locked / "old.png").string()});
    // Unlocks before the first ASSERT, which would leave the test at once and keep a folder that
    // cannot be cleaned up.
    if (immutable) std::system(("chattr -i '" + locked.string() + "'").c_str());
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    ASSERT_EQ(fake->callsOf("error").size(), 1u);
    EXPECT_EQ(fake->callsOf("error")[0].title, "Save failed");
    EXPECT_EQ(readBytes(locked / "old.png"), "previous result");
    // Only old.png may remain, so the number of entries is one.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(locked), std::filesystem::directory_iterator()), 1)
        << "no temporary file left behind";
    expectSourceUntouched();
}

}  // namespace
}  // namespace sharpener::testing
