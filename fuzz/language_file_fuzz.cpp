// libFuzzer harness: any bytes as the language file. Loading never fails and never crashes;
// the catalogs it gives are always the five supported codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "i18n/LanguageCatalogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sharpener::LanguageCatalogs catalogs =
        sharpener::languageCatalogsFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (catalogs.size() != 5) std::abort();
    return 0;
}
