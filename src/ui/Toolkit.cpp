/*
 * Keeps the process-wide toolkit in one function-local static, which starts as a QtToolkit on
 * first use.
 */
#include "ui/Toolkit.h"

#include "ui/QtToolkit.h"

namespace sharpener {
namespace {
std::shared_ptr<Toolkit>& slot() {
    static std::shared_ptr<Toolkit> instance = std::make_shared<QtToolkit>();
    return instance;
}
}  // namespace

Toolkit& toolkit() { return *slot(); }
std::shared_ptr<Toolkit> currentToolkit() { return slot(); }
std::shared_ptr<Toolkit> setToolkit(std::shared_ptr<Toolkit> toolkit) {
    // This copy keeps the old toolkit alive once the slot is overwritten, so the caller can
    // restore it.
    std::shared_ptr<Toolkit> previous = slot();
    if (toolkit) slot() = std::move(toolkit);
    return previous;
}

}  // namespace sharpener
