// The batch as people run it: the real program over a folder, and the run's core with a
// scripted model for what needs exact timing (a cancel between tiles).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/BatchPlan.h"
#include "cli/BatchRun.h"
#include "engine/ImageFile.h"
#include "support/FakeSessions.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace sharpener {
namespace {

const fs::path kModel = fs::path(TEST_SOURCE_DIR) / "engine" / "models" / "x4_nearest.onnx";

void writePhoto(const fs::path& file, int width, int height, int seed) {
    Image image(width, height);
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<std::uint8_t>((i * 7 + seed * 31) % 251);
    saveImageFile(image, file, imageFormatForPath(file));
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string quoted(const fs::path& path) {
    std::string text = "'";
    text += path.string();
    text += "'";
    return text;
}

struct Finished {
    int status = -1;
    std::string output;
};

// Runs sharpener-cli with its standard error captured (not a terminal: one line per photo).
Finished runCli(const std::string& arguments) {
    std::string command = quoted(SHARPENER_CLI);
    command += " ";
    command += arguments;
    command += " 2>&1";
    Finished result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CliProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(SHARPENER_CLI).parent_path() / "libonnxruntime.so.1")) {
            GTEST_SKIP() << "no ONNX Runtime beside sharpener-cli";
        }
        root = test::makeScratchFolder("sharpener-cli-test");
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_F(CliProgram, FolderWithOneBrokenPhotoCarriesOnAndFails) {
    const fs::path shoot = root / "shoot", out = root / "out";
    fs::create_directories(shoot);
    for (int i = 0; i < 19; ++i) {
        const char* ext = i % 3 == 0 ? ".jpg" : i % 3 == 1 ? ".png" : ".webp";
        writePhoto(shoot / ("photo" + std::to_string(100 + i) + ext), 40 + i, 30, i);
    }
    std::ofstream(shoot / "photo105broken.jpg") << "not a photo at all";
    std::ofstream(shoot / "notes.txt") << "ignored";
    const auto sourcesBefore = namesIn(shoot);

    const Finished run =
        runCli(quoted(shoot) + " --output-dir " + quoted(out) + " --model " + quoted(kModel));

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("20 photos: 19 sharpened, 1 failed\n  " +
                              (shoot / "photo105broken.jpg").string() + ": "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("7/20 " + (shoot / "photo105broken.jpg").string() + " FAILED"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(namesIn(shoot), sourcesBefore);
    std::vector<std::string> expected;
    for (int i = 0; i < 19; ++i) expected.push_back("photo" + std::to_string(100 + i) + ".png");
    EXPECT_EQ(namesIn(out), expected);  // nothing for the broken file, no temporary files left
    const Image result = ImageFile(out / "photo118.png").decodeRgb();
    EXPECT_EQ(result.width, 58);
    EXPECT_EQ(result.height, 30);
}

TEST_F(CliProgram, ASourceIsNeverOverwrittenAndTheOthersAreStillWritten) {
    writePhoto(root / "a.png", 20, 20, 1);
    writePhoto(root / "b.jpg", 20, 20, 2);
    const std::string before = readBytes(root / "a.png");

    const Finished run =
        runCli(quoted(root) + " --output-dir " + quoted(root) + " --format png --model " + quoted(kModel));

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("would overwrite a source photo"), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(root / "a.png"), before);
    EXPECT_TRUE(fs::is_regular_file(root / "b.png"));
}

TEST_F(CliProgram, SinglePhotoFormWritesTheNamedFile) {
    writePhoto(root / "in.png", 30, 20, 3);
    const Finished run =
        runCli("--input " + quoted(root / "in.png") + " --output " + quoted(root / "res" / "x.jpeg") +
               " --model " + quoted(kModel) + " --strength 50");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 photo: 1 sharpened, 0 failed"), std::string::npos) << run.output;
    EXPECT_EQ(ImageFile(root / "res" / "x.jpeg").width(), 30);
    EXPECT_EQ(runCli("--input " + quoted(root / "in.png") + " --output " + quoted(root / "in.png") +
                     " --model " + quoted(kModel))
                  .status,
              1);
    EXPECT_EQ(runCli(quoted(root) + " --output-dir " + quoted(root / "o") + " --model " +
                     quoted(root / "none.onnx"))
                  .status,
              1);
    EXPECT_EQ(runCli("--output-dir " + quoted(root)).status, 2);
}

TEST(BatchRun, CancelStopsBetweenTilesAndWritesNothing) {
    const fs::path root = test::makeScratchFolder("sharpener-cli-cancel");
    writePhoto(root / "a.png", 600, 300, 1);
    writePhoto(root / "b.png", 40, 40, 2);
    CliOptions options;
    options.inputs = {root};
    options.outputDir = root / "out";
    const auto items = planBatch(options);
    ASSERT_EQ(items.size(), 2u);

    std::atomic<bool> cancel{false};
    test::FakeSession session([&](const Tensor& input) {
        cancel = true;
        return test::nearestTimesFour(input);
    });
    test::FakeRunOptions runOptions;
    std::ostringstream log;
    BatchProgress progress(log, false, items.size());
    const BatchSummary summary = runBatch(items, 80, session, runOptions, cancel, progress);

    EXPECT_EQ(session.runs, 1);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.notStarted, 2u);
    EXPECT_EQ(exitStatus(summary), 130);
    EXPECT_EQ(summaryText(summary), "2 photos: 0 sharpened, 0 failed, 2 not done (cancelled)\n");
    EXPECT_FALSE(fs::exists(root / "out"));
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(BatchPlan, NamesClashesAndMissingInputs) {
    const fs::path root = test::makeScratchFolder("sharpener-cli-plan");
    for (const char* name : {"b.JPG", "a.png", ".hidden.png", "c.tiff", "b.webp"})
        std::ofstream(root / name) << "x";
    fs::create_directories(root / "sub");
    std::ofstream(root / "sub" / "d.png") << "x";
    CliOptions options;
    options.inputs = {root, root / "missing.png"};
    options.outputDir = root / "out";
    options.format = ImageFormat::WebP;

    const auto items = planBatch(options);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].source, root / "a.png");
    EXPECT_EQ(items[0].target, root / "out" / "a.webp");
    EXPECT_EQ(items[0].format, ImageFormat::WebP);
    EXPECT_EQ(items[0].error, "");
    EXPECT_EQ(items[1].source, root / "b.JPG");
    EXPECT_EQ(items[1].error, "");
    EXPECT_EQ(items[2].source, root / "b.webp");
    EXPECT_NE(items[2].error.find("already written to"), std::string::npos) << items[2].error;
    EXPECT_EQ(items[3].error, "not found");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace sharpener
