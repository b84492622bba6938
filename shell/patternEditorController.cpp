/*
 * Connects the pattern browser and editor windows to a DialogController held in the class-wide
 * slot DialogController::controller_. Adding or editing a pattern builds a new controller whose
 * callbacks come back here to open and close the editor sheet, show the canvas picture and
 * thumbnails, log captions, and ask yes/no questions through Prompts. Button slots act only while
 * the slot holds a controller. The slot is cleared at construction, at destruction, in
 * forgetEditor and before each new controller, so none outlives this object while its callbacks
 * capture this. Deleting keeps each folder at kFewestPatterns or more and then reloads the
 * browser.
 */
#include "patternEditorController.h"

#include <QDialog>
#include <QLoggingCategory>
#include <exception>

#include "PatternEditorView.h"
#include "ThumbnailGridView.h"
#include "Prompts.h"
#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/aeInterface.h"
#include "domain/patternEditorCtrl.h"
#include "imageConversion.h"
#include "objects/Pattern.h"

using osk::PatternEditor::DialogController;

// Off unless asked for (QT_LOGGING_RULES="corvina.patterneditor.debug=true").
Q_LOGGING_CATEGORY(patternEditorLog, "corvina.patterneditor", QtInfoMsg)

namespace {

// Both the core and the facade must exist before any pattern action runs.
bool coreAndFacade() { return osk::atelierGlobal && osk::atelierIntfGlobal; }

std::shared_ptr<osk::Folder<osk::Pattern>> currentFolder() {
    // Null without a core, so callers must test the result.
    return osk::atelierGlobal ? osk::atelierGlobal->patternFolders().currentFolder() : nullptr;
}

}  // namespace

patternEditorController::patternEditorController(Prompts& prompts, QObject* parent)
    : QObject(parent), prompts_(prompts) {
    // Starts with an empty slot, so editor() returns null until a pattern is added or edited.
    DialogController::controller_.reset();
}

patternEditorController::~patternEditorController() {
    // The editor calls back into this object.
    DialogController::controller_.reset();
}

// Whatever the class-wide slot holds, as a plain pointer; the slot keeps ownership.
DialogController* patternEditorController::editor() const { return DialogController::controller_.get(); }

bool patternEditorController::thumbHidden(int index) const {
    // A thumbnail is hidden when there is no editor or when the editor reports that frame
    // invisible; thumb1Hidden to thumb5Hidden pass 0 to 4.
    return !editor() || !editor()->isFrameVisible(static_cast<unsigned>(index));
}

bool patternEditorController::canAddVariant() const { return editor() && editor()->canAddVariant(); }

bool patternEditorController::canEraseVariant() const { return editor() && editor()->canEraseVariant(); }

void patternEditorController::clearThumbs() {
    m_thumbs.fill(QImage());
    emit thumbsChanged();
}

void patternEditorController::createOskController(const std::shared_ptr<osk::Pattern>& pattern) {
    // The old controller is released before the thumbnails are cleared and a new one built.
    DialogController::controller_.reset();
    clearThumbs();
    // The editor is given 5 thumbnails, a 300×300 canvas and 64×64 thumbnails, plus six callbacks
    // that all capture this.
    DialogController::controller_ = std::make_shared<DialogController>(
        pattern, kThumbCount, osk::Point<unsigned>(kCanvasSide, kCanvasSide),
        osk::Point<unsigned>(kThumbSide, kThumbSide), [this] { openEditorSheet(); }, [this] { closeEditorSheet(); },
        [this](const osk::ImageRGBA& picture) { updateMainScreen(picture); },
        [this](const osk::ImageRGBA& picture, unsigned index) { repaintThumb(picture, index); },
        [this](const std::string& caption) { updateVariantCaption(caption); },
        [this](const std::string& message, const std::string& question) {
            return showYesNoDialogWithMessage(message, question);
        });
    // The new controller changes which variants exist, so the hidden and add/erase flags are
    // refreshed.
    emit variantsChanged();
}

void patternEditorController::forgetEditor() {
    // The window is hidden rather than closed through closeEditorSheet, which would also reload
    // the browser from the core that is going away.
    if (patternEditorWindow && patternEditorWindow->isVisible()) {
        patternEditorWindow->hide();
        emit editorSheetChanged(false);
    }
    DialogController::controller_.reset();
    clearThumbs();
    emit variantsChanged();
}

void patternEditorController::addNewPatternClicked() {
    if (!coreAndFacade()) return;
    auto pattern = std::make_shared<osk::Pattern>();
    // A new pattern starts with a single empty frame.
    pattern->add(osk::Pattern::Frame());
    createOskController(pattern);
    editor()->openSelected();
}

void patternEditorController::EditSelectedPatternClicked() {
    if (!coreAndFacade() || !currentFolderHasPattern()) return;
    createOskController(currentFolder()->current());
    editor()->openSelected();
}

bool patternEditorController::currentFolderHasPattern() const {
    const auto folder = currentFolder();
    return folder && folder->current();
}

void patternEditorController::removeSelectedPatternClicked() {
    if (!coreAndFacade() || !currentFolderHasPattern()) return;
    // With two patterns left, deleting would leave one, so the user is told instead of asked.
    if (currentFolder()->elements.size() <= static_cast<size_t>(kFewestPatterns)) {
        // Asking first would promise a deletion that cannot happen.
        prompts_.inform(patternBrowserWindow, QMessageBox::Information,
                        QStringLiteral("The Pattern cannot be deleted"),
                        QStringLiteral("A pattern folder keeps at least two Patterns."), QStringLiteral("OK"));
        return;
    }
    alertDeletepatternEnded(alertDeletepattern());
}

bool patternEditorController::alertDeletepattern() {
    const Alert alert{QMessageBox::Warning,
                      QStringLiteral("Delete the selected Pattern?"),
                      QStringLiteral("Deleted Patterns cannot be restored."),
                      {{QStringLiteral("OK"), QMessageBox::AcceptRole},
                       {QStringLiteral("Cancel"), QMessageBox::RejectRole}}};
    // Index 0 is the first button, OK, which means yes.
    return prompts_.alert(patternBrowserWindow, alert) == 0;
}

void patternEditorController::alertDeletepatternEnded(bool confirmed) {
    // Being a public slot, this can be called without the alert, so every condition is checked
    // again, including the folder size.
    if (!confirmed || !coreAndFacade() || !currentFolderHasPattern()) return;
    const auto folder = currentFolder();
    if (folder->elements.size() <= static_cast<size_t>(kFewestPatterns)) return;
    try {
        // A throwing removal is reported in a warning, and the browser is reloaded in either case.
        folder->removeCurrent();
    } catch (const std::exception& error) {
        prompts_.inform(patternBrowserWindow, QMessageBox::Warning, QStringLiteral("The Pattern could not be deleted"),
                        QString::fromStdString(error.what()), QStringLiteral("OK"));
    }
    repaintThumbnails();
}

void patternEditorController::pencilClick() {
    if (editor()) editor()->toolSelected(osk::PatternEditor::Pencil);
}

void patternEditorController::arrowClick() {
    if (editor()) editor()->toolSelected(osk::PatternEditor::Arrow);
}

void patternEditorController::thumbClick(int index) {
    // A negative index is ignored; larger ones are left to the editor.
    if (editor() && index >= 0) editor()->setCurrentFrame(static_cast<unsigned>(index));
}

void patternEditorController::addFrameClick() {
    if (!editor()) return;
    // The variant count changes, so the hidden and add/erase flags are refreshed.
    editor()->addVariantClick();
    emit variantsChanged();
}

void patternEditorController::removeFrameClick() {
    if (!editor()) return;
    // Same refresh after erasing a variant.
    editor()->eraseVariantClick();
    emit variantsChanged();
}

void patternEditorController::closeWindowClick() {
    // With no editor there is nothing to save, so the sheet simply closes.
    if (!editor()) {
        closeEditorSheet();
        return;
    }
    // A new pattern without a stroke would not be stored: there is nothing to ask about.
    osk::Pattern& pattern = *editor()->pattern;
    if (pattern.id < 0 && pattern.empty()) pattern.modified = false;
    try {
        editor()->closeSelected();
    } catch (const std::exception& error) {
        // The editor stays open with the drawing, so nothing is lost.
        prompts_.inform(patternEditorWindow, QMessageBox::Warning, QStringLiteral("The Pattern could not be saved"),
                        QString::fromStdString(error.what()), QStringLiteral("OK"));
        return;
    }
    // Closing also reloads the browser, so a saved pattern shows up there.
    closeEditorSheet();
}

void patternEditorController::repaintThumbnails() {
    // The core's browser is reset first, then the view reloads from it.
    if (osk::atelierGlobal) osk::atelierGlobal->resetPatternBrowser();
    if (patternTHumbBrowserView) patternTHumbBrowserView->reload();
}

void patternEditorController::openEditorSheet() {
    if (!coreAndFacade()) return;
    // The variant flags are refreshed before the window appears, so it opens showing the right
    // thumbnails.
    emit variantsChanged();
    if (patternEditorWindow) patternEditorWindow->open();
    emit editorSheetChanged(true);
}

void patternEditorController::closeEditorSheet() {
    // done(Accepted) closes the dialog; the signal and the browser reload follow even without a
    // window.
    if (patternEditorWindow) patternEditorWindow->done(QDialog::Accepted);
    emit editorSheetChanged(false);
    repaintThumbnails();
}

void patternEditorController::updateMainScreen(const osk::ImageRGBA& picture) {
    // The editor's picture is top-down RGBA and is converted for the view; without a view it is
    // dropped.
    if (patternEditorView) patternEditorView->setPatternImage(createQImageFromTopDownImageRGBA(picture));
}

void patternEditorController::repaintThumb(const osk::ImageRGBA& picture, unsigned index) {
    // An index past the fifth thumbnail is ignored, so m_thumbs is never indexed out of range.
    if (index >= static_cast<unsigned>(kThumbCount)) return;
    m_thumbs[index] = createQImageFromTopDownImageRGBA(picture);
    emit thumbsChanged();
}

void patternEditorController::updateVariantCaption(const std::string& caption) {
    // The caption goes only to the debug log of this category.
    qCDebug(patternEditorLog).noquote() << QString::fromStdString(caption);
}

bool patternEditorController::showYesNoDialogWithMessage(const std::string& message, const std::string& question) {
    const Alert alert{QMessageBox::Question,
                      QString::fromStdString(question),
                      QString::fromStdString(message),
                      {{QStringLiteral("Yes"), QMessageBox::YesRole}, {QStringLiteral("No"), QMessageBox::NoRole}}};
    // Yes is the first button, so index 0 means yes.
    return prompts_.alert(patternEditorWindow, alert) == 0;
}
