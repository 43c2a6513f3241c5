#include "errors/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace sharpener {
namespace {

std::string demangle(const char* name) {
    if (name == nullptr) return {};
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// backtrace_symbols gives "module(symbol+0x1f) [0xaddr]"; only the symbol needs demangling.
std::string readableFrame(const char* raw) {
    std::string text(raw);
    const auto open = text.find('(');
    const auto plus = text.find('+', open == std::string::npos ? 0 : open);
    const auto close = text.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return text;
    const std::string module = text.substr(0, open);
    if (plus != std::string::npos && plus > open + 1 && plus < close) {
        const std::string symbol = text.substr(open + 1, plus - open - 1);
        return demangle(symbol.c_str()) + " in " + module;
    }
    return module + " " + text.substr(open, close - open + 1);
}

}  // namespace

std::vector<std::string> captureCallChain(int skipFrames) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> chain;
    if (count <= 0) return chain;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    if (!symbols) return chain;
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    for (int i = count - 1; i >= first; --i) chain.push_back(readableFrame(symbols.get()[i]));
    return chain;
}

std::string describeException(std::exception_ptr error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return (type != nullptr ? demangle(type->name()) : std::string("unknown")) + ": unknown error";
    }
}

std::string formatStackTrace(std::exception_ptr error) {
    std::string text(STACK_TRACE_HEADER);
    text += '\n';
    for (const std::string& frame : captureCallChain(1)) text += "  " + frame + '\n';
    text += describeException(error);
    text += '\n';
    return text;
}

}  // namespace sharpener
