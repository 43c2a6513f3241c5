// The batch as people run it: the real program over a folder, and the run's core with a
// scripted model for what needs exact timing (a cancel between tiles).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/BatchPlan.h"
#include "cli/BatchRun.h"
#include "engine/ImageFile.h"
#include "support/FakeSessions.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace sharpener {
namespace {

// Built from the source directory fixed at compile time, so the tests run from any working
// directory.
const fs::path kModel = fs::path(TEST_SOURCE_DIR) / "engine" / "models" / "x4_nearest.onnx";

// Writes a repeatable pattern whose seed shifts the values, and picks the file format from the
// extension.
void writePhoto(const fs::path& file, int width, int height, int seed) {
    Image image(width, height);
    // The remainder by 251 always fits a byte. With seed 1, byte 0 is 31 and byte 32 is (224 + 31)
    // % 251 = 4.
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<std::uint8_t>((i * 7 + seed * 31) % 251);
    saveImageFile(image, file, imageFormatForPath(file));
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string, not as an error.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before anyone compares
    // them.
    std::sort(names.begin(), names.end());
    return names;
}

// Single quotes stop the shell from splitting or expanding the path; this holds for paths that
// contain no single quote themselves.
std::string quoted(const fs::path& path) {
    std::string text = "'";
    text += path.string();
    text += "'";
    return text;
}

struct Finished {
    // Stays -1 when the shell could not be started, and is also -1 when the command did not exit
    // normally.
    int status = -1;
    std::string output;
};

// Runs sharpener-cli with its standard error captured (not a terminal: one line per photo).
Finished runCli(const std::string& arguments, const std::string& prefix = "") {
    // A prefix has to bring its own trailing space, since it is joined directly to the program
    // name.
    std::string command = prefix + quoted(SHARPENER_CLI);
    command += " ";
    command += arguments;
    // popen hands over standard output only, so the error stream is merged into it.
    command += " 2>&1";
    Finished result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    // The buffer is not zero-terminated, so exactly the n bytes read are appended.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    // pclose gives a wait status, not the exit code, so it is decoded before tests compare it.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Gives each test a scratch folder for runs of the real program, and skips the test when the
// runtime library is not beside that program.
class CliProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(SHARPENER_CLI).parent_path() / "libonnxruntime.so.1")) {
            // Skipping returns from SetUp before root is set, which is why TearDown tests for an
            // empty root.
            GTEST_SKIP() << "no ONNX Runtime beside sharpener-cli";
        }
        root = test::makeScratchFolder("sharpener-cli-test");
    }
    void TearDown() override {
        std::error_code ec;
        // Some cases take away the rights on these two folders; without the owner's rights back,
        // remove_all could not clear them. The error code absorbs the usual case where they do not
        // exist.
        for (const char* locked : {"locked", "ro"})
            fs::permissions(root / locked, fs::perms::owner_all, fs::perm_options::add, ec);
        if (!root.empty()) fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_F(CliProgram, FolderWithOneBrokenPhotoCarriesOnAndFails) {
    const fs::path shoot = root / "shoot", out = root / "out";
    fs::create_directories(shoot);
    for (int i = 0; i < 19; ++i) {
        // The remainder by 3 spreads the three formats evenly: photo100 is .jpg, photo101 .png and
        // photo102 .webp. Widths run from 40 to 58, so a result can be matched to its source.
        const char* ext = i % 3 == 0 ? ".jpg" : i % 3 == 1 ? ".png" : ".webp";
        writePhoto(shoot / ("photo" + std::to_string(100 + i) + ext), 40 + i, 30, i);
    }
    std::ofstream(shoot / "photo105broken.jpg") << "not a photo at all";
    // Must not be counted: the total expected below is 20, made of 19 photos and the broken one.
    std::ofstream(shoot / "notes.txt") << "ignored";
    const auto sourcesBefore = namesIn(shoot);

    const Finished run =
        runCli(quoted(shoot) + " --output-dir " + quoted(out) + " --model " + quoted(kModel));

    // One failed photo is enough for status 1, even though the other 19 were written.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("20 photos: 19 sharpened, 1 failed\n  " +
                              (shoot / "photo105broken.jpg").string() + ": "),
              std::string::npos)
        << run.output;
    // The broken file comes seventh because photo100 to photo105 sort before it; in photo105.webp
    // the dot is lower than the b of broken.
    EXPECT_NE(run.output.find("7/20 " + (shoot / "photo105broken.jpg").string() + " FAILED"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(namesIn(shoot), sourcesBefore);
    std::vector<std::string> expected;
    for (int i = 0; i < 19; ++i) expected.push_back("photo" + std::to_string(100 + i) + ".png");
    EXPECT_EQ(namesIn(out), expected);  // nothing for the broken file, no temporary files left
    const Image result = ImageFile(out / "photo118.png").decodeRgb();
    // photo118 was written with i = 18, so its width is 40 + 18 = 58: the result keeps the size of
    // its source.
    EXPECT_EQ(result.width, 58);
    EXPECT_EQ(result.height, 30);
}

TEST_F(CliProgram, ASourceIsNeverOverwrittenAndTheOthersAreStillWritten) {
    writePhoto(root / "a.png", 20, 20, 1);
    writePhoto(root / "b.jpg", 20, 20, 2);
    const std::string before = readBytes(root / "a.png");

    // Input and output folder are the same. With PNG output a.png would land on itself and is
    // refused, while b.jpg becomes the new file b.png.
    const Finished run =
        runCli(quoted(root) + " --output-dir " + quoted(root) + " --format png --model " + quoted(kModel));

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("would overwrite a source photo"), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(root / "a.png"), before);
    EXPECT_TRUE(fs::is_regular_file(root / "b.png"));
}

TEST_F(CliProgram, SinglePhotoFormWritesTheNamedFile) {
    writePhoto(root / "in.png", 30, 20, 3);
    // The folder res does not exist beforehand, so the run has to create it.
    const Finished run =
        runCli("--input " + quoted(root / "in.png") + " --output " + quoted(root / "res" / "x.jpeg") +
               " --model " + quoted(kModel) + " --strength 50");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1 photo: 1 sharpened, 0 failed"), std::string::npos) << run.output;
    EXPECT_EQ(ImageFile(root / "res" / "x.jpeg").width(), 30);
    // Naming the input itself as the output must fail.
    EXPECT_EQ(runCli("--input " + quoted(root / "in.png") + " --output " + quoted(root / "in.png") +
                     " --model " + quoted(kModel))
                  .status,
              1);
    EXPECT_EQ(runCli(quoted(root) + " --output-dir " + quoted(root / "o") + " --model " +
                     quoted(root / "none.onnx"))
                  .status,
              1);
    // Arguments without a photo give 2, set apart from the 1 of the two failing runs above.
    EXPECT_EQ(runCli("--output-dir " + quoted(root)).status, 2);
}

// Runs as an ordinary user when the tests run as root, for whom permissions do not count.
std::string asOrdinaryUser(const fs::path& owned) {
    // An empty prefix leaves the command unchanged, because permissions already count for this
    // user.
    if (::geteuid() != 0) return "";
    // The caller leaves the case out when it gets this word, as the program for changing users is
    // not installed.
    if (::system("command -v setpriv >/dev/null 2>&1") != 0) return "unavailable";
    // The other user needs rights on the scratch folder itself to create an output folder in it.
    // Entries inside keep their own permissions, so a locked folder stays locked.
    fs::permissions(owned, fs::perms::all, fs::perm_options::add);
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

// A JPEG whose header claims 12000 x 12000 pixels, with no pixels behind it.
void writeHugeClaimingJpeg(const fs::path& file) {
    // Starts from a real 8 x 8 JPEG so that everything but the claimed size is well formed.
    writePhoto(file, 8, 8, 5);
    std::string bytes = readBytes(file);
    // FF C0 marks the baseline frame header. Two marker bytes, two length bytes and one precision
    // byte come first, so the height is at offset 5 and the width at offset 7.
    const std::size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    for (std::size_t at : {sof + 5, sof + 7}) {
        // JPEG stores the high byte first: 12000 is 0x2EE0, written as 2E and then E0.
        bytes[at] = static_cast<char>(12000 >> 8);
        bytes[at + 1] = static_cast<char>(12000 & 0xFF);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One row of the table below: files and arguments to prepare, then the exit status, texts and
// files to expect.
struct CliCase {
    const char* name;
    // Makes the files and returns the arguments (the model is added).
    std::function<std::string(const fs::path&)> setUp;
    int status;
    // Each of these texts has to appear somewhere in the output, in no particular order.
    std::vector<std::string> said;
    // May be null when status and output say enough; otherwise it gets the scratch folder and the
    // output.
    std::function<void(const fs::path&, const std::string&)> check;
    // Set for rows that depend on permissions, which root would bypass.
    bool ordinaryUser = false;
};

// The ways a run used to destroy or hide something, each now refused or reported.
TEST_F(CliProgram, NoSourceIsLostAndEveryFailureIsReported) {
    const auto unchanged = [](const fs::path& file) {
        // The path is captured by value: the parameter refers to a temporary that is gone by the
        // time the check runs.
        return [file](const fs::path& root, const std::string&) {
            EXPECT_EQ(readBytes(root / file), readBytes(root / "original.png")) << file;
        };
    };
    // Keeps original.png outside the input folder, so it is never a source and can serve as the
    // reference for byte comparisons.
    const auto prepare = [](const fs::path& root) {
        writePhoto(root / "original.png", 24, 16, 7);
        fs::create_directories(root / "in");
        fs::copy_file(root / "original.png", root / "in" / "photo.png");
    };
    const CliCase cases[] = {
        {"hard link to the source in the output folder",
         [&](const fs::path& root) {
             prepare(root);
             fs::create_directories(root / "out");
             // Both names lead to the same data although the paths differ, so comparing paths
             // alone would not notice that writing one destroys the other.
             fs::create_hard_link(root / "in" / "photo.png", root / "out" / "photo.png");
             return quoted(root / "in") + " --output-dir " + quoted(root / "out");
         },
         1,
         {"would overwrite a source photo"},
         unchanged("in/photo.png")},
        {"--output a hard link to the input",
         [&](const fs::path& root) {
             prepare(root);
             fs::create_hard_link(root / "in" / "photo.png", root / "in" / "x-link.png");
             return "--input " + quoted(root / "in" / "photo.png") + " --output " +
                    quoted(root / "in" / "x-link.png");
         },
         2,
         {"hard links"},
         unchanged("in/photo.png")},
        {"another name that reaches a source, as on a case-insensitive card",
         [&](const fs::path& root) {
             prepare(root);
             fs::rename(root / "in" / "photo.png", root / "in" / "IMG_0001.JPG");
             // The reference copy is taken now, since the file has a new name and the check
             // compares it with this one.
             fs::copy_file(root / "in" / "IMG_0001.JPG", root / "original.JPG");
             // The link makes IMG_0001.png, the name the PNG result would get, reach the source
             // itself. The folder then also lists one photo under two names, hence the two
             // messages.
             fs::create_symlink("IMG_0001.JPG", root / "in" / "IMG_0001.png");
             return quoted(root / "in") + " --output-dir " + quoted(root / "in");
         },
         1,
         {"would overwrite a source photo", "named more than once"},
         [](const fs::path& root, const std::string&) {
             EXPECT_EQ(readBytes(root / "in" / "IMG_0001.JPG"), readBytes(root / "original.JPG"));
         }},
        {"the same photo named twice is sharpened once",
         [&](const fs::path& root) {
             prepare(root);
             // The extra dot spells the same file differently. The repeat is reported but is no
             // failure, so the count is 1 and the status 0.
             return quoted(root / "in" / "photo.png") + " " + quoted(root / "in" / "." / "photo.png") +
                    " --output-dir " + quoted(root / "out");
         },
         0,
         {"named more than once", "1 photo: 1 sharpened, 0 failed"},
         [](const fs::path& root, const std::string&) {
             EXPECT_TRUE(fs::is_regular_file(root / "out" / "photo.png"));
         }},
        {"paths that cannot be used fail alone",
         [&](const fs::path& root) {
             prepare(root);
             // Each link points to the other, so following them never reaches a file.
             fs::create_symlink("loop-b.png", root / "loop-a.png");
             fs::create_symlink("loop-a.png", root / "loop-b.png");
             // The name has 304 characters, more than the 255 bytes common file systems allow. The
             // good photo comes last, which shows that the two bad paths do not stop the run.
             return quoted(root / "loop-a.png") + " " + quoted(root / (std::string(300, 'n') + ".png")) +
                    " " + quoted(root / "in") + " --output-dir " + quoted(root / "out");
         },
         1,
         {"3 photos: 1 sharpened, 2 failed", "lead round in a circle", "too long"},
         [](const fs::path& root, const std::string&) {
             EXPECT_TRUE(fs::is_regular_file(root / "out" / "photo.png"));
         }},
        {"a folder that cannot be listed fails loudly",
         [&](const fs::path& root) {
             prepare(root);
             fs::create_directories(root / "locked");
             // Nobody may list the folder now; TearDown gives the rights back so it can be
             // removed.
             fs::permissions(root / "locked", fs::perms::none);
             return quoted(root / "locked") + " " + quoted(root / "in") + " --output-dir " +
                    quoted(root / "out");
         },
         1,
         {"the folder cannot be read", "permission denied"},
         nullptr,
         true},
        {"an output folder that is a file is refused before any photo",
         [&](const fs::path& root) {
             prepare(root);
             std::ofstream(root / "d") << "a file";
             return quoted(root / "in") + " --output-dir " + quoted(root / "d");
         },
         2,
         {"is a file, not a folder"},
         [](const fs::path&, const std::string& said) {
             // Without this line in the output, the refusal is known to come before the model is
             // loaded.
             EXPECT_EQ(said.find("Loading model"), std::string::npos);
         }},
        {"--output naming a folder is refused",
         [&](const fs::path& root) {
             prepare(root);
             // The trailing slash alone marks a folder, as nothing called d exists here.
             return "--input " + quoted(root / "in" / "photo.png") + " --output " + quoted(root / "d/");
         },
         2,
         {"names a folder"},
         nullptr},
        {"a read-only output folder is refused before any photo",
         [&](const fs::path& root) {
             prepare(root);
             fs::create_directories(root / "ro");
             // Octal 0555 allows listing and entering but no writing.
             fs::permissions(root / "ro", fs::perms(0555));
             return quoted(root / "in") + " --output-dir " + quoted(root / "ro");
         },
         2,
         {"Cannot write into the output folder", "permission denied"},
         nullptr,
         true},
        {"a model that gives NaN fails the photo",
         [&](const fs::path& root) {
             prepare(root);
             // Brings its own model, so the loop below does not add the usual one.
             return quoted(root / "in") + " --output-dir " + quoted(root / "out") + " --model " +
                    quoted(kModel.parent_path() / "nan_output.onnx");
         },
         1,
         {"invalid values"},
         [](const fs::path& root, const std::string&) {
             // Invalid values must not leave a picture behind, not even a damaged one.
             EXPECT_FALSE(fs::exists(root / "out" / "photo.png"));
         }},
        {"a photo claiming 144 megapixels is skipped unless allowed",
         [&](const fs::path& root) {
             fs::create_directories(root / "in");
             // 12000 x 12000 is 144,000,000 pixels, the 144 megapixels expected in the message.
             writeHugeClaimingJpeg(root / "in" / "huge.jpg");
             return quoted(root / "in") + " --output-dir " + quoted(root / "out");
         },
         1,
         {"144 megapixels (12000 x 12000)", "--allow-large"},
         nullptr},
        {"control characters in names are escaped",
         [&](const fs::path& root) {
             fs::create_directories(root / "in");
             // ESC followed by [31m switches a terminal to red and 07 rings its bell. The name
             // must therefore come out as visible text, with no raw ESC byte in the output.
             std::ofstream(root / "in" / "a\x1b[31mred\x07.png") << "not a photo";
             return quoted(root / "in") + " --output-dir " + quoted(root / "out");
         },
         1,
         {"a\\x1b[31mred\\x07.png"},
         [](const fs::path&, const std::string& said) { EXPECT_EQ(said.find('\x1b'), std::string::npos); }},
        {"a model that is a pipe is named as such",
         [&](const fs::path& root) {
             prepare(root);
             ::mkfifo((root / "model.onnx").c_str(), 0600);
             // Opening a pipe for reading waits for a writer, and none ever comes here. The
             // program has to look at the file type first, or this test would hang.
             return quoted(root / "in") + " --output-dir " + quoted(root / "out") + " --model " +
                    quoted(root / "model.onnx");
         },
         1,
         {"AI model is a pipe, device or other special file"},
         nullptr},
    };
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh folder, so files and permissions of one row cannot affect the
        // next. The first pass throws away the folder the fixture had just made.
        TearDown();
        SetUp();
        std::string arguments = c.setUp(root);
        // Has to follow setUp, because only the returned arguments show whether the row chose its
        // own model.
        if (arguments.find("--model") == std::string::npos) arguments += " --model " + quoted(kModel);
        std::string prefix;
        if (c.ordinaryUser) {
            // Comes after setUp, since it opens up the folder that the row has just filled.
            prefix = asOrdinaryUser(root);
            if (prefix == "unavailable") continue;
        }
        const Finished run = runCli(arguments, prefix);
        EXPECT_EQ(run.status, c.status) << run.output;
        for (const std::string& text : c.said)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
        if (c.check) c.check(root, run.output);
    }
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
    // Cancelling from inside the first model call still lets that tile finish; the run must then
    // stop before the next one, so the session counts a single call.
    test::FakeSession session([&](const Tensor& input) {
        cancel = true;
        return test::nearestTimesFour(input);
    });
    test::FakeRunOptions runOptions;
    std::ostringstream log;
    BatchProgress progress(log, false, items.size());
    const BatchSummary summary = runBatch(items, {80}, session, runOptions, cancel, progress);

    EXPECT_EQ(session.runs, 1);
    EXPECT_TRUE(summary.cancelled);
    // The photo that was interrupted counts as not done along with the one never begun, so both
    // are in this number.
    EXPECT_EQ(summary.notStarted, 2u);
    // 130 is the shell's convention for an interrupted program: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(exitStatus(summary), 130);
    EXPECT_EQ(summaryText(summary), "2 photos: 0 sharpened, 0 failed, 2 not done (cancelled)\n");
    // Not even the output folder may exist after a run that finished no photo.
    EXPECT_FALSE(fs::exists(root / "out"));
    std::error_code ec;
    fs::remove_all(root, ec);
}

TEST(BatchPlan, NamesClashesAndMissingInputs) {
    const fs::path root = test::makeScratchFolder("sharpener-cli-plan");
    // The content is no picture, so planning has to work from names alone. The hidden file, the
    // .tiff and the photo in the subfolder must all be left out.
    for (const char* name : {"b.JPG", "a.png", ".hidden.png", "c.tiff", "b.webp"})
        std::ofstream(root / name) << "x";
    fs::create_directories(root / "sub");
    std::ofstream(root / "sub" / "d.png") << "x";
    CliOptions options;
    options.inputs = {root, root / "missing.png"};
    options.outputDir = root / "out";
    options.format = ImageFormat::WebP;

    const auto items = planBatch(options);
    // Three photos from the folder plus the missing path, which keeps its place in the plan so
    // that the run can report it.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].source, root / "a.png");
    EXPECT_EQ(items[0].target, root / "out" / "a.webp");
    EXPECT_EQ(items[0].format, ImageFormat::WebP);
    EXPECT_EQ(items[0].error, "");
    EXPECT_EQ(items[1].source, root / "b.JPG");
    EXPECT_EQ(items[1].error, "");
    EXPECT_EQ(items[2].source, root / "b.webp");
    // b.JPG sorts before b.webp because J is lower than w, so it claims out/b.webp first. The
    // second photo would get the same target and carries an error instead of replacing that
    // result.
    EXPECT_NE(items[2].error.find("already written to"), std::string::npos) << items[2].error;
    EXPECT_EQ(items[3].error, "not found");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace sharpener
