/*
 * Builds the pattern browser window and a patternEditorController, and hands that controller the
 * window, the editor window, its view and the grid. The buttons send add, edit and delete to the
 * controller. synchronize then rereads the current pattern folder, enables the buttons by whether
 * a folder and a selected pattern exist, reloads the grid and scrolls the current tile into view.
 * It runs at construction, on each show, on tile clicks, on editor-sheet changes and after a
 * delete.
 */
#include "PatternBrowserWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "PatternEditorView.h"
#include "PatternEditorWindow.h"
#include "ThumbnailGridView.h"
#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/thumbnailBrowser.h"
#include "objects/Pattern.h"
#include "objects/patternThumbInterface.h"
#include "patternEditorController.h"

namespace {

// Room for this many rows of tiles before the grid scrolls.
constexpr int kVisibleRows = 4;

// This is null when there is no core; synchronize shows that as "No pattern folder" and disables
// every button.
std::shared_ptr<osk::Folder<osk::Pattern>> currentFolder() {
    return osk::atelierGlobal ? osk::atelierGlobal->patternFolders().currentFolder() : nullptr;
}

}  // namespace

PatternBrowserWindow::PatternBrowserWindow(Prompts& prompts, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Patterns"));

    controller_ = new patternEditorController(prompts, this);
    folderName_ = new QLabel;
    QFont bold = folderName_->font();
    bold.setBold(true);
    folderName_->setFont(bold);
    auto* hint = new QLabel(QStringLiteral("The Pattern tool stamps the selected pattern."));
    hint->setWordWrap(true);

    grid_ = new ThumbnailGridView(ThumbnailGridView::Patterns);
    scrollArea_ = new QScrollArea;
    scrollArea_->setWidget(grid_);
    scrollArea_->setBackgroundRole(QPalette::Base);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int frame = 2 * scrollArea_->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    using Grid = osk::Atelier::PatternBrowser;
    scrollArea_->setFixedWidth(Grid::canvasWidth() + scrollBar + frame);
    // The width is fixed to one grid canvas plus the vertical bar and the frame. Only a minimum
    // height is set, so extra window height goes to the grid through its stretch factor of 1.
    scrollArea_->setMinimumHeight(Grid::canvasHeight(kVisibleRows) + frame);

    add_ = new QPushButton(QStringLiteral("Add"));
    add_->setToolTip(QStringLiteral("Draw a new Pattern"));
    edit_ = new QPushButton(QStringLiteral("Edit"));
    edit_->setToolTip(QStringLiteral("Change the selected Pattern"));
    delete_ = new QPushButton(QStringLiteral("Delete"));
    delete_->setToolTip(QStringLiteral("Delete the selected Pattern"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(edit_);
    buttons->addStretch();
    buttons->addWidget(delete_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderName_);
    layout->addWidget(hint);
    layout->addWidget(scrollArea_, 1);
    layout->addLayout(buttons);

    // The editor must exist before the controller is given its window and its view.
    editor_ = new PatternEditorWindow(*controller_, this);
    controller_->patternBrowserWindow = this;
    controller_->patternEditorWindow = editor_;
    controller_->patternEditorView = editor_->view();
    controller_->patternTHumbBrowserView = grid_;

    connect(add_, &QPushButton::clicked, controller_, &patternEditorController::addNewPatternClicked);
    connect(edit_, &QPushButton::clicked, controller_, &patternEditorController::EditSelectedPatternClicked);
    connect(delete_, &QPushButton::clicked, controller_, &patternEditorController::removeSelectedPatternClicked);
    connect(grid_, &ThumbnailGridView::tileClicked, this, &PatternBrowserWindow::synchronize);
    // The grid is rebuilt after the editor closes and after a deletion.
    connect(controller_, &patternEditorController::editorSheetChanged, this, &PatternBrowserWindow::synchronize);
    // This is connected after the controller's delete slot, and Qt calls slots in connection
    // order, so the grid is reread after the removal.
    connect(delete_, &QPushButton::clicked, this, &PatternBrowserWindow::synchronize);
    synchronize();
}

void PatternBrowserWindow::synchronize() {
    const auto folder = currentFolder();
    folderName_->setText(folder ? QString::fromStdString(folder->name) : QStringLiteral("No pattern folder"));
    // Edit and Delete need a selected pattern, while Add needs only a folder.
    const bool selected = folder && folder->current();
    add_->setEnabled(static_cast<bool>(folder));
    edit_->setEnabled(selected);
    delete_->setEnabled(selected);
    grid_->reload();
    // A pattern just saved is the last one: bring it into view.
    const QRect tile = folder ? grid_->tileRect(folder->currentIndex) : QRect();
    // The y margin is half the tile plus 4 pixels, so the whole tile shows with a small gap. A
    // tile 60 pixels high gets a margin of 34 around its centre.
    if (!tile.isEmpty()) scrollArea_->ensureVisible(tile.center().x(), tile.center().y(), 0, tile.height() / 2 + 4);
}

void PatternBrowserWindow::forgetCore() { controller_->forgetEditor(); }

void PatternBrowserWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rereading on show picks up changes made while the window was hidden.
    synchronize();
}
