/*
 * Opens photos through a real panel and checks what the editor shows, keeps and remembers
 * afterwards. A scripted toolkit records the dialogs and message boxes and hands out answers
 * queued beforehand, so an answer has to be pushed before the call that asks for it. Photos come
 * from the test's folder or from the fixtures, and the PNG helpers at the top build files whose
 * header claims far more pixels than they hold. Rendering waits for the manual scheduler, so the
 * shown bitmap is read only after the clock has moved.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <stdexcept>
#include <string_view>

#include "ActionTestSupport.h"
#include "base/PathText.h"
#include "editor/SegmentedButton.h"
#include "engine/ImageFile.h"
#include "storage/Settings.h"

namespace sharpener::testing {
namespace {

// The CRC-32 that PNG puts after every chunk, worked out bit by bit without a table. No bytes at
// all give 0, because the start value is inverted again at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // The low bit decides whether the polynomial is mixed in: 0u - 1 is a mask of all ones and
        // 0u - 0 is zero, so the line needs no branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first. 7071 is 0x1B9F and becomes the bytes 00 00
// 1B 9F.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers type and data. An empty chunk such
// as IEND therefore has length 0 but still a checksum over its four letters.
std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A small PNG whose header claims width x height; its pixel data ends after a few bytes.
std::string pngClaimingSize(std::uint32_t width, std::uint32_t height) {
    // The explicit length 5 is needed because the literal holds zero bytes; without it the string
    // would end after two bytes. Width, height and these five make the 13 bytes of an IHDR chunk.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // Signature and checksums are correct, so a reader gets as far as the claimed size and fails
    // only at the pixels.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string("\x78\x9c\x63\x60", 4)) + chunk("IEND", "");
}

// Records the request like the normal fake and then throws, which the panel has to tell apart from
// a cancelled dialog.
class ThrowingDialogs : public FakeToolkit {
public:
    std::optional<std::string> askOpenFileName(QWidget* parent, const FileDialogRequest& request) override {
        FakeToolkit::askOpenFileName(parent, request);
        throw std::runtime_error("no display for dialogs");
    }
};

class OpenImage : public EditorActions {};

TEST_F(OpenImage, DialogOpensThePhotoAndShowsItFitted) {
    build();
    const std::string photo = writePhoto("photo.png", 800, 600);
    // Read before the dialog opens, because a successful open replaces the remembered folder.
    const std::string initialFolder = utf8FromPath(_load_last_image_directory());
    openFromDialog(photo);

    ASSERT_EQ(fake->callsOf("open").size(), 1u);
    const FileDialogRequest request = fake->callsOf("open")[0].request;
    EXPECT_EQ(fake->callsOf("open")[0].parent, panel.get());
    EXPECT_EQ(request.title, "Open image");
    EXPECT_EQ(request.initialDir, initialFolder);
    ASSERT_EQ(request.fileTypes.size(), 5u);
    const std::vector<std::string> labels{"Images", "PNG", "JPEG", "WebP", "All files"};
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(request.fileTypes[i].label, labels[i]);
    // The dialog offers the files a folder run of the command line takes.
    std::vector<std::string> photoPatterns;
    // The expected patterns are built from the shared extension list, for example "*.png" from
    // ".png", so a new extension needs no change here.
    for (std::string_view ext : PHOTO_EXTENSIONS) photoPatterns.push_back("*" + std::string(ext));
    EXPECT_EQ(request.fileTypes[0].patterns, photoPatterns);
    EXPECT_EQ(request.fileTypes[4].patterns, (std::vector<std::string>{"*.*"}));

    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(PanelTestAccess::sourcePath(*panel), photo);
    ASSERT_TRUE(panel->original_image);
    EXPECT_EQ(panel->original_image->rgb, patternImage(800, 600).rgb);
    ASSERT_TRUE(PanelTestAccess::resultImage(*panel));
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, panel->original_image->rgb);
    EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text(), "Photo ready.");
    EXPECT_EQ(PanelTestAccess::toolMode(*panel).get(), "Result");
    EXPECT_TRUE(PanelTestAccess::saveButton(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::fileDialogOpen(*panel));
    EXPECT_EQ(panel->restoreCalls, 1);
    // The remembered folder is now the one the photo was picked from.
    EXPECT_EQ(_load_last_image_directory(), env.folder);

    env.scheduler->advance(40);
    // The height is the limit: 350 / 600 of 800 is 466.7, which rounds to 467.
    EXPECT_EQ(shown().bitmap.size(), QSize(467, 350));
    EXPECT_EQ(shown().topLeft, QPoint(16, 0));
    EXPECT_EQ(PanelTestAccess::canvasPhoto(*panel)->size(), QSize(467, 350));
    // The first render is done after 40 ms and no other is waiting yet. The next step brings the
    // clock to 120 ms.
    EXPECT_FALSE(PanelTestAccess::renderJob(*panel));
    env.scheduler->advance(80);
    EXPECT_TRUE(PanelTestAccess::renderJob(*panel)) << "120 ms after opening a second render is asked for";
}

TEST_F(OpenImage, IntegratedDialogHasNoInitialFolderAndForgetsTheFolder) {
    build(true);
    const auto before = _load_last_image_directory();
    openFromDialog(writePhoto("photo.png", 40, 30));
    ASSERT_EQ(fake->callsOf("open").size(), 1u);
    EXPECT_EQ(fake->callsOf("open")[0].request.initialDir, "");
    EXPECT_TRUE(panel->original_image);
    // With the integrated panel a pick leaves the remembered folder alone, unlike the pick in the
    // first test.
    EXPECT_EQ(_load_last_image_directory(), before);
}

TEST_F(OpenImage, GivenFileOpensWithoutDialogOrRememberedFolder) {
    build();
    const auto before = _load_last_image_directory();
    panel->_open_image(writePhoto("input.png", 40, 30));
    EXPECT_TRUE(fake->calls.empty());
    // The counter goes up once for each dialog, whether it ends in a pick, a cancel or an
    // exception. A path given directly shows no dialog and leaves it at 0.
    EXPECT_EQ(panel->restoreCalls, 0);
    ASSERT_TRUE(panel->original_image);
    EXPECT_EQ(panel->original_image->width, 40);
    EXPECT_EQ(_load_last_image_directory(), before);
}

TEST_F(OpenImage, CancelLeavesEverythingAsItWas) {
    build();
    panel->_open_image(writePhoto("first.png", 40, 30));
    const ImagePtr before = panel->original_image;
    panel->_open_image();  // no scripted answer: cancelled
    EXPECT_EQ(fake->callsOf("open").size(), 1u);
    // Compares the pointers, so even an equal copy of the photo would fail.
    EXPECT_EQ(panel->original_image, before);
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::fileDialogOpen(*panel));
    EXPECT_EQ(panel->restoreCalls, 1);
}

TEST_F(OpenImage, IgnoredWhileTheDialogIsUpOrSharpening) {
    build();
    // The flag is set by hand to act as an open dialog. No real dialog will clear it, so the test
    // does that itself before it turns to the second reason for refusing.
    PanelTestAccess::fileDialogOpen(*panel) = true;
    panel->_open_image();
    PanelTestAccess::fileDialogOpen(*panel) = false;
    PanelTestAccess::processing(*panel) = true;
    panel->_open_image();
    // A path given directly is refused during sharpening too, not just the dialog.
    panel->_open_image(writePhoto("photo.png", 4, 4));
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_FALSE(panel->original_image);
}

TEST_F(OpenImage, DialogFailureShowsItsBoxAndCleansUp) {
    auto throwing = std::make_shared<ThrowingDialogs>();
    // The fixture's fake has to be the same object as the installed toolkit, or the checks would
    // read calls the panel never made.
    fake = throwing;
    setToolkit(fake);
    build();
    panel->_open_image();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, "error");
    EXPECT_EQ(boxes()[0].title, "Dialog failed");
    EXPECT_EQ(boxes()[0].message, "The dialog failed: no display for dialogs");
    // If the flag stayed set after the exception, every later open would be ignored, as the test
    // before this one shows.
    EXPECT_FALSE(PanelTestAccess::fileDialogOpen(*panel));
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
    EXPECT_EQ(panel->restoreCalls, 1);
}

TEST_F(OpenImage, LargeImagesAskFirstAndDecliningKeepsThePreviousPhoto) {
    build();
    panel->_open_image(writePhoto("small.png", 40, 30));
    const ImagePtr previous = panel->original_image;

    writeBytes(path("limit.png"), pngClaimingSize(7071, 7071));
    panel->_open_image(path("limit.png").string());
    EXPECT_TRUE(fake->callsOf("yesno").empty()) << "49,999,041 pixels open without a question";
    ASSERT_EQ(fake->callsOf("error").size(), 1u) << "the short pixel data then fails to decode";

    // 10000 x 5001 is 50,010,000 pixels, just over the limit of 50 million that the file before
    // stayed under.
    writeBytes(path("huge.png"), pngClaimingSize(10000, 5001));
    fake->yesNoAnswers.push_back(false);
    panel->_open_image(path("huge.png").string());
    ASSERT_EQ(fake->callsOf("yesno").size(), 1u);
    const std::string question = fake->callsOf("yesno")[0].message;
    EXPECT_NE(question.find("50 megapixels"), std::string::npos) << question;
    // The two escaped bytes are the multiplication sign in UTF-8, so the question names the size
    // as width and height.
    EXPECT_NE(question.find("10000 \xC3\x97 5001"), std::string::npos) << question;
    // The one error still counted is from limit.png. Decoding huge.png would have added a second,
    // since its pixel data is just as short.
    EXPECT_EQ(fake->callsOf("error").size(), 1u) << "declining decodes nothing";
    EXPECT_EQ(panel->original_image, previous);
    EXPECT_EQ(PanelTestAccess::sourcePath(*panel), path("small.png").string());
}

TEST_F(OpenImage, BadFilesShowTheOpenFailureAndKeepTheEditorUsable) {
    build();
    const std::string good = writePhoto("good.png", 40, 30);
    panel->_open_image(good);
    const ImagePtr previous = panel->original_image;

    saveImageFile(patternImage(64, 64), path("whole.jpg"), ImageFormat::Jpeg);
    const std::string jpeg = readBytes(path("whole.jpg"));
    writeBytes(path("truncated.jpg"), jpeg.substr(0, jpeg.size() / 2));
    // The right signature followed by bytes that form no chunk: the file is taken for a PNG and
    // then found damaged.
    writeBytes(path("corrupt.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\x42'));
    // The content decides and not the name: plain text under a .jpg name counts as an unsupported
    // format.
    writeBytes(path("notes.jpg"), "These are my notes, not a photo.\n");
    writeBytes(path("empty.png"), "");
    writeBytes(path("deleted.png"), readBytes(good));
    // Written and then removed, so the path is well formed and its folder exists, but the file is
    // gone.
    std::filesystem::remove(path("deleted.png"));
    // A folder with an image's name exists but cannot be read as a file, which has a message of
    // its own.
    std::filesystem::create_directories(path("folder.png"));

    env.english().set("image_damaged", "The file is damaged or incomplete.");
    env.english().set("image_unsupported", "This format is not supported.");
    env.english().set("image_missing", "The file was not found.");
    env.english().set("image_unreadable", "The file cannot be read.");
    const std::pair<const char*, const char*> cases[] = {
        {"truncated.jpg", "The file is damaged or incomplete."},
        {"corrupt.png", "The file is damaged or incomplete."},
        {"notes.jpg", "This format is not supported."},
        {"empty.png", "The file is damaged or incomplete."},
        {"deleted.png", "The file was not found."},
        {"folder.png", "The file cannot be read."}};
    for (const auto& [name, plain] : cases) {
        SCOPED_TRACE(name);
        // Emptied for each case, so that exactly one box can be expected every time.
        fake->calls.clear();
        openFromDialog(path(name).string());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, "error");
        EXPECT_EQ(boxes()[0].title, "Cannot open");
        // A plain reason; the decoder's own words go to the last-error file, named below it.
        const std::string message = boxes()[0].message;
        // Searching backwards from position 0 can match only at the start, so this checks how the
        // message begins and leaves the rest open.
        EXPECT_EQ(message.rfind(std::string("The image could not be opened: ") + plain + "\n\nDetails", 0),
                  0u)
            << message;
        const auto logs = env.folder / "appdata" / "VELQUORA" / "logs";
        ASSERT_TRUE(std::filesystem::exists(logs));
        // Reads the first file the folder lists. The loop does not empty the folder between cases,
        // so that file has to name the current image each time.
        const std::string logged = readBytes(std::filesystem::directory_iterator(logs)->path());
        EXPECT_NE(logged.find(name), std::string::npos) << logged;
        // A failed open must not touch the photo, its path or the open button, so work can go on
        // with good.png.
        EXPECT_EQ(panel->original_image, previous);
        EXPECT_EQ(PanelTestAccess::sourcePath(*panel), good);
        EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
        EXPECT_FALSE(PanelTestAccess::fileDialogOpen(*panel));
    }
    EXPECT_EQ(readBytes(path("notes.jpg")), "These are my notes, not a photo.\n")
        << "inputs are never touched";

    fake->calls.clear();
    openFromDialog(writePhoto("next.png", 20, 10));
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(panel->original_image);
    EXPECT_EQ(panel->original_image->width, 20);
}

TEST_F(OpenImage, AlphaAndPaletteImagesOpenAsRgb) {
    build();
    // This format keeps colours apart from alpha. A premultiplied one would lose the colour of the
    // last pixel, whose alpha is only 1.
    QImage rgba(3, 1, QImage::Format_RGBA8888);
    rgba.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    rgba.setPixelColor(1, 0, QColor(200, 100, 50, 128));
    rgba.setPixelColor(2, 0, QColor(7, 8, 9, 1));
    ASSERT_TRUE(rgba.save(QString::fromStdString(path("alpha.png").string()), "PNG"));
    panel->_open_image(path("alpha.png").string());
    ASSERT_TRUE(panel->original_image);
    // Alpha is dropped and not blended in: the half transparent pixel keeps 200, 100, 50.
    EXPECT_EQ(panel->original_image->rgb, (std::vector<std::uint8_t>{10, 20, 30, 200, 100, 50, 7, 8, 9}));

    const std::string fixtures = std::string(TEST_SOURCE_DIR) + "/editor/fixtures/";
    panel->_open_image(fixtures + "palette.gif");
    ASSERT_TRUE(panel->original_image);
    EXPECT_EQ(panel->original_image->width, 6);
    EXPECT_EQ(panel->original_image->height, 4);
    const std::string expected = readBytes(fixtures + "palette.rgb");
    // Compared byte for byte: 6 x 4 pixels with three channels make 72 bytes.
    EXPECT_EQ(std::string(panel->original_image->rgb.begin(), panel->original_image->rgb.end()), expected);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(OpenImage, OpeningAfterSharpeningStartsAfreshOnTheResult) {
    build();
    panel->_open_image(writePhoto("first.png", 40, 30));
    // Sets by hand what a finished job and some use of the view leave behind, without running a
    // model. The mode, the bar and the pan all differ from a fresh photo's, so a forgotten reset
    // shows up below.
    auto sharpened = std::make_shared<const Image>(patternImage(40, 30));
    PanelTestAccess::sharpened(*panel) = sharpened;
    PanelTestAccess::sharpBase(*panel) = sharpened;
    PanelTestAccess::resultImage(*panel) = sharpened;
    PanelTestAccess::toolMode(*panel).set("Original");
    panel->_set_progress_value(100);
    PanelTestAccess::panCenter(*panel) = std::pair{1.0, 2.0};

    fake->saveChoices.push_back(SaveChoice::Discard);  // the unsaved result may go
    panel->_open_image(writePhoto("second.png", 30, 20));
    EXPECT_FALSE(PanelTestAccess::sharpened(*panel));
    EXPECT_FALSE(PanelTestAccess::sharpBase(*panel));
    EXPECT_FALSE(PanelTestAccess::panCenter(*panel));
    EXPECT_EQ(PanelTestAccess::toolMode(*panel).get(), "Result");
    // The variable and the selector are checked apart, because one could change without the other.
    EXPECT_EQ(PanelTestAccess::toolSelector(*panel)->selected(), "Result");
    ASSERT_TRUE(PanelTestAccess::resultImage(*panel));
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, patternImage(30, 20).rgb);
    EXPECT_EQ(PanelTestAccess::progressBar(*panel)->value(), 0);
    EXPECT_EQ(PanelTestAccess::progressPercentLabel(*panel)->text(), "0 %");
}

}  // namespace
}  // namespace sharpener::testing
