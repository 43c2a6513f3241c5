#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "storage/AtomicFile.h"
#include "storage/TempFiles.h"
#include "support/ScratchFolder.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;

// Public members: the case tables below reach the fixture through a reference.
class AtomicFile : public ::testing::Test {
public:
    void SetUp() override { dir_ = test::makeScratchFolder("atomic-file"); }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path path(const std::string& name) const { return dir_ / name; }

    static void write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

// What a target is before the save, and what must hold afterwards.
struct TargetCase {
    const char* name;
    std::function<fs::path(AtomicFile&)> make;  // returns the path given to the save
    std::function<void(AtomicFile&)> check;
};

TEST_F(AtomicFile, WritesThroughLinksAndKeepsWhatIsThere) {
    const std::string data = "new data";
    const TargetCase cases[] = {
        {"new file", [](AtomicFile& t) { return t.path("new.png"); },
         [&](AtomicFile& t) {
             EXPECT_EQ(read(t.path("new.png")), data);
             EXPECT_EQ(t.names(), std::vector<std::string>{"new.png"});
         }},
        {"existing file keeps its permission bits",
         [](AtomicFile& t) {
             write(t.path("old.png"), "old");
             fs::permissions(t.path("old.png"), fs::perms(0640));
             return t.path("old.png");
         },
         [&](AtomicFile& t) {
             EXPECT_EQ(read(t.path("old.png")), data);
             EXPECT_EQ(fs::status(t.path("old.png")).permissions(), fs::perms(0640));
             EXPECT_EQ(t.names(), std::vector<std::string>{"old.png"});
         }},
        {"link to a file stays a link and its file is updated",
         [](AtomicFile& t) {
             fs::create_directories(t.path("photos"));
             write(t.path("photos/real.png"), "old");
             fs::create_symlink("photos/real.png", t.path("link.png"));
             return t.path("link.png");
         },
         [&](AtomicFile& t) {
             EXPECT_TRUE(fs::is_symlink(t.path("link.png")));
             EXPECT_EQ(read(t.path("photos/real.png")), data);
         }},
        {"chain of links to a file that does not exist yet",
         [](AtomicFile& t) {
             fs::create_symlink(t.path("final.png"), t.path("second.png"));
             fs::create_symlink("second.png", t.path("first.png"));
             return t.path("first.png");
         },
         [&](AtomicFile& t) {
             EXPECT_TRUE(fs::is_symlink(t.path("first.png")));
             EXPECT_TRUE(fs::is_symlink(t.path("second.png")));
             EXPECT_EQ(read(t.path("final.png")), data);
         }},
        {"hard link: every name sees the result",
         [](AtomicFile& t) {
             write(t.path("a.png"), "old, longer than the new data");
             fs::create_hard_link(t.path("a.png"), t.path("b.png"));
             return t.path("a.png");
         },
         [&](AtomicFile& t) {
             EXPECT_EQ(read(t.path("a.png")), data);
             EXPECT_EQ(read(t.path("b.png")), data);
             EXPECT_TRUE(fs::equivalent(t.path("a.png"), t.path("b.png")));
         }},
        {"name of 255 bytes", [](AtomicFile& t) { return t.path(std::string(251, 'n') + ".png"); },
         [&](AtomicFile& t) { EXPECT_EQ(read(t.path(std::string(251, 'n') + ".png")), data); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path target = c.make(*this);
        ASSERT_NO_THROW(writeFileAtomically(target, data));
        c.check(*this);
    }
}

// Each refused target is left exactly as it was, and nothing else appears in the folder.
TEST_F(AtomicFile, RefusesWhatItMustNotReplace) {
    const TargetCase cases[] = {
        {"folder",
         [](AtomicFile& t) {
             fs::create_directories(t.path("out.png/inside"));
             return t.path("out.png");
         },
         [](AtomicFile& t) { EXPECT_TRUE(fs::is_directory(t.path("out.png/inside"))); }},
        {"link to a folder",
         [](AtomicFile& t) {
             fs::create_directories(t.path("photos"));
             fs::create_directory_symlink("photos", t.path("out.png"));
             return t.path("out.png");
         },
         [](AtomicFile& t) {
             EXPECT_TRUE(fs::is_symlink(t.path("out.png")));
             EXPECT_TRUE(fs::is_empty(t.path("photos")));
         }},
        {"pipe (must not block)",
         [](AtomicFile& t) {
             EXPECT_EQ(::mkfifo(t.path("out.png").c_str(), 0600), 0);
             return t.path("out.png");
         },
         [](AtomicFile& t) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.path("out.png")))); }},
        {"read-only file",
         [](AtomicFile& t) {
             write(t.path("out.png"), "keep me");
             fs::permissions(t.path("out.png"), fs::perms(0444));
             return t.path("out.png");
         },
         [](AtomicFile& t) {
             EXPECT_EQ(read(t.path("out.png")), "keep me");
             EXPECT_EQ(fs::status(t.path("out.png")).permissions(), fs::perms(0444));
         }},
        {"link loop",
         [](AtomicFile& t) {
             fs::create_symlink("b.png", t.path("a.png"));
             fs::create_symlink("a.png", t.path("b.png"));
             return t.path("a.png");
         },
         [](AtomicFile& t) { EXPECT_TRUE(fs::is_symlink(t.path("a.png"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path target = c.make(*this);
        const std::vector<std::string> before = names();
        EXPECT_ANY_THROW(writeFileAtomically(target, "data"));
        c.check(*this);
        EXPECT_EQ(names(), before) << "no temporary file left behind";
    }
}

TEST_F(AtomicFile, MessagesSayWhyTheTargetIsRefused) {
    fs::create_directories(path("folder"));
    write(path("locked"), "x");
    fs::permissions(path("locked"), fs::perms(0444));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const auto messageOf = [](const fs::path& target) {
        try {
            writeFileAtomically(target, "data");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(path("folder")), "it is a folder, not a file");
    EXPECT_EQ(messageOf(path("pipe")),
              "it is a device, pipe or socket, not a regular file, so it is not replaced");
    EXPECT_EQ(messageOf(path("locked")), std::make_error_code(std::errc::permission_denied).message());
}

// A device node of our own with the numbers of /dev/null; making one needs root.
TEST_F(AtomicFile, CharacterDeviceIsWrittenIntoOnlyWhenAllowedAndNeverReplaced) {
    const fs::path device = path("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device here";
    fs::create_symlink("null", path("link-to-null.png"));
    for (const fs::path& target : {device, path("link-to-null.png")}) {
        SCOPED_TRACE(target.filename().string());
        EXPECT_THROW(writeFileAtomically(target, "data"), SaveTargetError);
        EXPECT_NO_THROW(writeFileAtomically(target, "data", DeviceTargets::WriteInto));
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"link-to-null.png", "null"}));
}

TEST(TempFileNames, AreShortAndRecognised) {
    const std::string name = newTempFileName();
    EXPECT_EQ(name.size(), 28u);
    EXPECT_NE(name, newTempFileName());
    struct Case {
        std::string name;
        bool ours;
    };
    const Case cases[] = {
        {name, true},
        {".sharpener-0123456789ab.part", true},
        {".result.png.0123456789ab.part", true},  // the longer form of earlier versions
        {".other.png.0123456789ab.part", false},  // another file's, left to its own saves
        {".sharpener-0123456789ab.partial", false},
        {".sharpener-0123456789AB.part", false},
        {".sharpener-0123.part", false},
        {"result.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isTempFileName(c.name, "result.png"), c.ours);
    }
}

TEST_F(AtomicFile, SavingSweepsStaleTemporaryFilesButNotLiveOnes) {
    const auto old = fs::file_time_type::clock::now() - kStaleTempFileAge - std::chrono::seconds(5);
    const auto make = [&](const std::string& name, bool stale) {
        write(path(name), "partial");
        if (stale) fs::last_write_time(path(name), old);
    };
    make(".sharpener-00000000000a.part", true);
    make(".result.png.00000000000b.part", true);
    make(".sharpener-00000000000c.part", false);  // a save in progress elsewhere
    make(".other.png.00000000000d.part", true);
    make("notes.part", true);
    make(".sharpener-00000000000e.part", true);
    // A writer that still holds its lock, however long it takes.
    const int held = ::open(path(".sharpener-00000000000e.part").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    writeFileAtomically(path("result.png"), "data");
    ::close(held);
    EXPECT_EQ(names(),
              (std::vector<std::string>{".other.png.00000000000d.part", ".sharpener-00000000000c.part",
                                        ".sharpener-00000000000e.part", "notes.part", "result.png"}));
}

}  // namespace
}  // namespace sharpener
