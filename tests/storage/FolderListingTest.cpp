/*
 * Lists a short and a very deep folder and checks the entries, then checks that a listing which
 * cannot be made throws instead of coming back empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>

#include "storage/AtomicFileFixture.h"
#include "storage/FolderListing.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::AtomicFile;

TEST_F(AtomicFile, FoldersAreListedAlsoBeyond260CharactersOrFailLoudly) {
    // Three levels of 100 characters: beyond the 260 that Windows' plain paths allow.
    const fs::path deep = dir_ / std::string(100, 'd') / std::string(100, 'e') / std::string(100, 'f');
    fs::create_directories(deep / "sub");
    // Both folders hold a.png and one subfolder: the "ddd..." folder in the first, "sub" in the
    // second.
    for (const fs::path& folder : {dir_, deep}) {
        SCOPED_TRACE(folder.string().size());
        write(folder / "a.png", "photo");
        std::vector<FolderEntry> entries = listFolder(folder);
        // Directory order is unspecified; sorting puts a.png first and the folder last.
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(entries[0].path, folder / "a.png");
        EXPECT_TRUE(entries[0].regularFile);
        EXPECT_FALSE(entries.back().regularFile);  // a folder
    }
    EXPECT_THROW(listFolder(dir_ / "missing"), std::system_error);
    // Relies on the a.png that the loop's first pass wrote.
    EXPECT_THROW(listFolder(dir_ / "a.png"), std::system_error);
}

}  // namespace
}  // namespace sharpener
