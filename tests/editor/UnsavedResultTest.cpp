// No sharpened result is dropped unasked; the photo and the saved file are named.
#include <QLabel>
#include <QPushButton>

#include "JobTestSupport.h"
#include "editor/PhotoIdentity.h"

namespace sharpener::testing {
namespace {

class UnsavedResult : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        // Added after the base set-up, on top of the editor's texts, because the tests compare the
        // finished wording, such as "Save photo.png?".
        for (const auto& [key, text] :
             std::map<std::string, std::string>{{"unsaved_title", "Result not saved"},
                                                {"unsaved_message", "Save {name}?"},
                                                {"unsaved_save", "Save"},
                                                {"unsaved_discard", "Discard"},
                                                {"close_during_job_title", "Still sharpening"},
                                                {"close_during_job_message", "Stop and close?"},
                                                {"closing_after_save", "Closing once saved"},
                                                {"saving_result", "Saving..."},
                                                {"save_failed_title", "Save failed"},
                                                {"photo_details", "{w} x {h} pixels"},
                                                {"size_kilobytes", "{value} KB"},
                                                {"size_megabytes", "{value} MB"},
                                                {"saved_to", "Saved as:\n{path}"},
                                                {"show_in_folder", "Show in folder"}}) {
            env.english().set(key, text);
        }
    }

    // A photo with a sharpened result at strength 70 (no blend needed), never saved.
    void sharpened() {
        buildWithPhoto();
        moveSlider(70);
        runJob();
        ASSERT_TRUE(PanelTestAccess::sharpened(*panel));
        ASSERT_NE(PanelTestAccess::resultImage(*panel), panel->original_image);
        fake->calls.clear();
    }

    // From here on the result (500 x 300) is saved on the save worker.
    void saveOnWorker() { PanelTestAccess::backgroundPixels(*panel) = 1000; }

    // Every started worker (the save, halved copies of the pictures) to its end, then their
    // hand-overs.
    void finishWorkers() {
        while (!threads.empty()) runThread();
        // The queue is pumped once, after the workers. A worker started by one of these hand-overs
        // is not run here.
        pumpQueue();
    }
};

TEST_F(UnsavedResult, OpeningAnotherPhotoAsksAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* name;
        SaveChoice choice;
        std::optional<std::string> saveAnswer;
        bool opens;
        bool saved;
    };
    const Case cases[] = {
        {"cancel keeps everything", SaveChoice::Cancel, std::nullopt, false, false},
        {"discard opens the next photo", SaveChoice::Discard, std::nullopt, true, false},
        {"save writes, then opens", SaveChoice::Save, "kept.png", true, true},
        {"a cancelled save keeps everything", SaveChoice::Save, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sharpened();
        const ImagePtr result = PanelTestAccess::resultImage(*panel);
        const std::string next = writePhoto("next.png", 30, 20);
        fake->saveChoices.push_back(c.choice);
        if (c.choice == SaveChoice::Save)
            fake->fileAnswers.push_back(c.saveAnswer ? path(*c.saveAnswer).string() : "");
        panel->_open_image(next);
        ASSERT_EQ(fake->saveQuestions.size(), 1u);
        EXPECT_EQ(fake->saveQuestions[0].message, "Save photo.png?");
        EXPECT_EQ(fake->saveQuestions[0].cancel, "Cancel");
        EXPECT_EQ(PanelTestAccess::sourcePath(*panel) == next, c.opens);
        EXPECT_EQ(PanelTestAccess::resultImage(*panel) == result, !c.opens);
        EXPECT_EQ(std::filesystem::exists(path("kept.png")), c.saved);
        std::filesystem::remove(path("kept.png"));
        fake->saveQuestions.clear();
    }
}

TEST_F(UnsavedResult, NoQuestionWhenNothingWouldBeLost) {
    buildWithPhoto();
    // Before sharpening the result is the photo itself.
    panel->_open_image(writePhoto("a.png", 20, 10));
    // The photo is still in its file, so there is nothing to ask about.
    EXPECT_TRUE(fake->saveQuestions.empty());
    // A saved result may go; a change of strength after the save makes it unsaved again.
    moveSlider(70);
    runJob();
    // The answer has to be queued before the save that asks for a file name.
    fake->fileAnswers.push_back(path("done.png").string());
    panel->_save_result();
    EXPECT_FALSE(panel->_result_unsaved());
    moveSlider(40);
    // 200 ms is well past the slider's 120 ms debounce, so the blend for 40 has been started and
    // is the newest thread.
    env.scheduler->advance(200);
    runNewestThread();
    pumpQueue();
    // The blend put a new image in place of the saved one.
    EXPECT_TRUE(panel->_result_unsaved());
    // Integrated mode never asks: the host decides what becomes of the result.
    panel->integrated_mode = true;
    // The same result as just above, now counted as nothing to ask about; only the mode has
    // changed.
    EXPECT_FALSE(panel->_result_unsaved());
    panel->_close_window();
    EXPECT_EQ(panel->closeCalls, 1);
}

TEST_F(UnsavedResult, ClosingAsksDuringAJobAndBeforeAnUnsavedResult) {
    sharpened();
    fake->saveChoices.push_back(SaveChoice::Cancel);
    panel->_close_window();
    // Cancel at the question must keep the window.
    EXPECT_EQ(panel->closeCalls, 0);
    fake->saveChoices.push_back(SaveChoice::Discard);
    panel->_close_window();
    // Closing only raises a counter here, so the panel can be used further for the job below.
    EXPECT_EQ(panel->closeCalls, 1);

    // The job is started but its thread is not run, so it is still going at both attempts to
    // close.
    clickSharpen();
    // Used in order: the first attempt is refused and leaves the count at 1, the second is
    // accepted and makes it 2.
    fake->yesNoAnswers = {false, true};
    panel->_close_window();
    EXPECT_EQ(panel->closeCalls, 1);
    panel->_close_window();
    EXPECT_EQ(panel->closeCalls, 2);
    ASSERT_EQ(fake->callsOf("yesno").size(), 2u);
    EXPECT_EQ(fake->callsOf("yesno")[0].message, "Stop and close?");
}

TEST_F(UnsavedResult, ASaveThatFailsAfterTheQuestionKeepsResultAndPhoto) {
    sharpened();
    const ImagePtr result = PanelTestAccess::resultImage(*panel);
    std::filesystem::create_directories(path("a folder.png"));
    fake->saveChoices.push_back(SaveChoice::Save);
    fake->fileAnswers.push_back(path("a folder.png").string());
    panel->_open_image(writePhoto("next.png", 30, 20));
    EXPECT_EQ(fake->callsOf("error").size(), 1u);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), result);
    EXPECT_EQ(PanelTestAccess::sourcePath(*panel), path("photo.png").string());
    EXPECT_TRUE(panel->_result_unsaved());
}

TEST_F(UnsavedResult, SaveInTheQuestionRunsOnTheSaveWorkerAndTheOpenWaitsForItsSuccess) {
    struct Case {
        const char* name;
        const char* target;
        bool written;
    };
    const Case cases[] = {
        {"a written result lets the next photo open", "kept.png", true},
        {"a failed save keeps result and photo", "a folder.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sharpened();
        saveOnWorker();
        const ImagePtr result = PanelTestAccess::resultImage(*panel);
        std::filesystem::create_directories(path("a folder.png"));
        fake->saveChoices.push_back(SaveChoice::Save);
        fake->fileAnswers.push_back(path(c.target).string());
        const std::string next = writePhoto("next.png", 30, 20);
        panel->_open_image(next);
        // The window waits for the save with the photo and the result as they were.
        EXPECT_TRUE(PanelTestAccess::fileWorkRunning(*panel));
        EXPECT_EQ(status(), "Saving...");
        EXPECT_EQ(PanelTestAccess::sourcePath(*panel), path("photo.png").string());
        EXPECT_FALSE(PanelTestAccess::openButton(*panel)->isEnabled());

        finishWorkers();
        EXPECT_FALSE(PanelTestAccess::fileWorkRunning(*panel));
        EXPECT_EQ(std::filesystem::is_regular_file(path(c.target)), c.written);
        EXPECT_EQ(PanelTestAccess::sourcePath(*panel) == next, c.written);
        EXPECT_EQ(PanelTestAccess::resultImage(*panel) == result, !c.written);
        EXPECT_EQ(panel->_result_unsaved(), !c.written);
        EXPECT_EQ(fake->callsOf("error").size(), c.written ? 0u : 1u);
        std::filesystem::remove(path("kept.png"));
    }
}

TEST_F(UnsavedResult, ClosingDuringASaveWaitsForTheFileAndDuringAnOpenClosesAtOnce) {
    struct Case {
        const char* name;
        const char* target;
        int closes;
    };
    const Case cases[] = {
        {"closes once the file is written", "saved.png", 1},
        {"stays open when the save fails", "a folder.png", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sharpened();
        saveOnWorker();
        // Does nothing in the second round, where the folder is already there.
        std::filesystem::create_directories(path("a folder.png"));
        fake->fileAnswers.push_back(path(c.target).string());
        panel->_save_result();
        ASSERT_TRUE(PanelTestAccess::fileWorkRunning(*panel));
        // The close request arrives while the save runs and is only remembered; finishWorkers()
        // lets it take effect or lapse.
        panel->_close_window();
        // No question: nothing is lost by waiting, and the file is never left half-written.
        EXPECT_TRUE(fake->callsOf("yesno").empty());
        EXPECT_TRUE(fake->saveQuestions.empty());
        // Starts from 0 in both rows, as each gets a new panel.
        EXPECT_EQ(panel->closeCalls, 0);
        EXPECT_EQ(status(), "Closing once saved");
        finishWorkers();
        EXPECT_EQ(panel->closeCalls, c.closes);
        // Holds for both outcomes: after a failed save the window must not go on saying it is
        // about to close.
        EXPECT_NE(status(), "Closing once saved");
    }

    // A photo still being read loses nothing: the window closes without a word. (The result
    // whose save failed is discarded first.)
    fake->saveChoices.push_back(SaveChoice::Discard);
    // 100 x 100 is 10,000 pixels, above the 1000 still set on this panel, so the photo is read by
    // a worker.
    panel->_open_image(writePhoto("large.png", 100, 100));
    ASSERT_TRUE(PanelTestAccess::fileWorkRunning(*panel));
    panel->_close_window();
    // The last row left the count at 0, so this 1 comes from the close during the read, with the
    // worker not yet finished.
    EXPECT_EQ(panel->closeCalls, 1);
    EXPECT_TRUE(fake->callsOf("yesno").empty());
}

TEST_F(UnsavedResult, TitleAndSidebarNameThePhotoAndTheSavedFile) {
    buildWithPhoto();
    EXPECT_EQ(panel->windowTitle().toStdString(), "photo.png – Sharpener Photo Studio");
    const std::string info = PanelTestAccess::photoInfoLabel(*panel)->text().toStdString();
    EXPECT_EQ(info.rfind("photo.png\n500 x 300 pixels · ", 0), 0u) << info;
    EXPECT_NE(info.find(" KB"), std::string::npos) << info;
    EXPECT_FALSE(PanelTestAccess::photoInfoLabel(*panel)->isHidden());
    EXPECT_TRUE(PanelTestAccess::revealButton(*panel)->isHidden());

    fake->fileAnswers.push_back(path("out/result.png").string());
    panel->_save_result();
    EXPECT_EQ(PanelTestAccess::savedPathLabel(*panel)->text().toStdString(),
              "Saved as:\n" + path("out/result.png").string());
    EXPECT_FALSE(PanelTestAccess::revealButton(*panel)->isHidden());
    PanelTestAccess::revealButton(*panel)->click();
    ASSERT_EQ(panel->revealedFiles.size(), 1u);
    EXPECT_EQ(panel->revealedFiles[0], path("out/result.png"));
}

TEST_F(UnsavedResult, FileSizesReadInTheLanguagesOwnNumbers) {
    // Units are steps of 1024: 12,800,000 / 1,048,576 is about 12.2, where steps of 1000 would
    // give 12.8. German writes the decimal with a comma.
    EXPECT_EQ(fileSizeText(12'800'000, "DE", "{value} MB", "{value} KB"), "12,2 MB");
    EXPECT_EQ(fileSizeText(12'800'000, "EN", "{value} MB", "{value} KB"), "12.2 MB");
    // 1,000 bytes are just under one unit (0.98) and still read as 1, without decimals; cutting
    // off the fraction would show 0.
    EXPECT_EQ(fileSizeText(1'000, "FR", "{value} Mo", "{value} Ko"), "1 Ko");
}

}  // namespace
}  // namespace sharpener::testing
