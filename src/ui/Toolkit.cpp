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
void setToolkit(std::shared_ptr<Toolkit> toolkit) {
    if (toolkit) slot() = std::move(toolkit);
}

}  // namespace sharpener
