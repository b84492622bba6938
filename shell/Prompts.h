// Everything the application asks the user in a modal window: alerts, the open and
// save panels and the colour panel. The windows hand their questions to one Prompts
// object, so that tests can answer them without a person at the screen.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QVector>

class QAbstractButton;
class QWidget;

struct AlertButton {
    QString caption;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
};

struct Alert {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString title;   // the message in bold
    QString detail;  // the informative text below it
    QVector<AlertButton> buttons;
};

// What the save panel shows and what the user chose there.
struct SaveChoice {
    QString path;         // the suggested path in, the chosen one out
    int formatIndex = 0;  // into the menu's list of formats
    int jpegQuality = 85;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // The index of the button pressed.
    virtual int alert(QWidget* parent, const Alert& alert) = 0;
    // False when the panel was cancelled.
    virtual bool chooseImageFile(QWidget* parent, QString& path) = 0;
    virtual bool chooseSavePath(QWidget* parent, SaveChoice& choice) = 0;
    // title says what the colour is for.
    virtual bool chooseColor(QWidget* parent, QColor& color, const QString& title) = 0;

    // An alert with one button.
    void inform(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& detail,
                const QString& button);
};

// The real windows.
class DialogPrompts : public Prompts {
public:
    int alert(QWidget* parent, const Alert& alert) override;
    bool chooseImageFile(QWidget* parent, QString& path) override;
    bool chooseSavePath(QWidget* parent, SaveChoice& choice) override;
    bool chooseColor(QWidget* parent, QColor& color, const QString& title) override;
};

// The message box an alert shows; buttons (when given) receives its buttons in the alert's order.
QMessageBox* createAlertBox(QWidget* parent, const Alert& alert, QVector<QAbstractButton*>* buttons = nullptr);
