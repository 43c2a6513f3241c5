/*
 * Copies the text into a new string and gives each bare LF a CR.
 */
#include "base/LineEndings.h"

namespace sharpener {

std::string withCrLf(std::string_view text) {
    std::string out;
    // Room for one added CR per 32 bytes; a text with shorter lines still fits, by reallocation.
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace sharpener
