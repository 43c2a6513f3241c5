#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "base/PathText.h"
#include "errors/StackFrames.h"

namespace sharpener {

namespace {

std::string moduleName(HMODULE module) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return "??";
        if (length < name.size()) {
            name.resize(length);
            return utf8FromPath(std::filesystem::path(name));
        }
        name.resize(name.size() * 2);
    }
}

// The exported function that starts nearest below the offset, from the module's export table;
// empty when the module exports none (the executable exports its own functions on purpose).
std::string nearestExport(HMODULE module, std::uintptr_t offset) {
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return {};
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0) return {};
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const char* best = nullptr;
    DWORD bestStart = 0;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (ordinals[i] >= exports->NumberOfFunctions) continue;
        const DWORD start = functions[ordinals[i]];
        // An entry inside the export table forwards to another module: no code here.
        const bool forwarded =
            start >= directory.VirtualAddress && start < directory.VirtualAddress + directory.Size;
        if (forwarded || start > offset || start < bestStart) continue;
        best = reinterpret_cast<const char*>(base + names[i]);
        bestStart = start;
    }
    return best != nullptr ? demangle(best) : std::string();
}

}  // namespace

[[gnu::noinline]] int captureReturnAddresses(void** frames, int capacity, int skipFrames) noexcept {
    const ULONG first = 1 + static_cast<ULONG>(skipFrames > 0 ? skipFrames : 0);
    // Older systems take fewer than 63 frames in all, skipped ones included.
    const ULONG wanted = std::min<ULONG>(static_cast<ULONG>(capacity > 0 ? capacity : 0), 62 - first);
    return CaptureStackBackTrace(first, wanted, frames, nullptr);
}

// A return address points behind its call, possibly past the end of a function that ends in a
// call that does not return; one byte back lies inside the calling function.
std::string readableFrame(void* returnAddress) {
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    const std::uintptr_t inside = address > 0 ? address - 1 : address;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(inside), &module) ||
        module == nullptr) {
        std::ostringstream unknown;
        unknown << "?? [0x" << std::hex << address << "]";
        return unknown.str();
    }
    const std::uintptr_t offset = inside - reinterpret_cast<std::uintptr_t>(module);
    std::ostringstream text;
    const std::string function = nearestExport(module, offset);
    if (!function.empty()) text << function << " in ";
    text << moduleName(module) << "+0x" << std::hex << offset;
    return text.str();
}

}  // namespace sharpener
