#include <system_error>

#include "storage/FolderListing.h"

namespace sharpener {

// Lists a folder through directory_iterator, whose error code also ends the loop; a listing that
// breaks off midway throws instead of returning a part.
std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        entries.push_back({it->path(), it->is_regular_file(typeError)});
    }
    if (ec) throw std::system_error(ec);
    return entries;
}

}  // namespace sharpener
