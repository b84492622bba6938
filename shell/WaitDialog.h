// The wait sheet shown while a project is set up, with the set-up's progress.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class WaitDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kDefaultMessage = QStringLiteral("Please wait...");

    explicit WaitDialog(QWidget* parent);

    void setMessage(const QString& text);
    QString message() const;
    int progress() const;

private:
    QLabel* waitMessage_;
    QProgressBar* progress_;
};
