// The project-options sheet: the size of the painting (the aspect ratio is kept and
// the shorter side is at least 100 pixels) and whether to paint over the photo or on
// a background colour. Its fields show the menu's project properties and write back
// through the menu's setters, which apply the size rules.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class Menu;

class ProjectOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ProjectOptionsDialog(Menu& menu, QWidget* parent);

    QSpinBox* widthField() const { return width_; }
    QSpinBox* heightField() const { return height_; }
    QRadioButton* paintOnPhotoButton() const { return paintOnPhoto_; }
    QRadioButton* paintOnColorButton() const { return paintOnColor_; }
    QPushButton* colorButton() const { return color_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void synchronize();

    Menu& menu_;
    QLabel* original_;
    QSpinBox* width_;
    QSpinBox* height_;
    QRadioButton* paintOnPhoto_;
    QRadioButton* paintOnColor_;
    QPushButton* color_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
