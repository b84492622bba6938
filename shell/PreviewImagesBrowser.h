// The list of sample photos the style previews are painted on, one 160 x 128
// picture a row, with a button that adds a photo from a file.
#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class Prompts;
class WaitDialog;

class PreviewImagesBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 160;
    static constexpr int kPictureHeight = 128;

    explicit PreviewImagesBrowser(Prompts& prompts, QWidget* parent = nullptr);

    int rowCount() const;
    // -1 when no row is selected.
    int selectedRow() const;
    // Selects without emitting rowSelected.
    void setSelectedRow(int row);
    // Re-reads the core's photos.
    void reloadData();

    // Asks for a picture file and adds it.
    void showOpenPanel();
    // Shows the wait sheet while the photo is prepared; false (and an alert naming
    // the file) when it could not be added.
    bool addPhoto(const QString& path);

    QListWidget* previewTable() const { return previewTable_; }
    QPushButton* addButton() const { return add_; }
    WaitDialog* waitSheet() const { return waitSheet_; }

signals:
    // The user chose a photo.
    void rowSelected(int row);

private:
    Prompts& prompts_;
    QListWidget* previewTable_;
    QPushButton* add_;
    WaitDialog* waitSheet_;
};
