#include "ApplyAllDialog.h"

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
    steps_->setRange(2, 100000);
    steps_->setKeyboardTracking(false);
    progress_ = new QProgressBar;
    progress_->setTextVisible(true);
    reason_ = new QLabel;
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: #a02010;"));

    startStop_ = new QPushButton;
    startStop_->setDefault(true);
    close_ = new QPushButton(QStringLiteral("Close"));
    close_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Steps:"), steps_);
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

    connect(steps_, qOverload<int>(&QSpinBox::valueChanged), &controller_, &PaintViewController::setApplyAllSteps);
    connect(startStop_, &QPushButton::clicked, &controller_, &PaintViewController::applyAllStartStopContinue);
    connect(close_, &QPushButton::clicked, this, &ApplyAllDialog::reject);
    connect(&controller_, &PaintViewController::applyAllChanged, this, &ApplyAllDialog::synchronize);
    synchronize();
}

void ApplyAllDialog::reject() { controller_.applyAllDone(); }

void ApplyAllDialog::synchronize() {
    const QSignalBlocker blocker(steps_);
    const int steps = controller_.applyAllSteps();
    steps_->setValue(steps);
    // A run goes to the steps it started with.
    steps_->setEnabled(controller_.applyAllState() == osk::ApplyAllController::Idle);
    progress_->setRange(1, std::max(steps, 2));
    const int progress = std::clamp(controller_.applyAllProgress(), 1, steps);
    progress_->setValue(progress);
    progress_->setFormat(QStringLiteral("%1 / %2").arg(progress).arg(steps));
    startStop_->setText(controller_.applyAllButtonCaption());
    close_->setEnabled(controller_.applyAllDoneEnabled());
    reason_->setText(controller_.applyAllStopReason());
    reason_->setVisible(!reason_->text().isEmpty());
}
