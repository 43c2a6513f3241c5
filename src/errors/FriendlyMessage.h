#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace sharpener {

// Titles of the error boxes for callback errors and for a failed sharpening: their message is
// always replaced.
inline constexpr std::array<std::string_view, 2> KRV_ALWAYS_FRIENDLY_TITLES{"program_error_title",
                                                                            "processing_failed_title"};

// The header a message must contain to count as a stack trace.
inline constexpr std::string_view KRV_TRACE_MARKER = "Traceback (most recent call last)";

// Whether title is one of the always-friendly keys or that key's text in any catalog. Never throws.
bool _krv_title_is_failure(std::string_view title);

// The friendly text an error box shows instead of its message, or nothing when it keeps its own.
// title_key is the title as the caller passed it, message the box's translated message. Writes
// the last-error file when it replaces. Never throws.
std::optional<std::string> _krv_friendly_message(QWidget* parent, std::string_view title_key,
                                                 std::string_view message);

}  // namespace sharpener
