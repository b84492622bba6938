// The database-reset sheet: where the database is, its size, whether it works, and
// the button that replaces it by the one Corvina comes with.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class AppController;

class DatabaseResetDialog : public QDialog {
    Q_OBJECT
public:
    DatabaseResetDialog(AppController& app, QWidget* parent);

    QLabel* locationField() const { return location_; }
    QLabel* sizeField() const { return size_; }
    QLabel* statusField() const { return status_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* closeButton() const { return close_; }
    // Reads the database's place, size and state again.
    void synchronize();

private:
    AppController& app_;
    QLabel* location_;
    QLabel* size_;
    QLabel* status_;
    QPushButton* reset_;
    QPushButton* close_;
};
