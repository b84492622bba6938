/*
 * Provides a thumbnail grid in a scroll area with a Done row that subclasses may extend. open()
 * re-parents the sheet, calls the subclass's prepare hook, reloads and sizes the grid, shows it,
 * and scrolls to the subclass's selectedTile. TextureChooser and PatternChooser supply those two
 * hooks. positionInLibrary turns a UID into its grid position.
 */
#include "ChooserSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/aeInterface.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/style.h"

namespace {

// Tall grids scroll, so that the sheet fits a 768-pixel screen.
constexpr int kMaxGridHeight = 520;

bool coreAndFacade() { return osk::atelierGlobal && osk::atelierIntfGlobal; }

}  // namespace

ChooserSheet::ChooserSheet(ThumbnailGridView::Kind kind, const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    grid_ = new ThumbnailGridView(kind);
    scroll_ = new QScrollArea;
    scroll_->setWidget(grid_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Never scrolls sideways: open() fixes the width to the grid's own width.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    done_ = new QPushButton(QStringLiteral("Done"));
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);

    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    buttons_->addWidget(done_);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(scroll_, 1);
    layout->addLayout(buttons_);
}

void ChooserSheet::open(QWidget* over) {
    // Passing windowFlags keeps the sheet a dialog window; setParent without flags would turn it
    // into a child widget.
    if (over && over != parentWidget()) setParent(over, windowFlags());
    prepare();
    grid_->reload();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Grid width plus a vertical scroll bar plus both frames: a 600-pixel grid, 15-pixel bar and
    // 1-pixel frame give 617.
    scroll_->setFixedWidth(grid_->width() + scrollBar + 2 * scroll_->frameWidth());
    // Grids shorter than 520 pixels show whole; taller ones scroll.
    scroll_->setMinimumHeight(std::min(grid_->height(), kMaxGridHeight) + 2 * scroll_->frameWidth());
    scroll_->verticalScrollBar()->setValue(0);
    // Modal to the given window only, or to the whole application when there is none.
    setWindowModality(over ? Qt::WindowModal : Qt::ApplicationModal);
    QDialog::open();
    // Scrolled after the sheet is open; an empty rectangle (no selection) leaves it at the top.
    const QRect selected = grid_->tileRect(selectedTile());
    if (!selected.isEmpty())
        scroll_->ensureVisible(selected.center().x(), selected.center().y(), 0, selected.height() / 2 + 8);
}

int positionInLibrary(const osk::StockBitmaps& library, const osk::UniqueID& uid) {
    // Linear search that returns the first match; -1 when the UID is absent.
    for (int position = 0; position < library.count(); ++position)
        if (library.UidAt(position) == uid) return position;
    return -1;
}

TextureChooser::TextureChooser(QWidget* parent)
    : ChooserSheet(ThumbnailGridView::Textures, QStringLiteral("Choose a Texture"), parent) {}

void TextureChooser::prepare() {
    // Refreshes the core's texture browser only when both the core and its interface exist.
    if (coreAndFacade()) osk::atelierGlobal->resetTextureBrowser();
}

int TextureChooser::selectedTile() const {
    const auto style = osk::atelierGlobal ? osk::atelierGlobal->currentStyle() : nullptr;
    // The selection is the style's single texture UID, located in the texture library.
    return style ? positionInLibrary(*osk::atelierGlobal->textures(), style->settings.basic.textureUID) : -1;
}

PatternChooser::PatternChooser(QWidget* parent)
    : ChooserSheet(ThumbnailGridView::Patterns, QStringLiteral("Choose a Pattern"), parent) {}

void PatternChooser::prepare() {
    if (coreAndFacade()) osk::atelierGlobal->resetPatternBrowser();
}

int PatternChooser::selectedTile() const {
    if (!osk::atelierGlobal) return -1;
    try {
        // currentFolder throws runtime_error when there is no pattern folder; the sheet then opens
        // with no tile selected.
        return osk::atelierGlobal->patternFolders().currentFolder()->currentIndex;
    } catch (const std::runtime_error&) {
        return -1;  // no pattern folder
    }
}
