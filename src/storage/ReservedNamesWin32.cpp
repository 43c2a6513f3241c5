#include <algorithm>
#include <array>
#include <cwctype>
#include <string>

#include "storage/ReservedNames.h"

namespace sharpener {

bool isReservedDeviceName(const std::filesystem::path& file) {
    std::wstring name = file.filename().native();
    // The device answers to its name before the first dot, trailing spaces and a colon ignored.
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
    static constexpr std::array<const wchar_t*, 4> kPlain{L"CON", L"PRN", L"AUX", L"NUL"};
    if (std::find_if(kPlain.begin(), kPlain.end(), [&](const wchar_t* n) { return name == n; }) !=
        kPlain.end())
        return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'1' &&
           name[3] <= L'9';
}

}  // namespace sharpener
