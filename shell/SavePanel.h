// The save panel: a file browser with the format choice below it (TIFF, JPEG, PNG)
// and the JPEG quality, usable only for JPEG. Changing the format changes the file
// name's extension; a name typed with another format's extension chooses that format.
#pragma once

#include <QDialog>

#include "Prompts.h"

class QComboBox;
class QFileDialog;
class QLineEdit;
class QSlider;
class QSpinBox;

class SavePanel : public QDialog {
    Q_OBJECT
public:
    SavePanel(QWidget* parent, const SaveChoice& choice);

    // The extension of a format ("tif", "jpg", "png").
    static QString fileType(int formatIndex);
    // The format a file name's extension stands for; -1 for none of ours.
    static int formatOfPath(const QString& path);
    // The path as it will be written, with the format it is written in.
    static QString resolvedPath(const QString& path, int& formatIndex);

    SaveChoice choice() const { return choice_; }
    bool jpegQualityAllowed() const;

    QFileDialog* fileDialog() const { return files_; }
    QComboBox* formatChoice() const { return format_; }
    QSpinBox* qualityField() const { return quality_; }
    // The file name being typed.
    QString typedName() const;

private:
    void setSelectedFileFormat(int index);
    void filesChosen(int result);

    SaveChoice choice_;
    QFileDialog* files_;
    QLineEdit* nameField_;
    QComboBox* format_;
    QSlider* qualitySlider_;
    QSpinBox* quality_;
};
