// The runtime's telemetry files (a device id in the home folder, /tmp/mat-debug-<pid>.log) as
// they appear on Linux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/EngineFixtures.h"
#include "engine/OrtRuntime.h"
#include "support/ScratchFolder.h"

namespace sharpener {
namespace {

const std::filesystem::path& kModels = test::kTestModels;
using test::ramp;

// In a fresh process: loads the runtime with a private home and temporary folder, runs a model
// and reports what appeared as bits: 1 the home folder, 2 the temporary folder, 4 the runtime's
// /tmp/mat-debug-<pid>.log.
int filesWrittenByTheRuntime(const std::filesystem::path& library) {
    namespace fs = std::filesystem;
    const fs::path home = test::makeScratchFolder("ort-home"), tmp = test::makeScratchFolder("ort-tmp");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("ORT_DISABLE_TELEMETRY");  // the loader itself must set it
    // Earlier runs without the setting may have left one under this process id.
    const fs::path debugLog = "/tmp/mat-debug-" + std::to_string(::getpid()) + ".log";
    const bool debugLogBefore = fs::exists(debugLog);
    int found = 0;
    {
        std::string error;
        const auto ort = OrtRuntime::load(library, &error);
        if (!ort) return 65;
        const auto session = ort->createSession(kModels / "x4_nearest.onnx", {1, {"CPUExecutionProvider"}});
        session->run("input", ramp(4, 4), *ort->createRunOptions());
    }
    if (!fs::is_empty(home)) found |= 1;
    if (!fs::is_empty(tmp)) found |= 2;
    if (!debugLogBefore && fs::exists(debugLog)) found |= 4;
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::remove_all(tmp, ec);
    return found;
}

TEST(OrtRuntimeTelemetry, LoadingTheRuntimeWritesNothingAnywhere) {
    const auto library = OrtRuntime::executableDirectory() / OrtRuntime::libraryFileName();
    if (!std::filesystem::exists(library)) GTEST_SKIP() << "no " << library << " beside the test";
    // A new process: this one may have loaded the runtime already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(filesWrittenByTheRuntime(library)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sharpener
