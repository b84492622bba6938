/*
 * Builds the apply-all sheet and connects every edit and button directly to PaintViewController.
 * The widgets keep no state of their own. Each applyAllChanged rebuilds the whole display from the
 * controller through synchronize. synchronize blocks the fields' signals while it writes the
 * controller's values back, so those writes are not sent back as new edits.
 */
#include "ApplyAllDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "paintViewController.h"

ApplyAllDialog::ApplyAllDialog(PaintViewController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle(QStringLiteral("Apply All"));
    setWindowModality(Qt::WindowModal);

    auto* intro = new QLabel(QStringLiteral("Paints the whole picture with the current style, step after step, "
                                            "at random places."));
    intro->setWordWrap(true);

    steps_ = new QSpinBox;
    // At least 2 steps; the progress range in synchronize depends on this lower bound.
    steps_->setRange(2, 100000);
    // Without keyboard tracking, valueChanged fires only when the typed value is committed, not
    // for each digit, so the controller never sees partial numbers such as 1 on the way to 150.
    steps_->setKeyboardTracking(false);
    detail_ = new QComboBox;
    // With "None" at index 0, the combo index equals the number of passes, which is what
    // setApplyAllDetailPasses receives.
    detail_->addItem(QStringLiteral("None"));
    for (int passes = 1; passes <= PaintViewController::kMaxDetailPasses; ++passes)
        detail_->addItem(QString::number(passes));
    detail_->setToolTip(QStringLiteral("After the steps, paints again with smaller strokes where the painting "
                                       "still misses the photo's detail: faces, branches, edges."));
    progress_ = new QProgressBar;
    progress_->setTextVisible(true);
    reason_ = new QLabel;
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: #a02010;"));

    startStop_ = new QPushButton;
    startStop_->setDefault(true);
    close_ = new QPushButton(QStringLiteral("Close"));
    // Not auto-default, so Enter always reaches Start / Stop / Continue and never closes the
    // sheet.
    close_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Steps:"), steps_);
    form->addRow(QStringLiteral("Detail passes:"), detail_);
    form->addRow(QStringLiteral("Progress:"), progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    buttons->addWidget(startStop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(reason_);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Each change goes to the controller, which answers with applyAllChanged; synchronize then
    // shows the value it kept.
    connect(steps_, qOverload<int>(&QSpinBox::valueChanged), &controller_, &PaintViewController::setApplyAllSteps);
    connect(detail_, qOverload<int>(&QComboBox::currentIndexChanged), &controller_,
            &PaintViewController::setApplyAllDetailPasses);
    connect(startStop_, &QPushButton::clicked, &controller_, &PaintViewController::applyAllStartStopContinue);
    connect(close_, &QPushButton::clicked, this, &ApplyAllDialog::reject);
    connect(&controller_, &PaintViewController::applyAllChanged, this, &ApplyAllDialog::synchronize);
    // The first synchronize fills the fields before any controller signal arrives.
    synchronize();
}

// Does not call QDialog::reject: the close request is handed to the controller, and the sheet
// closes only through dismiss.
void ApplyAllDialog::reject() { controller_.applyAllDone(); }

void ApplyAllDialog::synchronize() {
    // Blocked so that setValue and setCurrentIndex below do not call back into the controller's
    // setters.
    const QSignalBlocker stepsBlocker(steps_);
    const QSignalBlocker detailBlocker(detail_);
    const int steps = controller_.applyAllSteps();
    steps_->setValue(steps);
    detail_->setCurrentIndex(controller_.applyAllDetailPasses());
    // A run goes to the steps and passes it started with.
    const bool idle = controller_.applyAllState() == osk::ApplyAllController::Idle;
    steps_->setEnabled(idle);
    detail_->setEnabled(idle);
    // The maximum is kept above the minimum of 1, so the bar always has a range; a step count of 1
    // would give 1..2.
    progress_->setRange(1, std::max(steps, 2));
    // A controller progress of 0 is shown as 1, and one past the step count is shown as the last
    // step.
    const int progress = std::clamp(controller_.applyAllProgress(), 1, steps);
    progress_->setValue(progress);
    // A nonzero detail pass switches the text, for example "Detail pass 2 of 3"; otherwise it
    // reads like "37 / 200".
    if (const int pass = controller_.applyAllDetailPass())
        progress_->setFormat(QStringLiteral("Detail pass %1 of %2").arg(pass).arg(controller_.applyAllDetailPasses()));
    else
        progress_->setFormat(QStringLiteral("%1 / %2").arg(progress).arg(steps));
    startStop_->setText(controller_.applyAllButtonCaption());
    close_->setEnabled(controller_.applyAllDoneEnabled());
    reason_->setText(controller_.applyAllStopReason());
    // Hidden when empty, so no blank red row takes space.
    reason_->setVisible(!reason_->text().isEmpty());
}
