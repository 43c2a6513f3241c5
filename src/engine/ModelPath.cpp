/*
 * Picks the model file to load. The canonical path wins if it is a regular file; otherwise the
 * folder is listed in full and sorted before the first match is taken, so the choice does not
 * depend on directory order. A failed listing or no match gives the canonical path, which may not
 * exist.
 */
#include "engine/ModelPath.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/BestEffort.h"
#include "base/PathText.h"

namespace sharpener {

namespace {

// Changes A to Z alone, so the bytes of multi-byte UTF-8 characters stay intact.
std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The error_code overload turns a failed query into false instead of an exception.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool nameMatches(const std::string& lowered) {
    std::string reduced;
    reduced.reserve(lowered.size());
    for (char c : lowered) {
        // Without the separators "realesr_general-x4_v3.onnx" becomes "realesrgeneralx4v3.onnx",
        // which contains x4v3.
        if (c != '-' && c != '_') reduced.push_back(c);
    }
    const std::string suffix = ".onnx";
    return reduced.size() >= suffix.size() &&
           reduced.compare(reduced.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           reduced.find("realesr") != std::string::npos && reduced.find("x4v3") != std::string::npos;
}

std::filesystem::path findModelFile(const std::filesystem::path& modelDir,
                                    const std::filesystem::path& canonicalPath) {
    if (isRegularFile(canonicalPath)) return canonicalPath;

    // UTF-8 names sort by code point when compared bytewise (unsigned).
    std::vector<std::pair<std::string, std::filesystem::path>> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(modelDir, ec);
    if (ec) return canonicalPath;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return canonicalPath;
        entries.emplace_back(asciiLower(utf8FromPath(it->path().filename())), it->path());
    }
    // A failed increment turns the iterator into the end one, so the loop stops before its own
    // check; this one keeps a partial list from being used.
    if (ec) return canonicalPath;

    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const auto less = [](const std::string& x, const std::string& y) {
            return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char l, char r) {
                // Plain char may be signed, which would sort bytes from 0x80 up before ASCII.
                return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
            });
        };
        if (a.first != b.first) return less(a.first, b.first);
        // Names that differ only in case: keep a stable, repeatable order.
        return a.second < b.second;
    });
    for (const auto& [lowered, path] : entries) {
        // A folder with a matching name is skipped and the search goes on.
        if (nameMatches(lowered) && isRegularFile(path)) return path;
    }
    return canonicalPath;
}

}  // namespace

std::filesystem::path _resolve_sharpen_model_path(const std::filesystem::path& modelDir,
                                                  const std::filesystem::path& canonicalPath) {
    // Set beforehand, so an exception inside findModelFile leaves this value in place.
    std::filesystem::path found = canonicalPath;
    // Lookup must never fail; the canonical path is what the user is told about.
    bestEffort([&] { found = findModelFile(modelDir, canonicalPath); });
    return found;
}

std::filesystem::path _resolve_sharpen_model_path(const std::filesystem::path& modelDir) {
    return _resolve_sharpen_model_path(modelDir, modelDir / "realesr-general-x4v3.onnx");
}

}  // namespace sharpener
