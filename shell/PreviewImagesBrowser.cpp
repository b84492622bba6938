/*
 * Lists the core's preview photos, each stretched to a fixed-size picture, and adds new photos
 * from files. reloadData rebuilds the whole list from atelierGlobal's preview images, keeping the
 * selected row when it still exists. addPhoto shows the wait sheet, lets it draw, asks the core to
 * add the file, reloads, and alerts through Prompts when the core threw or the photo count did not
 * grow. rowSelected is emitted only for selection changes not made by this class, because
 * setSelectedRow and reloadData block the list's signals.
 */
#include "PreviewImagesBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

#include "Prompts.h"
#include "WaitDialog.h"
#include "domain/Atelier.h"
#include "imageConversion.h"
#include "objects/previewImages.h"

PreviewImagesBrowser::PreviewImagesBrowser(Prompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    previewTable_ = new QListWidget;
    previewTable_->setObjectName(QStringLiteral("previewTable"));
    previewTable_->setIconSize(QSize(kPictureWidth, kPictureHeight));
    previewTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    previewTable_->setUniformItemSizes(true);
    previewTable_->setSpacing(2);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Width fits one picture plus the scroll bar, both frame edges and 16 pixels of room; with a
    // 15-pixel scroll bar and 1-pixel frame that is 160 + 15 + 2 + 16 = 193.
    previewTable_->setFixedWidth(kPictureWidth + scrollBar + 2 * previewTable_->frameWidth() + 16);
    // Tall enough to show at least one whole row.
    previewTable_->setMinimumHeight(kPictureHeight + 12);
    add_ = new QPushButton(QStringLiteral("Add Photo…"));
    waitSheet_ = new WaitDialog(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(previewTable_, 1);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &PreviewImagesBrowser::showOpenPanel);
    connect(previewTable_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, reported when the list is cleared or loses its current row, is not passed on.
        if (row >= 0) emit rowSelected(row);
    });
    reloadData();
}

int PreviewImagesBrowser::rowCount() const { return previewTable_->count(); }

int PreviewImagesBrowser::selectedRow() const {
    const QList<QListWidgetItem*> selected = previewTable_->selectedItems();
    // Single selection mode means the first selected item is the only one.
    return selected.isEmpty() ? -1 : previewTable_->row(selected.first());
}

void PreviewImagesBrowser::setSelectedRow(int row) {
    // Blocking keeps programmatic selection from emitting currentRowChanged and so rowSelected.
    const QSignalBlocker blocker(previewTable_);
    previewTable_->setCurrentRow(row);
    // setCurrentRow(-1) does not always clear the selection, so it is cleared explicitly and
    // selectedRow then returns -1.
    if (row < 0) previewTable_->clearSelection();
}

void PreviewImagesBrowser::reloadData() {
    // Read before clear(), which drops the selection.
    const int selected = selectedRow();
    const QSignalBlocker blocker(previewTable_);
    previewTable_->clear();
    // Without a core the list stays empty.
    if (!osk::atelierGlobal) return;
    osk::PreviewImages& photos = osk::atelierGlobal->previewImages();
    for (int row = 0; row < photos.count(); ++row) {
        const osk::ImageRGBAPtr source = photos.sourceAt(row);
        // The engine keeps photos bottom row first; the list shows them upright, stretched to the row.
        const QImage upright = source ? createOpaqueQImageFromImageRGBA(*source) : QImage();
        // Photos whose source is missing or cannot be converted get a light gray placeholder of
        // the same size.
        QPixmap picture(kPictureWidth, kPictureHeight);
        if (upright.isNull())
            picture.fill(Qt::lightGray);
        else
            picture = QPixmap::fromImage(upright.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation));
        auto* item = new QListWidgetItem(QIcon(picture), QString());
        // Each row is 4 pixels larger than its picture in both directions, leaving a border around
        // the icon.
        item->setSizeHint(QSize(kPictureWidth + 4, kPictureHeight + 4));
        item->setToolTip(QStringLiteral("Sample photo %1").arg(row + 1));
        previewTable_->addItem(item);
    }
    // The old row is restored only if it still exists: with 3 rows, a previous selection of 3 is
    // dropped. The blocker is still active, so no rowSelected follows.
    if (selected >= 0 && selected < previewTable_->count()) previewTable_->setCurrentRow(selected);
}

void PreviewImagesBrowser::showOpenPanel() {
    // path starts at the user's Pictures folder; chooseImageFile replaces it only when a file is
    // chosen.
    QString path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (prompts_.chooseImageFile(this, path)) addPhoto(path);
}

bool PreviewImagesBrowser::addPhoto(const QString& path) {
    if (!osk::atelierGlobal) return false;
    osk::PreviewImages& photos = osk::atelierGlobal->previewImages();
    // Kept to detect a file the core skipped without throwing.
    const int before = photos.count();
    waitSheet_->setMessage(QStringLiteral("Preparing the photo…"));
    waitSheet_->show();
    // Preparing runs on this thread: let the sheet draw first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool failed = false;
    try {
        // encodeName converts the path to the local file-name encoding the core receives as a
        // std::string.
        osk::atelierGlobal->addPreviewImage(QFile::encodeName(path).toStdString());
    } catch (const std::exception&) {
        failed = true;  // the photo could not be stored; the list is as it was
    }
    waitSheet_->hide();
    // Reloaded even after a failure, so the list always reflects the core's photos.
    reloadData();
    // The core passes over a file it cannot read without a word.
    if (failed || photos.count() == before) {
        prompts_.inform(this, QMessageBox::Warning, QStringLiteral("The photo could not be added"),
                        QStringLiteral("\"%1\" could not be read as a picture.").arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("OK"));
        return false;
    }
    return true;
}
