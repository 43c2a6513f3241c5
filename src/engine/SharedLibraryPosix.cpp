/*
 * Loads shared libraries through the dlopen family and hands out the raw handle.
 */
#include <dlfcn.h>

#include "base/PathText.h"
#include "engine/SharedLibrary.h"

namespace sharpener::shared_library {

std::filesystem::path fileName(std::string_view name, int version) {
    return "lib" + std::string(name) + ".so." + std::to_string(version);
}

void* open(const std::filesystem::path& file, std::string& reason) {
    // RTLD_NOW makes unresolved functions fail here, with a reason, instead of at their first
    // call. RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
    // later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        reason = text ? text : "cannot load " + utf8FromPath(file);
    }
    return handle;
}

void* symbol(void* handle, const char* name) { return dlsym(handle, name); }

void close(void* handle) { dlclose(handle); }

}  // namespace sharpener::shared_library
