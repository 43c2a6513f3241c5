// Pipes, which only POSIX systems have at ordinary paths, and a full disk made with a file size
// limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "storage/Locations.h"
#include "storage/Settings.h"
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

// As a full disk does: no byte more may be written. The limit counts for this process only.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit limit = saved_;
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(StorageTest, AFailedLanguageWriteKeepsTheSavedLanguage) {
    _save_language_preference("DE");
    {
        FullDisk full;
        EXPECT_THROW(_save_language_preference("IT"), std::filesystem::filesystem_error);
    }
    EXPECT_EQ(readBytes(_language_file_path()), "DE");
    EXPECT_EQ(_load_application_language(), "DE");
}

}  // namespace
}  // namespace sharpener
