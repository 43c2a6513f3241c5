#pragma once
#include <array>
#include <string_view>
#include <utility>

class QObject;

namespace sharpener {

// Built in rather than read from the language file, so they work even when that file is broken.
struct KrvErrorTexts {
    std::string_view memory;       // body for memory failures
    std::string_view generic;      // body for every other failure
    std::string_view details;      // points to the last-error file; "{path}"
    std::string_view large_title;  // large-image question
    std::string_view large_text;   // "{mp}", "{w}", "{h}"
};

extern const std::array<std::pair<std::string_view, KrvErrorTexts>, 5> KRV_ERROR_TEXTS;

// The entry of a language code (upper-cased first); the "EN" entry for any other code.
const KrvErrorTexts& errorTextsFor(std::string_view language_code);

// The texts in the language of the application that parent belongs to, else in the saved or
// detected language. Never fails.
const KrvErrorTexts& _krv_error_texts(const QObject* parent = nullptr);

}  // namespace sharpener
