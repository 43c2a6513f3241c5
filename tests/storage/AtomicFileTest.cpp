/*
 * Runs atomic saves against tables of targets and checks what is left on disk. Each row's make
 * builds the target in an emptied scratch folder and returns the path to save to; the save runs,
 * and the row's check then inspects the folder. One table holds targets that must be written and
 * the other those that must be refused, where the listing from before the save must also still
 * match. A last test covers the temporary names, which must stay short and be told apart from
 * other files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/PathText.h"
#include "storage/AtomicFile.h"
#include "storage/AtomicFileFixture.h"
#include "storage/TempFiles.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::AtomicFile;
using test::TargetCase;

TEST_F(AtomicFile, WritesThroughLinksAndKeepsWhatIsThere) {
    // The check lambdas capture this string by reference, so it has to outlive the table.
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
             // 0640 differs from the 0644 that a new file gets under the common umask 022, so a
             // replacement with default bits would be noticed there.
             fs::permissions(t.path("old.png"), fs::perms(0640));
             return t.path("old.png");
         },
         [&](AtomicFile& t) {
             EXPECT_EQ(read(t.path("old.png")), data);
             EXPECT_EQ(fs::status(t.path("old.png")).permissions(), fs::perms(0640));
             EXPECT_EQ(t.names(), std::vector<std::string>{"old.png"});
         },
         "Windows files have a read-only attribute, not permission bits"},
        {"link to a file stays a link and its file is updated",
         [](AtomicFile& t) {
             fs::create_directories(t.path("photos"));
             write(t.path("photos/real.png"), "old");
             // The link text is relative to the link's folder, not to the working directory. A
             // save that resolved it wrongly would miss photos/real.png.
             fs::create_symlink("photos/real.png", t.path("link.png"));
             return t.path("link.png");
         },
         [&](AtomicFile& t) {
             // Renaming the finished file over the given path would turn the link into a regular
             // file; the save has to follow the link first.
             EXPECT_TRUE(fs::is_symlink(t.path("link.png")));
             EXPECT_EQ(read(t.path("photos/real.png")), data);
         },
         "symbolic links need a privilege on Windows and are missing in Wine"},
        {"chain of links to a file that does not exist yet",
         [](AtomicFile& t) {
             // One link is absolute and the other relative, and neither needs its target to exist.
             // The save must follow both steps and then create final.png.
             fs::create_symlink(t.path("final.png"), t.path("second.png"));
             fs::create_symlink("second.png", t.path("first.png"));
             return t.path("first.png");
         },
         [&](AtomicFile& t) {
             EXPECT_TRUE(fs::is_symlink(t.path("first.png")));
             EXPECT_TRUE(fs::is_symlink(t.path("second.png")));
             EXPECT_EQ(read(t.path("final.png")), data);
         },
         "symbolic links need a privilege on Windows and are missing in Wine"},
        {"existing file named in Greek and Japanese",
         [](AtomicFile& t) {
             // The name goes through pathFromUtf8 because a path built from a narrow string is
             // read in the code page on Windows.
             write(t.dir_ / pathFromUtf8("φωτογραφία 写真.png"), "old");
             return t.dir_ / pathFromUtf8("φωτογραφία 写真.png");
         },
         [&](AtomicFile& t) {
             EXPECT_EQ(read(t.dir_ / pathFromUtf8("φωτογραφία 写真.png")), data);
             EXPECT_EQ(t.names(), std::vector<std::string>{"φωτογραφία 写真.png"});
         }},
        {"name of 255 bytes", [](AtomicFile& t) { return t.path(std::string(251, 'n') + ".png"); },
         [&](AtomicFile& t) { EXPECT_EQ(read(t.path(std::string(251, 'n') + ".png")), data); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This comes before freshTarget, since the row's make would already throw where links
        // cannot be created.
        if (test::skippedHere(c)) continue;
        const fs::path target = test::freshTarget(*this, c);
        // A failed ASSERT leaves the whole test, so the remaining rows do not run; check would
        // have nothing sensible to look at.
        ASSERT_NO_THROW(writeFileAtomically(target, data));
        c.check(*this);
    }
}

// Each refused target is left exactly as it was, and nothing else appears in the folder.
TEST_F(AtomicFile, RefusesWhatItMustNotReplace) {
    const TargetCase cases[] = {
        {"folder",
         [](AtomicFile& t) {
             // The folder is not empty, so the check also shows that its content survived.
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
             // Neither the data nor a temporary file may end up in the folder behind the link.
             EXPECT_TRUE(fs::is_empty(t.path("photos")));
         },
         "symbolic links need a privilege on Windows and are missing in Wine"},
        {"read-only file",
         [](AtomicFile& t) {
             write(t.path("out.png"), "keep me");
             // On POSIX systems a rename needs write permission on the folder, not on the file it
             // replaces, so the save has to look at the file's own bits to refuse this.
             fs::permissions(t.path("out.png"), fs::perms(0444));
             return t.path("out.png");
         },
         [](AtomicFile& t) {
             EXPECT_EQ(read(t.path("out.png")), "keep me");
             EXPECT_EQ(fs::status(t.path("out.png")).permissions(), fs::perms(0444));
         }},
        {"file with a further hard link: neither name changes",
         [](AtomicFile& t) {
             write(t.path("out.png"), "keep me");
             // A replacing rename would give only one of the names the new data and split the
             // pair; equivalent in the check shows that both still lead to one file.
             fs::create_hard_link(t.path("out.png"), t.path("other name.png"));
             return t.path("out.png");
         },
         [](AtomicFile& t) {
             EXPECT_EQ(read(t.path("out.png")), "keep me");
             EXPECT_EQ(read(t.path("other name.png")), "keep me");
             EXPECT_TRUE(fs::equivalent(t.path("out.png"), t.path("other name.png")));
         }},
        {"link loop",
         [](AtomicFile& t) {
             // a.png leads to b.png and back again, so following the links must end in an error
             // and not run forever.
             fs::create_symlink("b.png", t.path("a.png"));
             fs::create_symlink("a.png", t.path("b.png"));
             return t.path("a.png");
         },
         [](AtomicFile& t) { EXPECT_TRUE(fs::is_symlink(t.path("a.png"))); },
         "symbolic links need a privilege on Windows and are missing in Wine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (test::skippedHere(c)) continue;
        const fs::path target = test::freshTarget(*this, c);
        // Taken after make has run, so it includes whatever the row itself put there.
        const std::vector<std::string> before = names();
        EXPECT_ANY_THROW(writeFileAtomically(target, "data"));
        c.check(*this);
        EXPECT_EQ(names(), before) << "no temporary file left behind";
    }
}

TEST(TempFileNames, AreShortAndRecognised) {
    const std::string name = newTempFileName();
    // ".sharpener-" has 11 characters, the digits 12 and ".part" 5, which makes 28. The length
    // does not grow with the target's name, so a target of 255 bytes still gets a temporary name
    // that fits.
    EXPECT_EQ(name.size(), 28u);
    EXPECT_NE(name, newTempFileName());
    struct Case {
        std::string name;
        // Whether the name counts as a leftover of a save to result.png, not of saves in general.
        bool ours;
    };
    // The first row ties the generator to the recogniser. The rejected ".sharpener-" names each
    // differ in one point: a longer ending, upper-case digits, or 4 digits where 12 are needed.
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

}  // namespace
}  // namespace sharpener
