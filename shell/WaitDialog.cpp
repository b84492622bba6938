/*
 * Shows a window-modal dialog with a message and a progress bar running from 0 to 100. Progress
 * comes only from BottomProgBarAdvanced notifications, through the "value" entry of their map.
 * setMessage resets the bar to 0, so each new message starts from an empty bar.
 */
#include "WaitDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "NotificationHub.h"

WaitDialog::WaitDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Corvina"));
    setWindowModality(Qt::WindowModal);
    waitMessage_ = new QLabel(kDefaultMessage);
    progress_ = new QProgressBar;
    progress_->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(waitMessage_);
    layout->addWidget(progress_);
    setMinimumWidth(340);
    NotificationHub::instance().observe(Notification::BottomProgBarAdvanced, this,
                                        [this](QObject*, const QVariantMap& info) {
                                            // A missing or non-numeric "value" entry converts to
                                            // 0.
                                            progress_->setValue(info.value(QStringLiteral("value")).toInt());
                                            // Set-up runs on this thread: draw now, not when the loop is back.
                                            if (isVisible()) progress_->repaint();
                                        });
}

void WaitDialog::setMessage(const QString& text) {
    waitMessage_->setText(text);
    // Changing the message always restarts progress from zero.
    progress_->setValue(0);
}

QString WaitDialog::message() const { return waitMessage_->text(); }

int WaitDialog::progress() const { return progress_->value(); }
