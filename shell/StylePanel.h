// The windows of the style panel, each bound to the panel's view-model
// (StyleIntf): the style boxes of the tools panel, the advanced settings window,
// the preview settings sheet and the sheet that names a clone.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class PictureButton;
class StyleIntf;
class ValueSlider;

// Brush, basic settings, colour palette, texture and pattern, one under the other;
// a hidden box leaves no gap.
class StyleToolsBoxes : public QWidget {
    Q_OBJECT
public:
    explicit StyleToolsBoxes(StyleIntf& model);

    QToolButton* showBrushButton;
    QToolButton* showColorsButton;
    QToolButton* showTextureButton;
    QToolButton* showPatternButton;

    QGroupBox* brushBox;
    PictureButton* brushPicture;

    QGroupBox* basicBox;
    ValueSlider* widthSlider;
    QDoubleSpinBox* widthStepper;
    ValueSlider* lengthSlider;
    QSpinBox* lengthStepper;
    ValueSlider* alphaSlider;
    QComboBox* blendModeChoice;
    ValueSlider* densitySlider;
    ValueSlider* areaSizeSlider;
    QPushButton* advancedButton;
    QPushButton* saveButton;
    QPushButton* cloneButton;
    QPushButton* deleteButton;

    QGroupBox* colorBox;
    QWidget* colorPaletteHost;
    ValueSlider* lightnessSlider;
    ValueSlider* colorMixSlider;
    QLabel* balloon;
    QPushButton* addColorButton;
    QPushButton* removeColorButton;
    QPushButton* removeAllColorsButton;

    QGroupBox* textureBox;
    PictureButton* texturePicture;
    QPushButton* chooseTextureButton;

    QGroupBox* patternBox;
    PictureButton* patternPicture;
    QPushButton* choosePatternButton;
};

// Brush type, bristle and pen-and-ink, colour settings, 3-D relief and texture
// settings beside the style's live sample; which boxes show depends on the brush mode.
class AdvancedSettingsWindow : public QWidget {
    Q_OBJECT
public:
    AdvancedSettingsWindow(StyleIntf& model, QWidget* parent);

    QLabel* styleName;

    QGroupBox* brushTypeBox;
    QRadioButton* normalModeButton;
    QRadioButton* bristleModeButton;
    QCheckBox* gradientCheck;
    QCheckBox* texturedCheck;
    QCheckBox* relief3DCheck;

    QGroupBox* bristleBox;
    QComboBox* bristleTypeChoice;
    ValueSlider* penWidthSlider;
    ValueSlider* noiseSlider;
    QCheckBox* penAndInkCheck;
    ValueSlider* rampSlider;
    ValueSlider* freqSlider;
    QCheckBox* straightLinesCheck;

    QGroupBox* colorBox;
    QComboBox* colorModeChoice;
    QWidget* variationRows;
    ValueSlider* hueSlider;
    ValueSlider* satSlider;
    ValueSlider* lightSlider;
    QWidget* foreBackRow;
    QToolButton* foreButton;
    QToolButton* backButton;
    QWidget* multicolorRows;
    std::array<QToolButton*, 12> multicolorSwatches;
    QPushButton* addMultiColorButton;
    QPushButton* resetMultiColorButton;

    QGroupBox* relief3DBox;
    ValueSlider* elevationSlider;
    ValueSlider* width45Slider;
    ValueSlider* softnessSlider;

    QGroupBox* textureBox;
    ValueSlider* textureScaleSlider;
    ValueSlider* textureThicknessSlider;

    QWidget* stylePreviewHost;
    QPushButton* previewSettingsButton;
};

// How the style's sample is painted: strokes, their direction, the photo.
class StylePreviewSettingsDialog : public QDialog {
    Q_OBJECT
public:
    StylePreviewSettingsDialog(StyleIntf& model, QWidget* parent);

    QSpinBox* stepsField;
    QCheckBox* automaticCheck;
    QSpinBox* angleField;
    QWidget* previewPhotosHost;
    QPushButton* doneButton;
};

// The name of a new copy of the current style.
class StyleNameDialog : public QDialog {
    Q_OBJECT
public:
    StyleNameDialog(StyleIntf& model, QWidget* parent);

    QLineEdit* nameField;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
