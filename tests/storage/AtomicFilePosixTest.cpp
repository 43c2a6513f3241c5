// Pipes, device nodes and advisory locks, which only POSIX systems have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/AtomicFile.h"
#include "storage/AtomicFileFixture.h"
#include "storage/TempFiles.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::AtomicFile;

// Opening a pipe for writing normally waits until a reader arrives, so a save that simply opened
// its target would hang here instead of failing.
TEST_F(AtomicFile, PipeIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo(path("out.png").c_str(), 0600), 0);
    EXPECT_ANY_THROW(writeFileAtomically(path("out.png"), "data"));
    // symlink_status looks at the entry itself, so this shows that the pipe was neither replaced
    // nor removed.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path("out.png"))));
    EXPECT_EQ(names(), std::vector<std::string>{"out.png"}) << "no temporary file left behind";
}

TEST_F(AtomicFile, MessagesSayWhyTheTargetIsRefused) {
    fs::create_directories(path("folder"));
    write(path("locked"), "x");
    fs::permissions(path("locked"), fs::perms(0444));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // Turns the outcome of a save into text. A save that unexpectedly succeeds gives "no error",
    // so it shows up as a plain mismatch in the comparisons below.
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
    // The expected text is taken from the standard library, because its wording differs between
    // systems.
    EXPECT_EQ(messageOf(path("locked")), std::make_error_code(std::errc::permission_denied).message());
    write(path("linked"), "x");
    fs::create_hard_link(path("linked"), path("second name"));
    // The streamed call runs only if the check fails; it then tries the save again to show the
    // whole message.
    EXPECT_NE(messageOf(path("linked")).find("hard links"), std::string::npos) << messageOf(path("linked"));
}

// A device node of our own with the numbers of /dev/null; making one needs root.
TEST_F(AtomicFile, CharacterDeviceIsWrittenIntoOnlyWhenAllowedAndNeverReplaced) {
    const fs::path device = path("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device here";
    // The relative link text resolves against the link's own folder, so it leads to the node made
    // above and not to the system's device.
    fs::create_symlink("null", path("link-to-null.png"));
    for (const fs::path& target : {device, path("link-to-null.png")}) {
        SCOPED_TRACE(target.filename().string());
        EXPECT_THROW(writeFileAtomically(target, "data"), SaveTargetError);
        EXPECT_NO_THROW(writeFileAtomically(target, "data", DeviceTargets::WriteInto));
        // Checked after both saves and for both targets: a save that renamed a finished file over
        // the node would leave a regular file here.
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"link-to-null.png", "null"}));
}

// A leftover is swept when its name fits the target being saved, it is old enough and nobody holds
// a lock on it. Each file kept below breaks one of these conditions.
TEST_F(AtomicFile, SavingSweepsStaleTemporaryFilesButNotLiveOnes) {
    // Five seconds past the age limit, so the files count as stale without sitting on the
    // boundary.
    const auto old = fs::file_time_type::clock::now() - kStaleTempFileAge - std::chrono::seconds(5);
    const auto make = [&](const std::string& name, bool stale) {
        write(path(name), "partial");
        // The time is set after writing, since writing would make the file fresh again.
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
    // flock belongs to the open file description, so a separate open of the same file conflicts
    // with this lock even within one process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    writeFileAtomically(path("result.png"), "data");
    ::close(held);
    // Six files were made; the ones ending in 0a and 0b are gone and result.png is new, which
    // leaves five, in sorted order.
    EXPECT_EQ(names(),
              (std::vector<std::string>{".other.png.00000000000d.part", ".sharpener-00000000000c.part",
                                        ".sharpener-00000000000e.part", "notes.part", "result.png"}));

    // Leftovers come from earlier runs: later saves into the folder do not read it again, so a
    // folder of many files is not listed once per photo.
    make(".sharpener-00000000000f.part", true);
    writeFileAtomically(path("second.png"), "data");
    // This file is stale, unlocked and named like the one swept above, so it survives only because
    // the folder has already been swept.
    EXPECT_TRUE(fs::exists(path(".sharpener-00000000000f.part")));
}

}  // namespace
}  // namespace sharpener
