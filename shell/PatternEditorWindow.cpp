/*
 * Builds the modal pattern-editor dialog and wires it to a patternEditorController, which holds
 * all editing state. Clicks on the tools, thumbnails and variant buttons go straight to controller
 * slots. The controller's thumbsChanged, variantsChanged and editorSheetChanged signals drive
 * showThumbs, showVariants and sheetChanged, which read thumbnails, visibility and permissions
 * back from it. The constructor runs the first two once itself so the window matches the
 * controller before any signal arrives. kThumbCount buttons are stored in thumbs_, which has five
 * slots, so kThumbCount must not exceed five.
 */
#include "PatternEditorWindow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "PatternEditorView.h"
#include "domain/patternEditorCtrl.h"
#include "objects/Pattern.h"
#include "patternEditorController.h"

namespace {

// Makes a checkable, text-only tool button; the shared minimum width of 72 keeps the Pencil and
// Arrow buttons equally wide.
QToolButton* toolButton(const QString& text, const QString& tip) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(72);
    return button;
}

}  // namespace

PatternEditorWindow::PatternEditorWindow(patternEditorController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle(QStringLiteral("Pattern Editor"));
    // Window-modal blocks only the parent window, which makes the dialog behave as a sheet over
    // it.
    setWindowModality(Qt::WindowModal);

    name_ = new QLabel;
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);

    view_ = new PatternEditorView;
    auto* viewFrame = new QFrame;
    viewFrame->setFrameShape(QFrame::StyledPanel);
    auto* viewLayout = new QVBoxLayout(viewFrame);
    viewLayout->setContentsMargins(1, 1, 1, 1);
    viewLayout->addWidget(view_);

    pencil_ = toolButton(QStringLiteral("Pencil"), QStringLiteral("Draw strokes"));
    arrow_ = toolButton(QStringLiteral("Arrow"), QStringLiteral("Drag the points of the strokes"));
    // A QButtonGroup is exclusive by default, so at most one of Pencil and Arrow is checked;
    // parenting it to the dialog ties its lifetime to the window.
    auto* tools = new QButtonGroup(this);
    tools->addButton(pencil_);
    tools->addButton(arrow_);
    auto* toolColumn = new QVBoxLayout;
    toolColumn->addWidget(new QLabel(QStringLiteral("Tool:")));
    toolColumn->addWidget(pencil_);
    toolColumn->addWidget(arrow_);
    toolColumn->addStretch();

    auto* thumbRow = new QHBoxLayout;
    thumbRow->setSpacing(6);
    // Each thumbnail button captures its own index i by value, so a click on the third button
    // calls thumbClick(2).
    for (int i = 0; i < patternEditorController::kThumbCount; ++i) {
        auto* thumb = new QToolButton;
        thumb->setIconSize(QSize(patternEditorController::kThumbSide, patternEditorController::kThumbSide));
        thumb->setToolTip(QStringLiteral("Variant %1").arg(i + 1));
        thumb->setAutoRaise(true);
        // The other thumbnails keep their places while variants come and go.
        QSizePolicy policy = thumb->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        thumb->setSizePolicy(policy);
        // Using controller_ as the connection context removes the connection if the controller
        // object is destroyed first.
        connect(thumb, &QToolButton::clicked, &controller_, [this, i] { controller_.thumbClick(i); });
        thumbs_[static_cast<size_t>(i)] = thumb;
        thumbRow->addWidget(thumb);
    }
    thumbRow->addStretch();
    addVariant_ = new QPushButton(QStringLiteral("Add Variant"));
    addVariant_->setToolTip(QStringLiteral("A new, empty drawing of this Pattern"));
    removeVariant_ = new QPushButton(QStringLiteral("Remove Variant"));
    removeVariant_->setToolTip(QStringLiteral("Remove the variant shown in the drawing area"));
    auto* variantButtons = new QHBoxLayout;
    variantButtons->addWidget(addVariant_);
    variantButtons->addWidget(removeVariant_);
    variantButtons->addStretch();

    close_ = new QPushButton(QStringLiteral("Close"));
    // Close is the default button so that Enter closes the dialog through the controller.
    close_->setDefault(true);
    // Without this, a focused Add or Remove Variant button would take Enter instead of Close.
    for (QPushButton* button : {addVariant_, removeVariant_}) button->setAutoDefault(false);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addWidget(name_, 0, 1);
    grid->addLayout(toolColumn, 1, 0);
    grid->addWidget(viewFrame, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Variants:")), 2, 1);
    grid->addLayout(thumbRow, 3, 1);
    grid->addLayout(variantButtons, 4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(closeRow);
    // SetFixedSize makes the dialog follow its layout's size hint, so it grows or shrinks when the
    // view takes on a picture of a different size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(pencil_, &QToolButton::clicked, &controller_, &patternEditorController::pencilClick);
    connect(arrow_, &QToolButton::clicked, &controller_, &patternEditorController::arrowClick);
    connect(addVariant_, &QPushButton::clicked, &controller_, &patternEditorController::addFrameClick);
    connect(removeVariant_, &QPushButton::clicked, &controller_, &patternEditorController::removeFrameClick);
    connect(close_, &QPushButton::clicked, &controller_, &patternEditorController::closeWindowClick);
    connect(&controller_, &patternEditorController::thumbsChanged, this, &PatternEditorWindow::showThumbs);
    connect(&controller_, &patternEditorController::variantsChanged, this, &PatternEditorWindow::showVariants);
    connect(&controller_, &patternEditorController::editorSheetChanged, this, &PatternEditorWindow::sheetChanged);
    showThumbs();
    showVariants();
}

// QDialog::reject is not called here, so Escape or the close box only closes the dialog if
// closeWindowClick does so.
void PatternEditorWindow::reject() { controller_.closeWindowClick(); }

void PatternEditorWindow::showThumbs() {
    // Every thumbnail is rebuilt from the controller's current image, converted to a pixmap icon.
    for (int i = 0; i < patternEditorController::kThumbCount; ++i)
        thumbs_[static_cast<size_t>(i)]->setIcon(QIcon(QPixmap::fromImage(controller_.thumb(i))));
}

void PatternEditorWindow::showVariants() {
    for (int i = 0; i < patternEditorController::kThumbCount; ++i)
        thumbs_[static_cast<size_t>(i)]->setHidden(controller_.thumbHidden(i));
    addVariant_->setEnabled(controller_.canAddVariant());
    removeVariant_->setEnabled(controller_.canEraseVariant());
}

void PatternEditorWindow::sheetChanged(bool open) {
    // Only the opening of an editor resets the window; a close notification changes nothing here.
    if (!open) return;
    // A new editor starts with the arrow.
    arrow_->setChecked(true);
    const auto* editor = controller_.editor();
    // With no editor the pattern name is cleared rather than left from the previous pattern.
    name_->setText(editor ? QString::fromStdString(editor->pattern->name) : QString());
    close_->setFocus();
}
