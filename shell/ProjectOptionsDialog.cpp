/*
 * Runs the new-painting options dialog, whose fields mirror the Menu's project properties. Each
 * edit goes straight to a Menu setter, which applies the size rules; the Menu then emits
 * projectOptionsChanged and synchronize writes the resulting values back into the fields. That
 * write-back runs with the fields' signals blocked so it does not call the setters again. OK and
 * Cancel only accept or reject the dialog; the values themselves reach the Menu as they are
 * edited.
 */
#include "ProjectOptionsDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "image/OskaImageIO.h"
#include "menu.h"

namespace {

QSpinBox* sizeField() {
    auto* field = new QSpinBox;
    // Each side accepts 1 up to kMaxImageSide pixels; the Menu's setters then adjust the pair.
    field->setRange(1, static_cast<int>(osk::kMaxImageSide));
    field->setSuffix(QStringLiteral(" px"));
    // The size rules apply to the number typed, not to each digit on the way.
    field->setKeyboardTracking(false);
    field->setMinimumWidth(110);
    return field;
}

// Builds a 48 x 48 colour sample with a translucent black outline; drawing the rectangle at 0…47
// keeps the outline inside the pixmap.
QIcon swatch(const QColor& color) {
    QPixmap picture(48, 48);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawRect(0, 0, 47, 47);
    return QIcon(picture);
}

}  // namespace

ProjectOptionsDialog::ProjectOptionsDialog(Menu& menu, QWidget* parent) : QDialog(parent), menu_(menu) {
    setWindowTitle(QStringLiteral("New Painting"));
    setWindowModality(Qt::WindowModal);

    original_ = new QLabel;
    width_ = sizeField();
    height_ = sizeField();
    paintOnPhoto_ = new QRadioButton(QStringLiteral("Paint over the photo"));
    paintOnColor_ = new QRadioButton(QStringLiteral("Paint on a background colour:"));
    color_ = new QPushButton;
    color_->setIconSize(QSize(48, 48));
    // A 60-pixel button leaves a margin around the 48-pixel swatch.
    color_->setFixedSize(60, 60);
    color_->setToolTip(QStringLiteral("Choose the background colour"));
    // The colour and Cancel buttons do not take Enter, which stays with OK.
    color_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Photo:"), original_);
    form->addRow(QStringLiteral("Width:"), width_);
    form->addRow(QStringLiteral("Height:"), height_);
    auto* note = new QLabel(QStringLiteral("The painting keeps the photo's proportions; its shorter side is at least "
                                           "100 pixels."));
    note->setWordWrap(true);
    // Disabled so the note is drawn greyed as a hint rather than a control.
    note->setEnabled(false);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(paintOnColor_);
    colorRow->addWidget(color_);
    colorRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addSpacing(8);
    layout->addWidget(paintOnPhoto_);
    layout->addLayout(colorRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(400);

    // qOverload selects the int version of valueChanged for the connection.
    connect(width_, qOverload<int>(&QSpinBox::valueChanged), &menu_, &Menu::setProjectWidth);
    connect(height_, qOverload<int>(&QSpinBox::valueChanged), &menu_, &Menu::setProjectHeight);
    // Only the photo button is connected: both radio buttons share the dialog as parent and are
    // auto-exclusive, so checking the colour button unchecks this one and sends toggled(false).
    connect(paintOnPhoto_, &QRadioButton::toggled, &menu_, &Menu::setProjectPaintOnTheSameImage);
    connect(color_, &QPushButton::clicked, &menu_, &Menu::projectSelectBackgroundColor);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&menu_, &Menu::projectOptionsChanged, this, &ProjectOptionsDialog::synchronize);
    // Fills the fields once before any change notification arrives.
    synchronize();
}

void ProjectOptionsDialog::synchronize() {
    original_->setText(QStringLiteral("%1 × %2 pixels").arg(menu_.projectOriginalWidth()).arg(menu_.projectOriginalHeight()));
    {
        // Without blocking, setting width would call setProjectWidth, which could change height
        // and re-enter synchronize while the old height is still shown.
        const QSignalBlocker blockWidth(width_), blockHeight(height_);
        width_->setValue(menu_.projectWidth());
        height_->setValue(menu_.projectHeight());
    }
    const bool onPhoto = menu_.projectPaintOnTheSameImage();
    {
        const QSignalBlocker blockPhoto(paintOnPhoto_), blockColor(paintOnColor_);
        paintOnPhoto_->setChecked(onPhoto);
        paintOnColor_->setChecked(!onPhoto);
    }
    // The colour can be chosen only when painting on a background colour.
    color_->setEnabled(!onPhoto);
    // The swatch is rebuilt every time so it always shows the Menu's current colour.
    color_->setIcon(swatch(menu_.projectBackgroundColor()));
}
