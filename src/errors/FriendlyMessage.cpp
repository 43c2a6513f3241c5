/*
 * Decides whether an error box shows a friendly text in place of its technical message. A memory
 * pattern, a trace marker or a failure title each suffices; the technical message then goes to the
 * last-error file, and the friendly body names that file.
 */
#include "errors/FriendlyMessage.h"

#include <QWidget>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "errors/ErrorTexts.h"
#include "errors/LastErrorFile.h"
#include "errors/MemoryPattern.h"
#include "i18n/LanguageCatalogs.h"
#include "i18n/Placeholders.h"

namespace sharpener {

bool _krv_title_is_failure(std::string_view title) {
    return withFallback("recognising a failure title", false, [&] {
        // Keeps an empty title from matching a catalog entry whose text is empty.
        if (title.empty()) return false;
        for (auto key : KRV_ALWAYS_FRIENDLY_TITLES) {
            if (title == key) return true;
        }
        // Callers usually pass the title already translated, in whatever language is current.
        for (const auto& [code, catalog] : LANGUAGE_CATALOGS) {
            for (auto key : KRV_ALWAYS_FRIENDLY_TITLES) {
                const std::string* text = catalog.find(key);
                if (text != nullptr && *text == title) return true;
            }
        }
        return false;
    });
}

std::optional<std::string> _krv_friendly_message(QWidget* parent, std::string_view title_key,
                                                 std::string_view message) {
    return withFallback("the friendly error text", std::nullopt, [&]() -> std::optional<std::string> {
        // Memory is tested apart from the trace, because a trace that mentions a memory error
        // should get the memory text, not the generic one.
        const bool memory = matchesMemoryPattern(message);
        const bool trace = message.find(KRV_TRACE_MARKER) != std::string_view::npos;
        if (!memory && !trace && !_krv_title_is_failure(title_key)) return std::nullopt;

        const KrvErrorTexts& texts = _krv_error_texts(parent);
        std::string body(memory ? texts.memory : texts.generic);
        // Without a written file the body stands alone, so the user is never pointed to a path
        // that was not produced.
        if (const auto path = _krv_write_last_error(title_key, message)) {
            body += "\n\n";
            body += fill_placeholders(texts.details, {{"path", utf8FromPath(*path)}});
        }
        return body;
    });
}

}  // namespace sharpener
