/*
 * Turns an error code into a phrase for the user: the code is reduced to its portable condition,
 * the tests run from top to bottom, and the first match decides.
 */
#include "storage/FileErrorText.h"

namespace sharpener {

std::string fileErrorText(const std::error_code& error) {
    // The portable conditions; Windows' own codes map onto them through the system category.
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::read_only_file_system)
        return "the disk is read-only (a locked memory card or a read-only drive)";
    // EACCES and EPERM are separate conditions, so both are tested to reach one text.
    if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
        return "permission denied: your user account may not use this file or folder";
    if (condition == std::errc::no_space_on_device) return "the disk is full";
    if (condition == std::errc::filename_too_long) return "the name or path is too long for the file system";
    if (condition == std::errc::too_many_symbolic_link_levels)
        return "its symbolic links lead round in a circle";
    if (condition == std::errc::no_such_file_or_directory) return "not found";
    if (condition == std::errc::not_a_directory) return "a part of the path is a file, not a folder";
    // A code without a phrase above, zero included, ends here.
    return error.message();
}

}  // namespace sharpener
