// The row of flag buttons that switches the interface language.
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "base/BestEffort.h"
#include "editor/DarkTheme.h"
#include "editor/GridPlacement.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PictureFile.h"
#include "editor/ThemedWidgets.h"
#include "storage/StorageConstants.h"

namespace sharpener {

namespace {
constexpr QSize kFlagButtonSize(44, 30);
constexpr QSize kFlagPictureSize(42, 28);
}  // namespace

LanguageFlagImages ObjectRemoverPanel::_load_language_flag_images() {
    LanguageFlagImages images;
    for (std::string_view code : SUPPORTED_LANGUAGES) {
        std::optional<QImage> picture;
        // One unreadable flag only turns its own button into text.
        bestEffort([&] {
            // The assignment happens only when reading succeeds; otherwise picture keeps its empty
            // state and the loop goes on with the next language.
            picture =
                readRgbaPicture(_program_folder() / std::string(languageTableEntry(KRV_FLAG_FILES, code)));
        });
        // An entry is stored even without a picture, so each supported code is present in the map.
        images.emplace(std::string(code), std::move(picture));
    }
    return images;
}

QWidget* ObjectRemoverPanel::_build_language_flag_bar(QWidget* parent) {
    QWidget* bar = makeTransparentFrame(parent, "language_bar");
    QGridLayout* grid = plainGrid(bar);
    LanguageButtonGroup group;
    int column = 0;
    for (std::string_view view : SUPPORTED_LANGUAGES) {
        const std::string code(view);
        auto* button = new QPushButton(bar);
        button->setFixedSize(kFlagButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFont(themeFont(11, true));
        // A code absent from the map and a code with an empty picture end the same way, as a
        // button showing the language code.
        const auto flag = _language_flag_images.find(code);
        if (flag != _language_flag_images.end() && flag->second) {
            // The aspect ratio is ignored so that flags of different proportions all fill 42 x 28,
            // which leaves 2 pixels of the 44 x 30 button in each direction.
            const QImage shown =
                flag->second->scaled(kFlagPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            button->setIcon(QIcon(QPixmap::fromImage(shown)));
            button->setIconSize(kFlagPictureSize);
        } else {
            button->setText(QString::fromStdString(code));
        }
        // The code is captured by value because the loop's string is gone by the time the button
        // is clicked.
        onClick(button, [this, code] { _select_language(code); });
        placeInGrid(grid, button, 0, column++, padding(1, 0), Sticky::East);
        group.emplace(code, button);
    }
    // The group has to be registered before the refresh, which styles only the buttons it finds in
    // _language_button_groups.
    _language_button_groups.push_back(std::move(group));
    _refresh_language_buttons();
    return bar;
}

void ObjectRemoverPanel::_refresh_language_buttons() {
    for (const LanguageButtonGroup& group : _language_button_groups) {
        for (const auto& [code, button] : group) {
            // The pointer turns null by itself when Qt destroys the button, so bars that no longer
            // exist are skipped here.
            if (!button) continue;
            // The text colour is the only mark of the current language.
            bestEffort([&] {
                button->setStyleSheet(flagButtonStyle(code == current_language ? theme::WHITE : "#d7deea"));
            });
        }
    }
    // A group is dropped once all its buttons are gone; one live button keeps the whole group,
    // null entries included.
    std::erase_if(_language_button_groups, [](const LanguageButtonGroup& group) {
        return std::none_of(group.begin(), group.end(),
                            [](const auto& entry) { return !entry.second.isNull(); });
    });
}

}  // namespace sharpener
