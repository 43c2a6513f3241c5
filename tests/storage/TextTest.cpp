/*
 * Checks that text and byte files are written and read back unchanged in a private folder per
 * test, and that failures surface as exceptions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "storage/StorageTestEnvironment.h"
#include "storage/TextFile.h"

namespace sharpener {
namespace {

using test::StorageTest;

TEST_F(StorageTest, TextFilesRoundTripAndReportErrors) {
    const auto file = root_ / "t.txt";
    writeTextFile(file, "line\n\xC3\xA4");
    EXPECT_EQ(readUtf8File(file, 64), "line\n\xC3\xA4");
    // The byte FF never occurs in UTF-8, so the write passes bytes through and only the decoding
    // read rejects them.
    writeTextFile(file, "\xFF");
    EXPECT_THROW(readUtf8File(file, 64), Utf8DecodeError);
    EXPECT_THROW(readUtf8File(root_ / "missing", 64), std::filesystem::filesystem_error);
    EXPECT_THROW(readUtf8File(root_, 64), std::filesystem::filesystem_error);
    EXPECT_THROW(writeTextFile(root_ / "no" / "such" / "x", "a"), std::filesystem::filesystem_error);
}

TEST_F(StorageTest, ReadingStopsAtTheLimit) {
    const auto file = root_ / "big.bin";
    writeTextFile(file, std::string(100000, 'x'));
    EXPECT_EQ(readFileBytes(file, 100000).size(), 100000u);
    EXPECT_EQ(readFileBytes(file, SIZE_MAX).size(), 100000u);
    // One byte under the size must throw rather than return a shortened result.
    EXPECT_THROW(readFileBytes(file, 99999), std::filesystem::filesystem_error);
    EXPECT_THROW(readFileBytes(file, 0), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace sharpener
