// One definition of "the same file" for every overwrite check: by identity, never by spelling.
#include <gtest/gtest.h>

#include <functional>

#include "storage/AtomicFileFixture.h"
#include "storage/FileIdentity.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::AtomicFile;

// One way of reaching, or not reaching, a.png. The other function may create the link or copy it
// returns, so it is called once per case, after a.png is in place.
struct SameFileCase {
    const char* name;
    std::function<fs::path(AtomicFile&)> other;  // another path, given a.png exists
    bool same;
    const char* posixOnly = nullptr;
    // Rows that set this must also spell out the nullptr before it, because the fields are filled
    // by position.
    bool windowsOnly = false;
};

// Every pair is compared in both directions, so the answer may not depend on which argument is the
// link, the copy or the absent file.
TEST_F(AtomicFile, SameFileMeansSameIdentityHoweverThePathIsSpelt) {
    const SameFileCase cases[] = {
        {"the path itself", [](AtomicFile& t) { return t.path("a.png"); }, true},
        {"dots in the path", [](AtomicFile& t) { return t.dir_ / "." / "sub" / ".." / "a.png"; }, true},
        {"hard link",
         [](AtomicFile& t) {
             fs::create_hard_link(t.path("a.png"), t.path("link.png"));
             return t.path("link.png");
         },
         true},
        {"symbolic link",
         [](AtomicFile& t) {
             fs::create_symlink("a.png", t.path("sym.png"));
             return t.path("sym.png");
         },
         true, "symbolic links need a privilege on Windows and are missing in Wine"},
        {"a copy",
         [](AtomicFile& t) {
             // Same bytes but a file of its own, so comparing contents would give the wrong answer
             // here.
             fs::copy_file(t.path("a.png"), t.path("copy.png"));
             return t.path("copy.png");
         },
         false},
        {"nothing there", [](AtomicFile& t) { return t.path("missing.png"); }, false},
        // The names Windows takes for the same file; the case-insensitive lookup stands for a
        // FAT memory card.
        {"upper case", [](AtomicFile& t) { return t.path("A.PNG"); }, true, nullptr, true},
        {"trailing dot", [](AtomicFile& t) { return t.path("a.png."); }, true, nullptr, true},
        {"trailing space", [](AtomicFile& t) { return t.path("a.png "); }, true, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a throwaway TargetCase to reuse the skip message; skippedHere reads just the name
        // and the reason, so the empty functions are never called.
        if (test::skippedHere({c.name, nullptr, nullptr, c.posixOnly})) continue;
        if (c.windowsOnly && !test::kWindows) continue;
        // The folder is renewed by hand and not through freshTarget, because a.png has to exist
        // before the row's function links to it or copies it.
        TearDown();
        SetUp();
        write(path("a.png"), "photo");
        // The "sub/.." row needs this folder: POSIX systems look up each part of a path, so an
        // absent "sub" would make the lookup fail.
        fs::create_directories(path("sub"));
        const fs::path other = c.other(*this);
        EXPECT_EQ(isSameFile(path("a.png"), other), c.same);
        EXPECT_EQ(isSameFile(other, path("a.png")), c.same);
    }
}

#ifdef _WIN32
TEST_F(AtomicFile, ShortNameReachesItsLongNamedFile) {
    const fs::path longName = path("a long photo name.png");
    write(longName, "photo");
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(longName.c_str(), shortName, MAX_PATH), 0u);
    // A volume without short names hands back the long one, and the comparison below would then
    // prove nothing.
    ASSERT_NE(fs::path(shortName).filename(), longName.filename()) << "no short names on this volume";
    EXPECT_TRUE(isSameFile(longName, shortName));
    // The folder by another spelling ("photos." for "photos") reaches the same files.
    fs::create_directories(path("photos"));
    write(path("photos") / "b.png", "photo");
    EXPECT_TRUE(isSameFile(path("photos") / "b.png", path("photos.") / "b.png"));
}
#endif

// A location equals another when a save to either path would reach the same place, even before the
// file exists.
TEST_F(AtomicFile, LocationsTellWhereANewFileWouldGo) {
    fs::create_directories(path("out"));
    write(path("out") / "a.png", "result");
    const auto existing = fileLocation(path("out") / "a.png");
    ASSERT_TRUE(existing);
    // A file that exists is identified by itself, so no name is kept beside its identity.
    EXPECT_TRUE(existing->name.empty());
    // Nothing is there yet, so the folder and the new name decide: another spelling of the folder
    // is equal, another name in it is not.
    EXPECT_EQ(fileLocation(path("out") / "new.png"), fileLocation(dir_ / "out" / "." / "new.png"));
    EXPECT_NE(fileLocation(path("out") / "new.png"), fileLocation(path("out") / "other.png"));
    // Without an existing folder there is nothing to identify, hence no location at all.
    EXPECT_EQ(fileLocation(path("missing") / "new.png"), std::nullopt);
    if (test::kWindows) {
        EXPECT_EQ(fileLocation(path("out") / "NEW.png"), fileLocation(path("out") / "new.png."));
    }
}

}  // namespace
}  // namespace sharpener
