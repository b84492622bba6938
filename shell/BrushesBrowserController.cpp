/*
 * Extends ChooserSheet for brushes. It adds Add and Remove buttons before Done, refreshes the
 * core's brush browser before showing, and scrolls to the current style's first brush. Changes to
 * the library go through atelierGlobal and then brushesChanged, which reloads and repaints the
 * grid. When the sheet finishes it posts StyleChanged through NotificationHub.
 */
#include "BrushesBrowserController.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardPaths>

#include "NotificationHub.h"
#include "Prompts.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "objects/style.h"

BrushesBrowserController::BrushesBrowserController(Prompts& prompts, QWidget* parent)
    : ChooserSheet(ThumbnailGridView::Brushes, QStringLiteral("Choose Brushes"), parent), prompts_(prompts) {
    grid()->setToolTip(QStringLiteral("Click a brush to paint with it alone; right-click to add or remove it"));
    add_ = new QPushButton(QStringLiteral("Add Brush…"));
    remove_ = new QPushButton(QStringLiteral("Remove Selected"));
    // Inserted at 0 and 1, so both buttons sit before the stretch and Done stays on the right.
    buttonRow()->insertWidget(0, add_);
    buttonRow()->insertWidget(1, remove_);
    connect(add_, &QPushButton::clicked, this, &BrushesBrowserController::addBrushClicked);
    connect(remove_, &QPushButton::clicked, this, &BrushesBrowserController::removeBrushClicked);
    connect(this, &QDialog::finished, this, &BrushesBrowserController::endBrushSheet);
}

void BrushesBrowserController::brushBtnClicked(QWidget* toolsWindow) {
    // Opens only when both the core and its interface exist, the same test coreAndFacade makes for
    // the other choosers.
    if (osk::atelierGlobal && osk::atelierIntfGlobal) open(toolsWindow);
}

void BrushesBrowserController::prepare() {
    // The selection shown is the current style's, which may have changed since.
    if (osk::atelierGlobal) osk::atelierGlobal->resetBrushesBrowser();
}

int BrushesBrowserController::selectedTile() const {
    const auto style = osk::atelierGlobal ? osk::atelierGlobal->currentStyle() : nullptr;
    if (!style) return -1;
    std::vector<osk::UniqueID> brushes;
    style->getBrushes(brushes);
    // -1 when there is no core, no style, no brush, or the first brush is not in the library.
    return brushes.empty() ? -1 : positionInLibrary(*osk::atelierGlobal->brushes(), brushes.front());
}

void BrushesBrowserController::endBrushSheet() {
    // Closing emits finished(), which comes back here.
    if (isVisible()) {
        accept();
        return;
    }
    NotificationHub::instance().post(Notification::StyleChanged, this);
}

void BrushesBrowserController::addBrushClicked() {
    // The Pictures folder is the starting place; the same string then holds the chosen file passed
    // to addBrushFromFile.
    QString path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (prompts_.chooseImageFile(this, path)) addBrushFromFile(path);
}

bool BrushesBrowserController::addBrushFromFile(const QString& path) {
    if (!osk::atelierGlobal) return false;
    // encodeName converts to the local file-system encoding that the core's std::string path
    // expects.
    if (!osk::atelierGlobal->add_brush(QFile::encodeName(path).toStdString())) {
        prompts_.inform(this, QMessageBox::Warning, QStringLiteral("The brush could not be added"),
                        QStringLiteral("\"%1\" could not be read as a picture.").arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("OK"));
        return false;
    }
    brushesChanged();
    return true;
}

void BrushesBrowserController::removeBrushClicked() {
    if (!osk::atelierGlobal) return;
    const int answer = prompts_.alert(
        this, Alert{QMessageBox::Warning, QStringLiteral("Remove the selected brushes?"),
                    QStringLiteral("Removed brushes cannot be restored."),
                    {{QStringLiteral("Remove"), QMessageBox::DestructiveRole},
                     {QStringLiteral("Cancel"), QMessageBox::RejectRole}}});
    // Answer 0 is the first button, Remove. Cancel, or an erase that reports failure, leaves the
    // grid untouched and shows nothing more.
    if (answer != 0 || !osk::atelierGlobal->erase_selected_brushes()) return;
    brushesChanged();
    prompts_.inform(this, QMessageBox::Information, QStringLiteral("Information"),
                    QStringLiteral("One or more Brushes has removed"), QStringLiteral("Ok"));
}

void BrushesBrowserController::brushesChanged() {
    // Needs atelierGlobal; both callers have checked it already.
    osk::atelierGlobal->resetBrushesBrowser();
    grid()->reload();
    // repaint draws immediately rather than waiting for a queued update.
    grid()->repaint();
}
