#include "i18n/LanguageFileJson.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sharpener {

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(std::uint32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// A strict single-pass reader. Every member returns false on the first syntax error; the
// recursion is bounded by kLanguageFileMaxDepth, so no input can exhaust the stack. A value
// nested deeper is still checked, with a stack of its own, and only that value is dropped.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<LanguageCatalogs> document() {
        LanguageCatalogs catalogs = emptyLanguageCatalogs();
        bool languagesIsObject = true;  // an absent member counts as an empty object
        space();
        if (!take('{')) return std::nullopt;
        const bool ok = members([&](std::string key) {
            if (key != "languages") return value(1, nullptr);
            // A repeated member keeps its last value.
            catalogs = emptyLanguageCatalogs();
            languagesIsObject = peek('{');
            return languagesIsObject ? languages(catalogs) : value(1, nullptr);
        });
        space();
        if (!ok || pos_ != text_.size() || !languagesIsObject) return std::nullopt;
        return catalogs;
    }

private:
    bool languages(LanguageCatalogs& catalogs) {
        take('{');
        return members([&](std::string code) {
            Catalog* slot = nullptr;
            for (auto& [known, catalog] : catalogs) {
                if (known == code) slot = &catalog;
            }
            if (slot == nullptr) return value(2, nullptr);
            *slot = Catalog{};  // a repeated code keeps its last value; one that is not an object is empty
            if (!peek('{')) return value(2, nullptr);
            take('{');
            return members([&](std::string key) {
                std::string text;
                tooDeep_ = false;
                const bool ok = peek('"') ? string(&text, nullptr) : value(3, &text);
                if (ok && !tooDeep_) slot->set(std::move(key), std::move(text));
                return ok;
            });
        });
    }

    // After the opening brace of an object of the fixed levels: its members up to the closing brace.
    template <typename OnMember>
    bool members(OnMember&& onMember) {
        space();
        if (take('}')) return true;
        while (true) {
            std::string key;
            space();
            if (!string(&key, nullptr)) return false;
            space();
            if (!take(':')) return false;
            space();
            if (!onMember(std::move(key))) return false;
            space();
            if (take(',')) continue;
            return take('}');
        }
    }

    // Any value inside a container at `depth`, checked; its text without white space is added
    // to `compact` when given.
    bool value(int depth, std::string* compact) {
        if (pos_ >= text_.size()) return false;
        switch (text_[pos_]) {
            case '"':
                return string(nullptr, compact);
            case '{':
            case '[':
                return container(depth + 1, compact);
            case 't':
                return word("true", compact);
            case 'f':
                return word("false", compact);
            case 'n':
                return word("null", compact);
            default:
                return number(compact);
        }
    }

    bool container(int depth, std::string* compact) {
        if (depth > kLanguageFileMaxDepth) {
            tooDeep_ = true;
            return skipNested();
        }
        const char open = text_[pos_++];
        const char close = open == '{' ? '}' : ']';
        if (compact) *compact += open;
        space();
        if (take(close)) {
            if (compact) *compact += close;
            return true;
        }
        while (true) {
            space();
            if (open == '{') {
                if (!string(nullptr, compact)) return false;
                space();
                if (!take(':')) return false;
                if (compact) *compact += ':';
                space();
            }
            if (!value(depth, compact)) return false;
            space();
            if (take(',')) {
                if (compact) *compact += ',';
                continue;
            }
            if (!take(close)) return false;
            if (compact) *compact += close;
            return true;
        }
    }

    // A container beyond the depth limit, checked without recursion and kept nowhere: the
    // closing bracket each open one expects is on a stack of its own.
    bool skipNested() {
        std::vector<char> closers;
        bool justOpened = false;
        const auto open = [&] {
            closers.push_back(text_[pos_++] == '{' ? '}' : ']');
            justOpened = true;
        };
        // After a value: a comma continues its container, brackets close as many as they end.
        const auto afterValue = [&]() -> int {
            while (!closers.empty()) {
                space();
                if (take(',')) return 1;
                if (!take(closers.back())) return -1;
                closers.pop_back();
            }
            return 0;
        };
        open();
        while (true) {
            space();
            if (justOpened && take(closers.back())) {
                closers.pop_back();
            } else {
                if (closers.back() == '}') {
                    if (!string(nullptr, nullptr)) return false;
                    space();
                    if (!take(':')) return false;
                    space();
                }
                justOpened = false;
                if (peek('{') || peek('[')) {
                    open();
                    continue;
                }
                if (!value(0, nullptr)) return false;
            }
            justOpened = false;
            const int next = afterValue();
            if (next <= 0) return next == 0;
        }
    }

    // A string: its decoded text to `decoded` and its source text to `raw`, each when given.
    bool string(std::string* decoded, std::string* raw) {
        const std::size_t start = pos_;
        if (!take('"')) return false;
        while (true) {
            if (pos_ >= text_.size()) return false;
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c < 0x20) return false;
            if (c != '\\') {
                const std::size_t run = pos_;
                while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
                       static_cast<unsigned char>(text_[pos_]) >= 0x20) {
                    ++pos_;
                }
                if (decoded) decoded->append(text_.substr(run, pos_ - run));
                continue;
            }
            if (!escape(decoded)) return false;
        }
        if (raw) raw->append(text_.substr(start, pos_ - start));
        return true;
    }

    bool escape(std::string* decoded) {
        ++pos_;  // the backslash
        if (pos_ >= text_.size()) return false;
        const char e = text_[pos_++];
        char plain = 0;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = e;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                return unicodeEscape(decoded);
            default:
                return false;
        }
        if (decoded) *decoded += plain;
        return true;
    }

    // After "\u". A surrogate without its partner is kept as U+FFFD instead of spoiling the file.
    bool unicodeEscape(std::string* decoded) {
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        if (isHighSurrogate(cp)) {
            std::uint32_t low = 0;
            const std::size_t afterHigh = pos_;
            if (text_.substr(pos_, 2) == "\\u") {
                pos_ += 2;
                if (!hex4(low)) return false;
            }
            if (isLowSurrogate(low)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                pos_ = afterHigh;  // the next escape is read on its own
                cp = kReplacementCharacter;
            }
        } else if (isLowSurrogate(cp)) {
            cp = kReplacementCharacter;
        }
        if (decoded) appendUtf8(*decoded, cp);
        return true;
    }

    bool hex4(std::uint32_t& cp) {
        if (text_.size() - pos_ < 4) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            std::uint32_t digit = 0;
            if (h >= '0' && h <= '9') {
                digit = static_cast<std::uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                digit = static_cast<std::uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                digit = static_cast<std::uint32_t>(h - 'A' + 10);
            } else {
                return false;
            }
            cp = cp * 16 + digit;
        }
        return true;
    }

    // Kept as written: no conversion, so no overflow and no lost digits.
    bool number(std::string* compact) {
        const std::size_t start = pos_;
        take('-');
        if (!take('0')) {
            if (!peekDigit() || text_[pos_] == '0') return false;
            digits();
        }
        if (take('.')) {
            if (!peekDigit()) return false;
            digits();
        }
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!peekDigit()) return false;
            digits();
        }
        if (compact) compact->append(text_.substr(start, pos_ - start));
        return true;
    }

    bool word(std::string_view literal, std::string* compact) {
        if (text_.substr(pos_, literal.size()) != literal) return false;
        pos_ += literal.size();
        if (compact) compact->append(literal);
        return true;
    }

    void digits() {
        while (peekDigit()) ++pos_;
    }
    bool peekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    void space() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool tooDeep_ = false;  // the value being read went beyond the depth limit
};

}  // namespace

std::optional<LanguageCatalogs> parseLanguageFile(std::string_view text) { return Reader(text).document(); }

}  // namespace sharpener
