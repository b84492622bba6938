/*
 * Builds the window-modal reset sheet: an explanation, a form with the database's location, size
 * and status, and Reset and Close buttons. Its fields are filled by synchronize. That runs once at
 * construction and again on every databaseChanged from AppController, so the sheet follows a reset
 * made while it is open. The Reset button gets no connection in this constructor; it is reached
 * through resetButton().
 */
#include "DatabaseResetDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppController.h"

DatabaseResetDialog::DatabaseResetDialog(AppController& app, QWidget* parent) : QDialog(parent), app_(app) {
    setWindowTitle(QStringLiteral("Reset Corvina"));
    setWindowModality(Qt::WindowModal);

    auto* intro = new QLabel(QStringLiteral(
        "Corvina keeps its styles, brushes, textures and patterns in one database. Resetting replaces it by the "
        "database Corvina comes with: styles, brushes and patterns you made are no longer listed. The old database "
        "is kept beside the new one as ae.db.bak."));
    intro->setWordWrap(true);
    location_ = new QLabel;
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    location_->setWordWrap(true);
    size_ = new QLabel;
    status_ = new QLabel;
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    reset_ = new QPushButton(QStringLiteral("Reset Corvina Database"));
    // Reset never becomes the default on focus, so Enter presses Close rather than replacing the
    // database.
    reset_->setAutoDefault(false);
    close_ = new QPushButton(QStringLiteral("Close"));
    close_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Database:"), location_);
    form->addRow(QStringLiteral("Size:"), size_);
    form->addRow(QStringLiteral("Status:"), status_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(480);

    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // app_ is held by reference and is the signal's source, so it has to outlive the dialog.
    connect(&app_, &AppController::databaseChanged, this, &DatabaseResetDialog::synchronize);
    synchronize();
}

void DatabaseResetDialog::synchronize() {
    location_->setText(app_.dbLocation());
    // The size arrives as a variant. QLocale groups its digits, so 1234567 reads as "1,234,567
    // bytes" in an English locale.
    size_->setText(QStringLiteral("%1 bytes").arg(QLocale().toString(app_.dbSize().toLongLong())));
    status_->setText(app_.dbStatus());
    QPalette colored = status_->palette();
    // A QLabel draws its text with the WindowText role, so this gives the status text the colour
    // the controller reports.
    colored.setColor(QPalette::WindowText, app_.dbColor());
    status_->setPalette(colored);
}
