// Reading the language file and the settings files. The language-file reader against the
// ordered JSON reader used before, on catalogs of growing size: time per key stays flat for
// ours and grows with the size for the ordered one. A 2 GB language preference file against a
// two-byte one: both are read in the same time, since only a few kilobytes are ever read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "i18n/LanguageCatalogs.h"
#include "storage/Settings.h"

namespace {

using namespace sharpener;
namespace fs = std::filesystem;

std::string languageFile(std::int64_t keys) {
    std::string file = R"({"languages": {"DE": {)";
    for (std::int64_t i = 0; i < keys; ++i) {
        file += i ? ",\"key" : "\"key";
        file += std::to_string(i);
        file += "\": \"Text\"";
    }
    return file + "}}}";
}

void BM_LanguageFileReader(benchmark::State& state) {
    const std::string file = languageFile(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(languageCatalogsFromBytes(file));
    state.SetComplexityN(state.range(0));
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LanguageFileReader)->RangeMultiplier(4)->Range(4096, 262144)->Complexity();

void BM_OrderedJsonReaderUsedBefore(benchmark::State& state) {
    const std::string file = languageFile(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(file));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderedJsonReaderUsedBefore)->RangeMultiplier(4)->Range(4096, 65536)->Complexity();

// A private APPDATA with the preference file at the given size (sparse: no disk space used).
class PreferenceFile {
public:
    explicit PreferenceFile(std::int64_t size) {
        std::string pattern = (fs::temp_directory_path() / "settings-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        fs::create_directories(folder_ / "mresreg");
        const fs::path file = folder_ / "mresreg" / "sharpener.bin";
        std::ofstream(file) << "DE";
        fs::resize_file(file, static_cast<std::uintmax_t>(size));
        ::setenv("APPDATA", folder_.c_str(), 1);
    }
    ~PreferenceFile() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

private:
    fs::path folder_;
};

void BM_LanguagePreference(benchmark::State& state) {
    const PreferenceFile file(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(_load_application_language());
    state.counters["file_bytes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LanguagePreference)->Arg(2)->Arg(2LL << 30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
