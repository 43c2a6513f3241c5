/*
 * Parses the program's arguments leniently: unknown options and bare words are skipped, while a
 * wrong use of a known option is an error. One loop matches each long option against a table,
 * takes its value from behind "=" or from the next argument, and stores it according to the
 * option's kind. Helpers report misuse by throwing, and the parser turns that into exit status 2
 * with a usage text. Parsed options reach the result only when the loop ends without an error or a
 * help request.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>

#include "storage/StorageConstants.h"

namespace sharpener {
namespace {

// Decides how the parser treats a match: Help ends the scan, Flag refuses a value, and the other
// three require one.
enum class Kind { Help, Flag, Integer, Choice, Text };

struct OptionSpec {
    const char* name;
    Kind kind;
    const char* metavar;
};

// Names carry their dashes because they are compared with the argument as typed. The table order
// is also the order of names in the ambiguity message. The usage line, the help text and the
// language error repeat these entries by hand, so they must change together.
const OptionSpec kOptions[] = {
    {"--help", Kind::Help, ""},
    {"--integrated", Kind::Flag, ""},
    {"--owner-hwnd", Kind::Integer, "OWNER_HWND"},
    {"--language", Kind::Choice, "{DE,EN,ES,FR,IT}"},
    {"--input", Kind::Text, "INPUT"},
    {"--output", Kind::Text, "OUTPUT"},
};

// Thrown by matchLong and the parse loop and caught inside _parse_command_line, so it never
// reaches the caller.
struct UsageError {
    std::string message;
};

// Accepts "-5" and "-.5", but not "-1.2.3", whose second dot fails the digit test. This lets
// "--owner-hwnd -5" take -5 as its value.
bool looksLikeNegativeNumber(const std::string& s) {
    if (s.size() < 2 || s[0] != '-') return false;
    bool dot = false;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '.' && !dot) {
            dot = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// A value candidate that looks like an option is not taken as a value.
bool looksLikeOption(const std::string& s) {
    // A lone "-" and an empty string count as values.
    return s.size() > 1 && s[0] == '-' && !looksLikeNegativeNumber(s);
}

std::string trim(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Decimal integer as a Python int() accepts it: blanks around, a sign, underscores between digits.
std::optional<long long> parseDecimal(const std::string& raw) {
    std::string s = trim(raw);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Blank text or a sign with nothing after it is no number.
    if (i >= s.size()) return std::nullopt;
    long long value = 0;
    bool lastWasDigit = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '_') {
            // An underscore needs a digit before it and a character after it, so "1_000" passes
            // while "_1", "1__0" and "1_" are refused.
            if (!lastWasDigit || i + 1 >= s.size()) return std::nullopt;
            lastWasDigit = false;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // The limit is tested before multiplying, since signed overflow is undefined. With
        // 922337203685477580 so far, a 7 still fits exactly, while an 8 saturates.
        int digit = c - '0';
        // Handles beyond 64 bits saturate; no window has such a handle.
        if (value > (std::numeric_limits<long long>::max() - digit) / 10)
            value = std::numeric_limits<long long>::max();
        else
            value = value * 10 + digit;
        lastWasDigit = true;
    }
    if (!lastWasDigit) return std::nullopt;
    // The magnitude is at most the largest long long, so negating it cannot overflow.
    return negative ? -value : value;
}

// Resolves a typed name to its table entry, allowing any unambiguous prefix: "--int" gives
// --integrated, while "--in" also fits --input and throws. An exact name wins at once. Returns
// null when nothing matches.
const OptionSpec* matchLong(const std::string& typed) {
    std::vector<const OptionSpec*> hits;
    for (const auto& spec : kOptions) {
        std::string name = spec.name;
        if (name == typed) return &spec;
        if (name.compare(0, typed.size(), typed) == 0) hits.push_back(&spec);
    }
    if (hits.size() == 1) return hits.front();
    if (hits.size() > 1) {
        std::string names;
        for (size_t i = 0; i < hits.size(); ++i) names += (i ? ", " : "") + std::string(hits[i]->name);
        throw UsageError{"ambiguous option: " + typed + " could match " + names};
    }
    return nullptr;
}

}  // namespace

std::string commandLineUsage(const std::string& programName) {
    return "usage: " + programName +
           " [-h] [--integrated] [--owner-hwnd OWNER_HWND] [--language {DE,EN,ES,FR,IT}] "
           "[--input INPUT] [--output OUTPUT]\n";
}

CommandLineResult _parse_command_line(const std::vector<std::string>& arguments,
                                      const std::string& programName) {
    CommandLineOptions options;
    CommandLineResult result;
    try {
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& arg = arguments[i];
            if (arg == "--") break;  // everything after is positional, and positionals are ignored
            if (arg == "-h") {
                result.exitStatus = 0;
                result.standardOutput = "help";
                break;
            }
            if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) continue;  // bare or unknown short

            // Only the first "=" splits, so "--output=a=b" yields "a=b". "--input=" yields an
            // empty value and does not consume the next argument.
            std::string typed = arg;
            std::optional<std::string> joined;
            if (auto eq = arg.find('='); eq != std::string::npos) {
                typed = arg.substr(0, eq);
                joined = arg.substr(eq + 1);
            }
            const OptionSpec* spec = matchLong(typed);
            if (!spec) continue;  // unknown options are ignored
            const std::string name = spec->name;

            if (spec->kind == Kind::Help) {
                // A marker that is replaced by the full text after the loop. Stopping here means
                // later mistakes go unreported, whereas an earlier one has already thrown.
                result.standardOutput = "help";
                break;
            }
            if (spec->kind == Kind::Flag) {
                if (joined)
                    throw UsageError{"argument " + name + ": ignored explicit argument '" + *joined + "'"};
                options.integrated = true;
                continue;
            }
            std::string value;
            if (joined) {
                value = *joined;
            } else if (i + 1 < arguments.size() && !looksLikeOption(arguments[i + 1]) &&
                       arguments[i + 1] != "--") {
                // Advancing the index keeps the value from being examined as an argument itself.
                value = arguments[++i];
            } else {
                throw UsageError{"argument " + name + ": expected one argument"};
            }
            switch (spec->kind) {
                case Kind::Integer: {
                    auto number = parseDecimal(value);
                    if (!number)
                        throw UsageError{"argument " + name + ": invalid int value: '" + value + "'"};
                    options.owner_hwnd = *number;
                    break;
                }
                case Kind::Choice: {
                    if (!isSupportedLanguage(value))
                        throw UsageError{"argument " + name + ": invalid choice: '" + value +
                                         "' (choose from 'DE', 'EN', 'ES', 'FR', 'IT')"};
                    options.language = value;
                    break;
                }
                // Only Text options get here, and every one except --input is written to
                // output_path, so another Text option needs its own branch. A repeated option
                // overwrites the earlier value.
                default:
                    (name == "--input" ? options.input_path : options.output_path) = value;
            }
        }
    } catch (const UsageError& error) {
        result.exitStatus = 2;
        result.standardError =
            commandLineUsage(programName) + programName + ": error: " + error.message + "\n";
        return result;
    }
    if (result.standardOutput == "help") {
        std::ostringstream help;
        help << commandLineUsage(programName) << "\n"
             << "Sharpens one photo with an AI model and saves the result as PNG, JPEG or WebP.\n\n"
             << "options:\n"
             << "  -h, --help            show this help message and exit\n"
             << "  --integrated          run as a tool of a host application\n"
             << "  --owner-hwnd OWNER_HWND\n"
             << "                        window handle of the host (decimal)\n"
             << "  --language {DE,EN,ES,FR,IT}\n"
             << "                        user interface language for this run\n"
             << "  --input INPUT         image to open once the window is shown\n"
             << "  --output OUTPUT       file the integrated-mode save writes (PNG)\n";
        result.standardOutput = help.str();
        result.exitStatus = 0;
        return result;
    }
    result.options = options;
    return result;
}

}  // namespace sharpener
