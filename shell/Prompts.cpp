/*
 * Provides the real dialogs behind the Prompts interface and the shared builder of alert boxes.
 * inform wraps a one-button Alert. createAlertBox adds the alert's buttons in order, makes the
 * first the default and picks the escape button from the roles. DialogPrompts::alert runs the box
 * and turns the clicked button into its index. The file, save and colour prompts return false when
 * cancelled and then leave their in/out argument as it was.
 */
#include "Prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPushButton>
#include <memory>

#include "SavePanel.h"

void Prompts::inform(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& detail,
                     const QString& button) {
    // The single button has AcceptRole, so as the only button it is both default and escape
    // button.
    alert(parent, Alert{icon, title, detail, {{button, QMessageBox::AcceptRole}}});
}

QMessageBox* createAlertBox(QWidget* parent, const Alert& alert, QVector<QAbstractButton*>* buttons) {
    // NoButton starts the box empty, so it shows only the alert's own buttons.
    auto* box = new QMessageBox(alert.icon, QStringLiteral("Corvina"), alert.title, QMessageBox::NoButton, parent);
    box->setInformativeText(alert.detail);
    // With a parent only that window is blocked; without one the whole application is.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    for (int i = 0; i < alert.buttons.size(); ++i) {
        QPushButton* button = box->addButton(alert.buttons[i].caption, alert.buttons[i].role);
        if (buttons) buttons->append(button);
        if (i == 0) box->setDefaultButton(button);
        // Each RejectRole button becomes the escape button, so the last one wins; for Save
        // (accept), Cancel (reject), Don't Save, Enter presses Save and Escape presses Cancel.
        if (alert.buttons[i].role == QMessageBox::RejectRole || alert.buttons.size() == 1) box->setEscapeButton(button);
    }
    return box;
}

int DialogPrompts::alert(QWidget* parent, const Alert& alert) {
    QVector<QAbstractButton*> buttons;
    // The box is created with new, so the unique_ptr deletes it once the answer is read.
    std::unique_ptr<QMessageBox> box(createAlertBox(parent, alert, &buttons));
    box->exec();
    // indexOf gives -1 when no button of the list was clicked.
    const int index = static_cast<int>(buttons.indexOf(box->clickedButton()));
    // Closing the box counts as its escape button, the last one.
    return index >= 0 ? index : static_cast<int>(buttons.size()) - 1;
}

bool DialogPrompts::chooseImageFile(QWidget* parent, QString& path) {
    QFileDialog dialog(parent, QStringLiteral("Open a Photo"), path);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Images (*.jpg *.jpeg *.png *.tif *.tiff *.webp *.heic *.heif *.avif *.gif "
                                          "*.bmp *.JPG *.JPEG *.PNG *.TIF *.TIFF)"),
                           QStringLiteral("All files (*)")});
    // Cancelling or accepting with no file both return false and leave path unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = dialog.selectedFiles().first();
    return true;
}

bool DialogPrompts::chooseSavePath(QWidget* parent, SaveChoice& choice) {
    // The panel starts from the given choice, which is overwritten only when the panel is
    // accepted.
    SavePanel panel(parent, choice);
    if (panel.exec() != QDialog::Accepted) return false;
    choice = panel.choice();
    return true;
}

bool DialogPrompts::chooseColor(QWidget* parent, QColor& color, const QString& title) {
    const QColor picked = QColorDialog::getColor(color, parent, title);
    // The colour dialog returns an invalid colour when cancelled.
    if (!picked.isValid()) return false;
    color = picked;
    return true;
}
