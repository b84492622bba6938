/*
 * Builds the save dialog: a widget-based QFileDialog embedded in this dialog, plus a format list
 * and a JPEG quality spin box and slider. choice_ holds the working answer; the format list
 * updates formatIndex and the spin box updates jpegQuality. When the embedded file dialog
 * finishes, filesChosen resolves the file extension against the format and accepts or rejects this
 * dialog. fileType and formatOfPath share the order 0 TIFF, 1 JPEG, 2 PNG.
 */
#include "SavePanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "menu.h"

SavePanel::SavePanel(QWidget* parent, const SaveChoice& choice) : QDialog(parent), choice_(choice) {
    setWindowTitle(QStringLiteral("Save Painting"));
    setWindowModality(Qt::WindowModal);
    const QFileInfo suggested(choice.path);

    // The file view opens in the folder of the suggested path, and the suggested file name is
    // preselected below.
    files_ = new QFileDialog(this, QString(), suggested.absolutePath());
    // The Widget flag embeds the file dialog in this one; the non-native dialog is needed both for
    // embedding and for finding its child widgets by name.
    files_->setWindowFlags(Qt::Widget);
    files_->setOption(QFileDialog::DontUseNativeDialog);
    files_->setAcceptMode(QFileDialog::AcceptSave);
    files_->setFileMode(QFileDialog::AnyFile);
    files_->setNameFilter(QStringLiteral("Images (*.tif *.tiff *.jpg *.jpeg *.png)"));
    files_->selectFile(suggested.fileName());
    // findChild returns null when no child has that name, and typedName and setSelectedFileFormat
    // check for that.
    nameField_ = files_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The size, type and date columns as wide as what they show; the name takes the rest.
    if (auto* list = files_->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->header()->setStretchLastSection(false);
        list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }

    format_ = new QComboBox;
    format_->addItems(Menu::mFormatsList);
    quality_ = new QSpinBox;
    quality_->setRange(1, 100);
    qualitySlider_ = new QSlider(Qt::Horizontal);
    qualitySlider_->setRange(1, 100);
    qualitySlider_->setMinimumWidth(140);
    auto* accessory = new QHBoxLayout;
    accessory->addWidget(new QLabel(QStringLiteral("Format:")));
    accessory->addWidget(format_);
    accessory->addSpacing(16);
    accessory->addWidget(new QLabel(QStringLiteral("JPEG quality:")));
    accessory->addWidget(qualitySlider_);
    accessory->addWidget(quality_);
    accessory->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files_);
    layout->addLayout(accessory);
    resize(820, 520);

    // Spin box and slider set each other; the loop stops because setValue with an unchanged value
    // emits nothing.
    connect(quality_, qOverload<int>(&QSpinBox::valueChanged), qualitySlider_, &QSlider::setValue);
    connect(qualitySlider_, &QSlider::valueChanged, quality_, &QSpinBox::setValue);
    // Only the spin box writes choice_.jpegQuality; slider moves reach it through the spin box.
    connect(quality_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) { choice_.jpegQuality = value; });
    // activated fires only for user choices, not for setCurrentIndex below, so the constructor
    // applies the initial format itself.
    connect(format_, qOverload<int>(&QComboBox::activated), this, &SavePanel::setSelectedFileFormat);
    connect(files_, &QFileDialog::finished, this, &SavePanel::filesChosen);

    // Goes through the spin box so the value also reaches choice_ and the slider.
    quality_->setValue(choice.jpegQuality);
    // An out-of-range index is clamped: 7 with three formats becomes 2, -1 becomes 0.
    format_->setCurrentIndex(std::clamp(choice.formatIndex, 0, static_cast<int>(Menu::mFormatsList.size()) - 1));
    setSelectedFileFormat(format_->currentIndex());
}

QString SavePanel::fileType(int formatIndex) {
    static const char* const types[] = {"tif", "jpg", "png"};
    // Out-of-range indices fall back to the nearest end, so -1 gives "tif" and 5 gives "png".
    return QString::fromLatin1(types[std::clamp(formatIndex, 0, 2)]);
}

int SavePanel::formatOfPath(const QString& path) {
    // Lower-casing lets "Photo.JPEG" match as format 1; unknown or missing suffixes give -1.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) return 0;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return 1;
    if (suffix == QLatin1String("png")) return 2;
    return -1;
}

// A recognised extension wins and changes the format: "a.png" with format 1 sets formatIndex to 2
// and keeps the path, while "a" with format 1 becomes "a.jpg" and "a.gif" becomes "a.gif.jpg".
QString SavePanel::resolvedPath(const QString& path, int& formatIndex) {
    const int typed = formatOfPath(path);
    if (typed >= 0) {
        formatIndex = typed;
        return path;
    }
    return path + QLatin1Char('.') + fileType(formatIndex);
}

bool SavePanel::jpegQualityAllowed() const { return choice_.formatIndex == 1; }

QString SavePanel::typedName() const { return nameField_ ? nameField_->text() : QString(); }

void SavePanel::setSelectedFileFormat(int index) {
    choice_.formatIndex = index;
    // The file dialog appends this suffix to names typed without one.
    files_->setDefaultSuffix(fileType(index));
    quality_->setEnabled(jpegQualityAllowed());
    qualitySlider_->setEnabled(jpegQualityAllowed());
    if (!nameField_) return;
    const QString name = nameField_->text();
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // Only a recognised extension is replaced: "photo.tif" becomes "photo.png" for format 2, while
    // "notes.v2" keeps its whole name and becomes "notes.v2.png".
    const QString base = formatOfPath(name) >= 0 ? info.completeBaseName() : info.fileName();
    nameField_->setText(base + QLatin1Char('.') + fileType(index));
}

void SavePanel::filesChosen(int result) {
    // A cancelled file dialog, or one with no file selected, cancels the whole panel.
    if (result != QDialog::Accepted || files_->selectedFiles().isEmpty()) {
        reject();
        return;
    }
    // resolvedPath may also change choice_.formatIndex to match the typed extension.
    choice_.path = resolvedPath(files_->selectedFiles().first(), choice_.formatIndex);
    accept();
}
