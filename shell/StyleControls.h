// The small controls of the style panel and the bindings that tie a control to a
// named property of the panel's view-model: the control shows the property's
// value, re-reads it whenever the view-model announces the name, and writes what
// the user sets back through the property.
#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;
class StyleIntf;

// A horizontal slider with its value written beside it. Sliders count in whole
// steps, so a value with decimals moves in steps of 10^-decimals.
class ValueSlider : public QWidget {
    Q_OBJECT
public:
    // Space between slider and value, and the width of the value: a stepper in
    // place of the value lines up with the values of other rows.
    static constexpr int kSpacing = 8;
    static constexpr int kValueWidth = 64;

    explicit ValueSlider(int decimals = 0, QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    double minimum() const;
    double maximum() const;
    double value() const;
    // Shows the value without reporting it as a change.
    void setValue(double value);

    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return label_; }

signals:
    void valueChanged(double value);

private:
    int toSteps(double value) const;
    double fromSteps(int steps) const;
    void showValue();

    int decimals_;
    double scale_;
    QSlider* slider_;
    QLabel* label_;
};

// A picture that reports a click (the current brush, texture and pattern).
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QSize& size, const QString& toolTip, QWidget* parent = nullptr);
    void setPicture(const QImage& picture);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize size_;
};

// Calls show(value) at once and each time model announces key, while control lives.
void bindValue(StyleIntf& model, const char* key, QObject* control, const std::function<void(const QVariant&)>& show);
void bindSlider(StyleIntf& model, ValueSlider* slider, const char* key);
void bindSpin(StyleIntf& model, QDoubleSpinBox* spin, const char* key);
void bindSpin(StyleIntf& model, QSpinBox* spin, const char* key);
void bindCheck(StyleIntf& model, QAbstractButton* button, const char* key);
// The combo's items are the strings of listKey (shown in words); the property holds the chosen string.
void bindComboText(StyleIntf& model, QComboBox* combo, const char* key, const char* listKey);
// The property holds the index of the chosen item.
void bindComboIndex(StyleIntf& model, QComboBox* combo, const char* key);
void bindEnabled(StyleIntf& model, QWidget* widget, const char* key);
void bindHidden(StyleIntf& model, QWidget* widget, const char* key);
void bindText(StyleIntf& model, QLabel* label, const char* key);
void bindPicture(StyleIntf& model, PictureButton* picture, const char* key);
// A colour swatch: the property's 32 x 32 image on a flat button (none: an empty button).
void bindSwatch(StyleIntf& model, QAbstractButton* swatch, const char* key);
