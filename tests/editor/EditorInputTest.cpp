// Comparison view, keys and dropped files.
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "JobTestSupport.h"
#include "editor/SegmentedButton.h"

namespace sharpener::testing {
namespace {

class EditorInput : public JobTest {
protected:
    void SetUp() override {
        // The base set-up comes first; these two texts are then in place before a test builds its
        // panel.
        JobTest::SetUp();
        env.english().set("preview_compare", "Compare");
        env.english().set("tooltip_save", "Save (Ctrl+S)");
    }

    // A photo whose result is black, so each side of the comparison is easy to tell.
    void photoWithBlackResult(int width = 400, int height = 200) {
        buildWithPhoto(width, height);
        panel->_install_editor_input();
        // The result is put straight into the panel's state, so no job has to run. A new Image of
        // this size is all black, and the photo itself becomes the base that the result belongs
        // to.
        PanelTestAccess::resultImage(*panel) = std::make_shared<const Image>(width, height);
        PanelTestAccess::sharpened(*panel) = PanelTestAccess::resultImage(*panel);
        PanelTestAccess::sharpBase(*panel) = panel->original_image;
        // Qt gives a widget keyboard focus only in the active window, which the key tests rely on.
        QApplication::setActiveWindow(panel.get());
    }

    void choosePreview(const std::string& text) {
        // Setting the variable moves the selector but runs no action, so the render has to be
        // asked for here.
        PanelTestAccess::toolMode(*panel).set(text);
        panel->_render_canvas();
    }

    // The point is in bitmap pixels, not canvas coordinates. qRgb sets alpha to 255, so a
    // transparent pixel does not count as black.
    bool isBlack(QPoint at) const { return shown().bitmap.pixel(at) == qRgb(0, 0, 0); }

    // Sends only the drag-enter event, which asks whether the files would be taken; nothing is
    // opened.
    bool dropAccepted(QMimeData& data) {
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &enter);
        return enter.isAccepted();
    }

    // Sends the drop without a drag-enter before it, so the drop handler has to make its own
    // check.
    void drop(QMimeData& data) {
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &event);
    }

    static void setFiles(QMimeData& data, const std::vector<std::filesystem::path>& files) {
        QList<QUrl> urls;
        for (const auto& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f.string())));
        data.setUrls(urls);
    }
};

TEST_F(EditorInput, CompareShowsTheOriginalLeftOfTheDividerAndTheResultRight) {
    photoWithBlackResult();
    EXPECT_EQ(PanelTestAccess::toolSelector(*panel)->values().back(), "Compare");
    for (const char* view : {"Fit", "100 %"}) {
        SCOPED_TRACE(view);
        PanelTestAccess::viewMode(*panel).set(view);
        panel->_view_changed(view);
        // Needed on each pass: the drag in the first view leaves the split at a quarter.
        PanelTestAccess::compareSplit(*panel) = 0.5;
        choosePreview("Compare");
        const QImage& bitmap = shown().bitmap;
        const int w = bitmap.width();
        EXPECT_FALSE(isBlack(QPoint(w / 4, bitmap.height() / 2)));
        EXPECT_TRUE(isBlack(QPoint(w * 3 / 4, bitmap.height() / 2)));
        ASSERT_EQ(PanelTestAccess::canvas(*panel)->texts().size(), 2u);
        EXPECT_EQ(PanelTestAccess::canvas(*panel)->texts()[0].text, "Original");

        // Dragging the divider to a quarter: the original shrinks to the left quarter.
        const QPoint corner = shown().topLeft;
        // Canvas events use canvas coordinates, so the bitmap's corner is added. The press lands
        // on the divider at half the width, which is what makes the drag move the split and not
        // the picture.
        panel->_on_canvas_press({corner.x() + w / 2, corner.y() + 10});
        panel->_on_canvas_drag({corner.x() + w / 4, corner.y() + 10});
        panel->_on_canvas_release({corner.x() + w / 4, corner.y() + 10});
        EXPECT_NEAR(PanelTestAccess::compareSplit(*panel), 0.25, 0.01);
        // Both points lie off the new divider. In a bitmap 400 wide it moves from 200 to 100: x =
        // 150 was original and is now black, while x = 50 still shows the original.
        EXPECT_TRUE(isBlack(QPoint(w * 3 / 8, shown().bitmap.height() / 2)));
        EXPECT_FALSE(isBlack(QPoint(w / 8, shown().bitmap.height() / 2)));
    }
}

TEST_F(EditorInput, AtActualSizeAPressAwayFromTheDividerPansBothHalvesTogether) {
    // At 100 % this photo is far larger than the 500 x 350 canvas, so there is room to pan.
    photoWithBlackResult(3000, 2000);
    PanelTestAccess::viewMode(*panel).set("100 %");
    panel->_view_changed("100 %");
    choosePreview("Compare");
    const auto centre = *PanelTestAccess::panCenter(*panel);
    // The divider is near x = 250, so a press at x = 20 is well away from it. Dragging 10 pixels
    // left pulls the picture along, and the view centre moves 10 photo pixels right.
    panel->_on_canvas_press({20, 20});
    panel->_on_canvas_drag({10, 20});
    EXPECT_DOUBLE_EQ(PanelTestAccess::panCenter(*panel)->first, centre.first + 10);
    EXPECT_DOUBLE_EQ(PanelTestAccess::compareSplit(*panel), 0.5);
}

TEST_F(EditorInput, SpaceShowsTheOriginalOnThePictureAndPressesAFocusedButton) {
    photoWithBlackResult();
    // On the picture, or on a control that presses nothing, the space bar compares.
    for (QWidget* focus : {static_cast<QWidget*>(PanelTestAccess::canvas(*panel)),
                           PanelTestAccess::editorWidgets(*panel).front().data()}) {
        focus->setFocus();
        // Press and release are sent separately because the original shows only while the key is
        // held.
        QTest::keyPress(focus, Qt::Key_Space);
        EXPECT_EQ(panel->_preview_image(), panel->original_image);
        EXPECT_FALSE(isBlack(QPoint(50, 50)));
        QTest::keyRelease(focus, Qt::Key_Space);
        EXPECT_EQ(panel->_preview_image(), PanelTestAccess::resultImage(*panel));
        EXPECT_TRUE(isBlack(QPoint(50, 50)));
    }
    // Space on the canvas or the slider must not have started a job.
    EXPECT_FALSE(panel->_processing());

    // On a button it presses the button, and Enter does the same.
    PanelTestAccess::removeButton(*panel)->setFocus();
    // The same key now starts the job, and the preview stays on the result, so one press never
    // does both.
    QTest::keyClick(PanelTestAccess::removeButton(*panel), Qt::Key_Space);
    EXPECT_TRUE(panel->_processing());
    EXPECT_EQ(panel->_preview_image(), PanelTestAccess::resultImage(*panel));
    PanelTestAccess::cancelButton(*panel)->setFocus();
    QTest::keyClick(PanelTestAccess::cancelButton(*panel), Qt::Key_Return);
    EXPECT_TRUE(PanelTestAccess::cancelRequested(*panel));
}

TEST_F(EditorInput, KeysChooseTheViewSaveAndCancel) {
    photoWithBlackResult();
    QTest::keyClick(panel.get(), Qt::Key_1);
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "100 %");
    QTest::keyClick(panel.get(), Qt::Key_F);
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "Fit");

    // Queued before Ctrl+S, which asks for the file name at once.
    fake->fileAnswers.push_back(path("saved.png").string());
    QTest::keyClick(panel.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(std::filesystem::exists(path("saved.png")));

    clickSharpen();
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_TRUE(PanelTestAccess::cancelRequested(*panel));
    // Escape only records the request. The status changes after the waiting thread has run and its
    // messages have been pumped, so the order of these steps matters.
    env.scheduler->advance(120);
    runNewestThread();
    pumpQueue();
    EXPECT_EQ(status(), "Cancelled.");
    EXPECT_EQ(PanelTestAccess::saveButton(*panel)->toolTip().toStdString(), "Save (Ctrl+S)");
}

TEST_F(EditorInput, DroppedPhotoOpensLikeOneFromTheDialog) {
    photoWithBlackResult();
    const std::string second = writePhoto("second.png", 30, 20);
    std::filesystem::create_directories(path("folder"));
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> files;
        bool accepted;
    };
    // Just one existing file that is not a folder is accepted; the last case shows that the
    // refusals come from the files and not from the panel's state.
    for (const Case& c :
         {Case{"a folder", {path("folder")}, false}, Case{"two files", {second, second}, false},
          Case{"a missing file", {path("gone.png")}, false}, Case{"one photo", {second}, true}}) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        setFiles(data, c.files);
        EXPECT_EQ(dropAccepted(data), c.accepted);
    }
    QMimeData data;
    setFiles(data, {second});
    // The black result was never saved: the drop asks first.
    fake->saveChoices.push_back(SaveChoice::Discard);
    drop(data);
    EXPECT_EQ(fake->saveQuestions.size(), 1u);
    // The new photo is 30 wide and the old one 400, so the width tells which is open.
    EXPECT_EQ(panel->original_image->width, 30);
    EXPECT_EQ(PanelTestAccess::sourcePath(*panel), second);

    // Refused while a job runs.
    clickSharpen();
    QMimeData again;
    setFiles(again, {path("photo.png")});
    // Enter and drop are checked separately, since a drop can arrive here without an enter. The
    // width of 30 shows that the second photo stays open.
    EXPECT_FALSE(dropAccepted(again));
    drop(again);
    EXPECT_EQ(panel->original_image->width, 30);
}

}  // namespace
}  // namespace sharpener::testing
