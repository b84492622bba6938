/*
 * Implements the style panel's small widgets and the helpers that bind a control to a named
 * property of StyleIntf. Every bind helper goes through bindValue, which shows the property's
 * value at once and again each time the model emits announced with that name. Most helpers then
 * connect the control's user-facing signal back to setProperty. When the model updates a control,
 * the control's signals are blocked, so the update is not written back as a fresh edit.
 * ValueSlider turns doubles into whole slider steps and back through a power-of-ten scale.
 */
#include "StyleControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <cmath>

#include "StyleIntf.h"

namespace {

// "LargeThreads" reads "Large threads".
QString readable(const QString& name) {
    // A space goes in only where a capital follows a lowercase letter, so a run of capitals such
    // as "RGB" stays whole and "Brushes3D" is unchanged.
    QString text;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i > 0 && c.isUpper() && name[i - 1].isLower())
            text += QLatin1Char(' ') + c.toLower();
        else
            text += c;
    }
    return text;
}

}  // namespace

ValueSlider::ValueSlider(int decimals, QWidget* parent)
    : QWidget(parent), decimals_(decimals), scale_(std::pow(10.0, decimals)) {
    slider_ = new QSlider(Qt::Horizontal);
    label_ = new QLabel;
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One width for every value, so the slider does not jump as the value changes.
    label_->setFixedWidth(kValueWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(slider_, 1);
    layout->addWidget(label_);
    // Only a move of the slider itself lands here, because setRange and setValue block the slider.
    // Such a move refreshes the label and reports the value as a double.
    connect(slider_, &QSlider::valueChanged, this, [this](int steps) {
        showValue();
        emit valueChanged(fromSteps(steps));
    });
    // Fills the label before any range is set.
    showValue();
}

void ValueSlider::setRange(double minimum, double maximum) {
    // setRange may clamp the current value, and that would otherwise emit valueChanged into the
    // model. The blocker also stops the lambda from updating the label, so showValue follows.
    const QSignalBlocker blocker(slider_);
    slider_->setRange(toSteps(minimum), toSteps(maximum));
    // The page step is a tenth of the span and never less than 1. For example, 0..255 steps gives
    // 25 and 0..5 gives 1.
    slider_->setPageStep(std::max(1, (slider_->maximum() - slider_->minimum()) / 10));
    showValue();
}

double ValueSlider::minimum() const { return fromSteps(slider_->minimum()); }
double ValueSlider::maximum() const { return fromSteps(slider_->maximum()); }
double ValueSlider::value() const { return fromSteps(slider_->value()); }

void ValueSlider::setValue(double value) {
    const QSignalBlocker blocker(slider_);
    // Blocked, so the model's own value is not echoed back as an edit.
    slider_->setValue(toSteps(value));
    // A value beyond the range (a pen-and-ink minimum, an old style) is still shown as it is.
    label_->setText(QString::number(value, 'f', decimals_));
}

// The value is rounded to the nearest step. With 1 decimal, 0.25 times 10 is 2.5, which lround
// makes 3, and fromSteps then reads back 0.3.
int ValueSlider::toSteps(double value) const { return static_cast<int>(std::lround(value * scale_)); }
double ValueSlider::fromSteps(int steps) const { return steps / scale_; }
void ValueSlider::showValue() { label_->setText(QString::number(value(), 'f', decimals_)); }

PictureButton::PictureButton(const QSize& size, const QString& toolTip, QWidget* parent) : QLabel(parent), size_(size) {
    // The extra 4 pixels leave 2 on each side for the styled frame around the picture.
    setFixedSize(size + QSize(4, 4));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setPicture(const QImage& picture) {
    // A null image shows the word "none" in place of a blank frame.
    if (picture.isNull()) {
        clear();
        setText(QStringLiteral("none"));
        return;
    }
    // The picture is scaled to fit size_ with its aspect ratio kept, so a wide picture leaves
    // empty bands above and below.
    setPixmap(QPixmap::fromImage(picture.scaled(size_, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only if the left button is released over the label while it is enabled.
    // Pressing and then dragging off the label reports nothing.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    // The event is still handed to QLabel whether or not a click was reported.
    QLabel::mouseReleaseEvent(event);
}

void bindValue(StyleIntf& model, const char* key, QObject* control, const std::function<void(const QVariant&)>& show) {
    const QString name = QString::fromLatin1(key);
    const QByteArray property(key);  // the caller's text may not outlive this call
    // control is the connection's context, so the connection ends when the control is destroyed.
    // Every binding hears every announcement and reacts only to its own name.
    QObject::connect(&model, &StyleIntf::announced, control, [&model, name, property, show](const QString& announced) {
        if (announced == name) show(model.property(property.constData()));
    });
    // The first display happens here, before any announcement.
    show(model.property(key));
}

void bindSlider(StyleIntf& model, ValueSlider* slider, const char* key) {
    // ValueSlider::setValue already blocks its slider, so no blocker is needed here, unlike the
    // spin boxes.
    bindValue(model, key, slider, [slider](const QVariant& value) { slider->setValue(value.toDouble()); });
    // The property name is copied into the lambda, because key may not outlive this call.
    QObject::connect(slider, &ValueSlider::valueChanged, &model, [&model, property = QByteArray(key)](double value) {
        model.setProperty(property.constData(), value);
    });
}

void bindSpin(StyleIntf& model, QDoubleSpinBox* spin, const char* key) {
    bindValue(model, key, spin, [spin](const QVariant& value) {
        // Without the blocker, showing the model's value would emit valueChanged and write the
        // same value straight back through setProperty.
        const QSignalBlocker blocker(spin);
        spin->setValue(value.toDouble());
    });
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, &model, [&model, property = QByteArray(key)](double value) {
        model.setProperty(property.constData(), value);
    });
}

void bindSpin(StyleIntf& model, QSpinBox* spin, const char* key) {
    bindValue(model, key, spin, [spin](const QVariant& value) {
        const QSignalBlocker blocker(spin);
        spin->setValue(value.toInt());
    });
    QObject::connect(spin, &QSpinBox::valueChanged, &model, [&model, property = QByteArray(key)](int value) {
        model.setProperty(property.constData(), value);
    });
}

void bindCheck(StyleIntf& model, QAbstractButton* button, const char* key) {
    bindValue(model, key, button, [button](const QVariant& value) {
        const QSignalBlocker blocker(button);
        button->setChecked(value.toBool());
    });
    QObject::connect(button, &QAbstractButton::toggled, &model, [&model, property = QByteArray(key)](bool checked) {
        model.setProperty(property.constData(), checked);
    });
}

void bindComboText(StyleIntf& model, QComboBox* combo, const char* key, const char* listKey) {
    // The items are filled once, when the binding is made. Each item shows the readable text and
    // keeps the raw string as its data, which findData and activated rely on. A list property that
    // is missing or empty leaves the combo empty.
    for (const QString& item : model.property(listKey).toStringList()) combo->addItem(readable(item), item);
    bindValue(model, key, combo, [combo](const QVariant& value) {
        const QSignalBlocker blocker(combo);
        // findData gives -1 for a string not in the list, and the combo then shows no selection.
        combo->setCurrentIndex(combo->findData(value.toString()));
    });
    // activated fires only for a user's choice, not for setCurrentIndex, so only picks made by the
    // user are written. What is written is the raw string stored as item data.
    QObject::connect(combo, &QComboBox::activated, &model, [&model, combo, property = QByteArray(key)](int index) {
        model.setProperty(property.constData(), combo->itemData(index));
    });
}

void bindComboIndex(StyleIntf& model, QComboBox* combo, const char* key) {
    bindValue(model, key, combo, [combo](const QVariant& value) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(value.toInt());
    });
    // The property receives the row index as chosen, so the combo's rows must be in the property's
    // own order.
    QObject::connect(combo, &QComboBox::activated, &model, [&model, property = QByteArray(key)](int index) {
        model.setProperty(property.constData(), index);
    });
}

void bindEnabled(StyleIntf& model, QWidget* widget, const char* key) {
    // Enabled, hidden, text, picture and swatch bindings only show the model's value; nothing is
    // written back.
    bindValue(model, key, widget, [widget](const QVariant& value) { widget->setEnabled(value.toBool()); });
}

void bindHidden(StyleIntf& model, QWidget* widget, const char* key) {
    bindValue(model, key, widget, [widget](const QVariant& value) { widget->setHidden(value.toBool()); });
}

void bindText(StyleIntf& model, QLabel* label, const char* key) {
    bindValue(model, key, label, [label](const QVariant& value) { label->setText(value.toString()); });
}

void bindPicture(StyleIntf& model, PictureButton* picture, const char* key) {
    bindValue(model, key, picture, [picture](const QVariant& value) { picture->setPicture(value.value<QImage>()); });
}

void bindSwatch(StyleIntf& model, QAbstractButton* swatch, const char* key) {
    bindValue(model, key, swatch, [swatch](const QVariant& value) {
        const QImage picture = value.value<QImage>();
        // A null image clears the icon, leaving an empty button.
        swatch->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    });
}
