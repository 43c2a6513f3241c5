// The error files need no window; this part also runs in the Windows build, where lines end in
// CR LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "errors/LastErrorFile.h"
#include "errors/StartupLog.h"
#include "storage/StorageTestEnvironment.h"

namespace sharpener {
namespace {

using test::StorageTest;

const bool kWindows = std::filesystem::path::preferred_separator == '\\';

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(StorageTest, ErrorFilesEndTheirLinesAsThePlatformDoes) {
    const auto lastError = _krv_write_last_error("Kontext", "erste Zeile\r\nzweite\nψ 写真");
    ASSERT_TRUE(lastError.has_value());
    EXPECT_EQ(lastError->parent_path(), appdata_ / "VELQUORA" / "logs");
    const auto startupLog = _write_startup_log("Traceback (most recent call last):\nψ 写真\n", root_);
    ASSERT_TRUE(startupLog.has_value());

    // The last error's text brings one CR LF of its own, which stays one.
    for (const auto& [path, crlfInText] : {std::pair{*lastError, 1u}, std::pair{*startupLog, 0u}}) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readBytes(path);
        ASSERT_NE(bytes.find("ψ 写真"), std::string::npos) << "UTF-8 kept";
        EXPECT_EQ(count(bytes, "\r\n"), kWindows ? count(bytes, "\n") : crlfInText);
        EXPECT_EQ(count(bytes, "\r\r"), 0u);
    }
}

}  // namespace
}  // namespace sharpener
