// The apply-all sheet: the number of steps, the detail passes that follow them, a
// progress bar over the run, one Start / Stop / Continue button and a close button
// that is usable unless a run is going on. Everything it shows comes from the
// canvas controller.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class PaintViewController;

class ApplyAllDialog : public QDialog {
    Q_OBJECT
public:
    ApplyAllDialog(PaintViewController& controller, QWidget* parent);

    // Closes the sheet without asking the controller (it asked for this).
    void dismiss() { QDialog::reject(); }
    // The close button and Escape: refused while a run is going on.
    void reject() override;

    QSpinBox* stepsField() const { return steps_; }
    QComboBox* detailPassesChoice() const { return detail_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* startStopButton() const { return startStop_; }
    QPushButton* closeButton() const { return close_; }

private:
    void synchronize();

    PaintViewController& controller_;
    QSpinBox* steps_;
    QComboBox* detail_;
    QProgressBar* progress_;
    QPushButton* startStop_;
    QPushButton* close_;
    QLabel* reason_;
};
