/*
 * Turns a requested path into the file that receives the data: links are followed first, then
 * classifyExisting() sets the kind or throws.
 */
#include "storage/SaveTarget.h"

#include <system_error>

#include "storage/AtomicFileSteps.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace {

// As many hops as the system itself follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

fs::path followLinks(const fs::path& target) {
    fs::path path = target;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        // A missing path is no link either, so a dangling link ends at its absent target.
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        if (hops == kMaxLinkHops)
            throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) throw std::system_error(ec);
        // A relative link counts from its own folder: "/a/link" to "b/c" gives "/a/b/c".
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

}  // namespace

SaveTarget resolveSaveTarget(const fs::path& target, DeviceTargets devices) {
    SaveTarget result;
    result.path = followLinks(target);
    atomic_file::classifyExisting(result, devices);
    return result;
}

}  // namespace sharpener
