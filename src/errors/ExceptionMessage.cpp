/*
 * Rethrows the stored exception so that the catch clauses can tell its type, then returns text for
 * it.
 */
#include "errors/ExceptionMessage.h"

namespace sharpener {

std::string exceptionMessage(std::exception_ptr error, const std::string& fallback) {
    if (!error) return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace sharpener
