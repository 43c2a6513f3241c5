#pragma once
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace sharpener {

// What the browser is asked to open, and the text an error box shows for it.
struct HelpTarget {
    std::string address;
    std::string shown;
};

// The help target of a language, or of "EN" when the language has none, without surrounding
// white space.
std::string _help_target_text(const std::string& language);

// A web address stays as it is; a file path is taken relative to the program folder, made absolute
// with links resolved and turned into its file URI. Throws std::runtime_error when the file is not
// there.
HelpTarget _resolve_help_target(const std::string& target, const std::filesystem::path& program_folder);

using TextLookup = std::function<std::string(const std::string& key)>;

// The help button: opens the page of the language through the browser launcher; every failure is
// an error box through the toolkit, with parent as its parent.
void _open_help_page(QWidget* parent, const std::string& language, const TextLookup& tr,
                     const std::filesystem::path& program_folder);

}  // namespace sharpener
