// The header band: logo, title, flag bar and help button.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "editor/DarkTheme.h"
#include "editor/GridPlacement.h"
#include "editor/HeaderFrame.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/PictureFile.h"
#include "editor/ThemedWidgets.h"
#include "i18n/RequiredLanguageKeys.h"

namespace sharpener {

namespace {
constexpr int kHeaderHeight = 62;
constexpr QSize kLogoSize(195, 57);
}  // namespace

std::optional<QImage> ObjectRemoverPanel::_load_header_logo() {
    return withFallback("finding the logo", std::nullopt,
                        [&] { return readRgbaPicture(_program_folder() / std::string(KRV_LOGO_FILE)); });
}

// Reads _logo_image, so the logo must be loaded before this is called. An empty title setting
// falls back to app_title.
std::string ObjectRemoverPanel::_header_title_text() {
    if (!_logo_image) return app_title;
    // The logo carries the name, so only the title stands beside it.
    std::string title = _language_setting(KRV_APP_TITLE_KEY, "");
    return title.empty() ? app_title : title;
}

void ObjectRemoverPanel::_build_main_header() {
    QWidget* root = _root_window();
    // Relies on the root already having a grid layout, which _build_object_remover_workspace
    // ensures before it calls this method.
    auto* rootGrid = qobject_cast<QGridLayout*>(root->layout());

    header = new HeaderFrame(root);
    header->setObjectName("header");
    header->setStyleSheet(frameStyle("header", theme::SURFACE));
    header->setFixedHeight(kHeaderHeight);
    // Row 0 across both columns, so the band spans the full width above the row that the workspace
    // lets stretch.
    rootGrid->addWidget(header, 0, 0, 1, 2);
    QGridLayout* grid = plainGrid(header);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 1);

    // Loaded before the title is made, because the title's text, column and padding all depend on
    // whether there is a logo.
    _logo_image = _load_header_logo();
    if (_logo_image) {
        logo_label = new QLabel(header);
        logo_label->setFixedSize(kLogoSize);
        logo_label->setPixmap(QPixmap::fromImage(
            _logo_image->scaled(kLogoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        logo_label->setStyleSheet("QLabel { background: transparent; }");
        // The height just fits: 57 for the logo plus 2 above and 2 below is 61 of the band's 62
        // pixels.
        placeInGrid(grid, logo_label, 0, 0, padding(22, 8, 2, 2), Sticky::West);
    }

    app_name_label = makeLabel(header, _header_title_text(), theme::BRIGHT_TEXT, themeFont(22, true));
    // Without a logo the title moves into column 0 and takes over the 22 pixel left margin that
    // the logo would have had.
    placeInGrid(grid, app_name_label, 0, _logo_image ? 1 : 0,
                _logo_image ? padding(0, 12, 17, 17) : padding(22, 12, 17, 17), Sticky::West);
    if (!_logo_image) grid->setColumnStretch(0, 1);

    top_actions = makeTransparentFrame(header, "top_actions");
    auto* row = new QHBoxLayout(top_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    main_language_bar = _build_language_flag_bar(top_actions);
    auto* barCell = new QHBoxLayout;
    barCell->setContentsMargins(0, 0, 8, 0);
    barCell->addWidget(main_language_bar, 0, Qt::AlignRight | Qt::AlignVCenter);
    row->addLayout(barCell);
    help_button = makeButton(top_actions, _tr("help"), 30, "#54b948", "#449c3a", themeFont(13, true), 7);
    help_button->setFixedSize(72, 30);
    onClick(help_button, [this] { open_help_page(); });
    row->addWidget(help_button, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Pinned last, when the flags and the help button are inside, since pinning sizes the frame at
    // once. It floats above the grid, which reserves no room for it; its right edge ends 28 pixels
    // before the header's.
    header->pinTopRight(top_actions, 28, 5);
}

}  // namespace sharpener
