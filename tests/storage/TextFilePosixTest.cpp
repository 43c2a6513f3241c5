// Pipes, which only POSIX systems have at ordinary paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "storage/StorageTestEnvironment.h"
#include "storage/TextFile.h"

namespace sharpener {
namespace {

using test::StorageTest;

TEST_F(StorageTest, ReadingAPipeFailsInsteadOfWaitingForAWriter) {
    const auto pipe = root_ / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(readFileBytes(pipe, 64), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace sharpener
