/*
 * Builds the widgets of the style editor: a column of tools boxes, a floating advanced-settings
 * window, a sample-settings dialog and a clone-name dialog, each made by a constructor that takes
 * the StyleIntf model. Every control is created, given its tooltip and any range, laid out with
 * the local grid and row helpers, and then tied to the model. That happens either through the bind
 * helpers, which take a property name string, or by connecting a clicked or toggled signal to a
 * model slot. The model is the context object of every connection, so those connections end when
 * it is destroyed.
 */
#include "StylePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "StyleControls.h"
#include "StyleIntf.h"

namespace {

// Size of the brush, texture and pattern pictures.
constexpr QSize kPictureSize(72, 72);
// Icon size of the colour swatch buttons; each button is 8 px larger each way, 28 by 28 px.
constexpr QSize kSwatchSize(20, 20);
// The longest row labels of the tools boxes and of the advanced window.
const char* const kToolsWidestLabel = "Photo colour";
// These strings are only measured by formOf. If a longer row label is added to a window, its text
// must replace the one here, or that box's label column grows alone and its controls no longer
// line up with the other boxes.
const char* const kAdvancedWidestLabel = "Saturation variation";

// A grid of labelled rows whose label column is as wide as widestLabel, so that the
// controls of all boxes of a window start at the same x.
QGridLayout* formOf(QWidget* owner, const QString& widestLabel) {
    // The grid is installed on owner, so owner's font is the one measured below.
    auto* grid = new QGridLayout(owner);
    // Column 0 holds the captions, column 1 the controls and column 2 the optional steppers;
    // column 1 takes all extra width.
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(ValueSlider::kSpacing);
    grid->setVerticalSpacing(4);
    // This is a minimum, not a fixed width: a longer label still widens its own grid, but then
    // that box stops lining up with the others.
    grid->setColumnMinimumWidth(0, owner->fontMetrics().horizontalAdvance(widestLabel));
    return grid;
}

// A labelled row; extra (a stepper) goes right of the control. Returns the label.
QLabel* addRow(QGridLayout* grid, const QString& label, QWidget* control, QWidget* extra = nullptr) {
    // Using rowCount puts the new row after every row added so far, so rows appear in call order.
    const int row = grid->rowCount();
    auto* caption = new QLabel(label);
    // The buddy ties the caption to the control, so a shortcut in the caption, if it has one,
    // moves focus to the control.
    caption->setBuddy(control);
    grid->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Without extra, the control spans columns 1 and 2, so rows with and without a stepper end at
    // the same right edge.
    grid->addWidget(control, row, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row, 2);
    return caption;
}

// A labelled slider showing the property key; its range comes later, from the parameter table.
ValueSlider* addSlider(QGridLayout* grid, StyleIntf& model, const QString& label, const char* key, int decimals = 0) {
    // decimals goes to ValueSlider, so addSlider(..., 2) gives a slider two decimals.
    auto* slider = new ValueSlider(decimals);
    addRow(grid, label, slider);
    bindSlider(model, slider, key);
    return slider;
}

// A whole row for a widget spanning all columns.
void addWide(QGridLayout* grid, QWidget* widget) { grid->addWidget(widget, grid->rowCount(), 0, 1, 3); }

// Lays widgets side by side with no margins so the row lines up with grid cells. The trailing
// stretch packs them to the left; passing false leaves it out so the caller can align the whole
// row.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    if (stretchAtEnd) layout->addStretch();
    return row;
}

QToolButton* swatchButton(const QString& toolTip) {
    auto* button = new QToolButton;
    button->setIconSize(kSwatchSize);
    button->setFixedSize(kSwatchSize + QSize(8, 8));
    button->setToolTip(toolTip);
    return button;
}

// Each toggle starts checked, so all four parts start shown. Its clicked signal carries the new
// checked state and fires only on user clicks, not on setChecked.
QToolButton* toggleButton(const QString& text, const QString& toolTip) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(toolTip);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    return button;
}

QPushButton* pushButton(const QString& text, const QString& toolTip) {
    auto* button = new QPushButton(text);
    button->setToolTip(toolTip);
    return button;
}

// A box with the current picture and the button that opens its chooser.
QGroupBox* pictureBox(const QString& title, PictureButton* picture, QPushButton* chooser) {
    auto* box = new QGroupBox(title);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(picture);
    layout->addWidget(chooser, 0, Qt::AlignVCenter);
    layout->addStretch();
    return box;
}

// An empty container: the minimum size reserves room, and the zero-margin vertical layout is ready
// for one child to fill it.
QWidget* hostOf(const QSize& minimum) {
    auto* host = new QWidget;
    host->setMinimumSize(minimum);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return host;
}

}  // namespace

// Builds, top to bottom, the show row and the Brush, Basic Settings, Colour Palette, Texture and
// Pattern boxes in one zero-margin column. The four show toggles go straight to the model's
// show/hide slots.
StyleToolsBoxes::StyleToolsBoxes(StyleIntf& model) {
    showBrushButton = toggleButton(QStringLiteral("Brush"), QStringLiteral("Show or hide the brush"));
    showColorsButton = toggleButton(QStringLiteral("Colours"), QStringLiteral("Show or hide the colour palette"));
    showTextureButton = toggleButton(QStringLiteral("Texture"), QStringLiteral("Show or hide the texture"));
    showPatternButton = toggleButton(QStringLiteral("Pattern"), QStringLiteral("Show or hide the pattern"));
    connect(showBrushButton, &QToolButton::clicked, &model, &StyleIntf::showHideBrushes);
    connect(showColorsButton, &QToolButton::clicked, &model, &StyleIntf::showHideColors);
    connect(showTextureButton, &QToolButton::clicked, &model, &StyleIntf::showHideTextures);
    connect(showPatternButton, &QToolButton::clicked, &model, &StyleIntf::showHidePatterns);
    auto* show = new QLabel(QStringLiteral("Show:"));

    // Brush.
    brushBox = new QGroupBox(QStringLiteral("Brush"));
    brushPicture = new PictureButton(kPictureSize, QStringLiteral("Click to choose the brushes of this style"));
    // The brush picture has two bindings: one for its image and one that enables it.
    bindPicture(model, brushPicture, "currentBrushImage");
    bindEnabled(model, brushPicture, "selectBrushAllowed");
    connect(brushPicture, &PictureButton::clicked, &model, &StyleIntf::brushPictureClicked);
    auto* brushHint = new QLabel(QStringLiteral("Click the brush to choose the brushes of this style."));
    brushHint->setWordWrap(true);
    auto* brushLayout = new QHBoxLayout(brushBox);
    brushLayout->addWidget(brushPicture);
    // Stretch factor 1 gives the word-wrapped hint the width left over by the fixed-size picture.
    brushLayout->addWidget(brushHint, 1);

    // Basic settings.
    basicBox = new QGroupBox(QStringLiteral("Basic Settings"));
    // Every box here measures the same widest label, so their controls start at the same x.
    QGridLayout* basic = formOf(basicBox, kToolsWidestLabel);
    // Width is shown by a one-decimal slider and a one-decimal stepper, both bound to the same
    // key; length does the same with zero decimals.
    widthSlider = new ValueSlider(1);
    widthSlider->valueLabel()->hide();  // the stepper beside it shows the value
    widthStepper = new QDoubleSpinBox;
    widthStepper->setDecimals(1);
    lengthSlider = new ValueSlider(0);
    lengthSlider->valueLabel()->hide();
    lengthStepper = new QSpinBox;
    // The casts give the initializer list a single element type, so both steppers go through one
    // loop.
    for (QAbstractSpinBox* stepper :
         {static_cast<QAbstractSpinBox*>(widthStepper), static_cast<QAbstractSpinBox*>(lengthStepper)}) {
        // Without keyboard tracking the stepper reports a value only on Enter or on focus loss, so
        // typing 25 does not first send 2.
        stepper->setKeyboardTracking(false);
        stepper->setFixedWidth(ValueSlider::kValueWidth);
    }
    alphaSlider = new ValueSlider(0);
    blendModeChoice = new QComboBox;
    blendModeChoice->setToolTip(QStringLiteral("What the paint changes in the picture"));
    densitySlider = new ValueSlider(0);
    // Density and area size get fixed ranges here; width, length and opacity get none in this
    // constructor.
    densitySlider->setRange(1, 100);
    densitySlider->setToolTip(QStringLiteral("How many strokes each touch of the brush places"));
    areaSizeSlider = new ValueSlider(0);
    areaSizeSlider->setRange(0, 100);
    areaSizeSlider->setToolTip(QStringLiteral("Size of the area the strokes of one touch cover; 50 is normal"));
    // Width and length pass their stepper as extra, so it goes in column 2 and the slider keeps
    // only column 1.
    addRow(basic, QStringLiteral("Width"), widthSlider, widthStepper);
    addRow(basic, QStringLiteral("Length"), lengthSlider, lengthStepper);
    addRow(basic, QStringLiteral("Opacity"), alphaSlider);
    addRow(basic, QStringLiteral("Blend"), blendModeChoice);
    addRow(basic, QStringLiteral("Density"), densitySlider);
    addRow(basic, QStringLiteral("Area size"), areaSizeSlider);
    bindSlider(model, widthSlider, "width");
    bindSpin(model, widthStepper, "width");
    bindSlider(model, lengthSlider, "length");
    bindSpin(model, lengthStepper, "length");
    bindSlider(model, alphaSlider, "alpha");
    // The combo takes two keys: blendMode for the chosen entry, and blendModes as a second
    // property name.
    bindComboText(model, blendModeChoice, "blendMode", "blendModes");
    bindSlider(model, densitySlider, "density");
    bindSlider(model, areaSizeSlider, "areaSize");

    advancedButton = pushButton(QStringLiteral("Advanced…"),
                                QStringLiteral("Show or hide all settings of the style with its live sample"));
    saveButton = pushButton(QStringLiteral("Save"), QStringLiteral("Keep the changes of this style"));
    cloneButton = pushButton(QStringLiteral("Clone…"), QStringLiteral("Store a copy of this style under a new name"));
    deleteButton = pushButton(QStringLiteral("Delete…"),
                              QStringLiteral("Delete this style (a category keeps at least one)"));
    // Only Delete has an enable key; Advanced, Save and Clone are never disabled here.
    bindEnabled(model, deleteButton, "deleteStyleAllowed");
    connect(advancedButton, &QPushButton::clicked, &model, &StyleIntf::styleBtnClicked);
    connect(saveButton, &QPushButton::clicked, &model, &StyleIntf::SaveStyle);
    connect(cloneButton, &QPushButton::clicked, &model, &StyleIntf::CloneCurrentStyle);
    connect(deleteButton, &QPushButton::clicked, &model, &StyleIntf::DeleteCurrentStyle);
    auto* buttons = new QGridLayout;
    buttons->addWidget(advancedButton, 0, 0);
    buttons->addWidget(saveButton, 0, 1);
    buttons->addWidget(cloneButton, 1, 0);
    buttons->addWidget(deleteButton, 1, 1);
    // The 2 by 2 button grid goes under the last row and spans all three columns.
    basic->addLayout(buttons, basic->rowCount(), 0, 1, 3);

    // Colour palette.
    colorBox = new QGroupBox(QStringLiteral("Colour Palette"));
    QGridLayout* colors = formOf(colorBox, kToolsWidestLabel);
    // The host is at least 120 by 96 px and sits above the lightness and photo-colour rows,
    // spanning the whole box.
    colorPaletteHost = hostOf(QSize(120, 96));
    addWide(colors, colorPaletteHost);
    lightnessSlider = new ValueSlider(0);
    lightnessSlider->setRange(0, 100);
    lightnessSlider->setToolTip(QStringLiteral("Lightness of the generated colours of the palette"));
    addRow(colors, QStringLiteral("Lightness"), lightnessSlider);
    colorMixSlider = new ValueSlider(0);
    colorMixSlider->setRange(0, 100);
    colorMixSlider->setToolTip(
        QStringLiteral("Share of the photo's own colours: below 100 the chosen palette colour is mixed in"));
    // The balloon has no row of its own; it joins the button row below.
    balloon = new QLabel;
    balloon->setFixedSize(36, 36);
    // Scaled contents stretch whatever image arrives to the fixed 36 by 36 px.
    balloon->setScaledContents(true);
    balloon->setToolTip(QStringLiteral("The photo's colours mixed with the chosen colour"));
    addRow(colors, QStringLiteral("Photo colour"), colorMixSlider);
    bindSlider(model, lightnessSlider, "colorLightness");
    bindSlider(model, colorMixSlider, "colorMix");
    // The balloon image arrives through bindValue and a lambda. If the value holds no QImage,
    // value<QImage>() gives a null image and the label shows an empty pixmap.
    bindValue(model, "blendedBalloonImage", balloon,
              [this](const QVariant& value) { balloon->setPixmap(QPixmap::fromImage(value.value<QImage>())); });
    addColorButton = pushButton(QStringLiteral("Add…"), QStringLiteral("Add a colour of your own to the palette"));
    removeColorButton = pushButton(QStringLiteral("Remove"), QStringLiteral("Remove the selected colour of your own"));
    removeAllColorsButton = pushButton(QStringLiteral("Remove All…"),
                                       QStringLiteral("Remove every colour of your own"));
    connect(addColorButton, &QPushButton::clicked, &model, &StyleIntf::addNewColor);
    connect(removeColorButton, &QPushButton::clicked, &model, &StyleIntf::removeSelectedColor);
    connect(removeAllColorsButton, &QPushButton::clicked, &model, &StyleIntf::eraseAllCustomColors);
    // The balloon and the three buttons share one left-packed row that spans the whole box.
    addWide(colors, rowOf({balloon, addColorButton, removeColorButton, removeAllColorsButton}));

    // Texture and pattern.
    texturePicture = new PictureButton(kPictureSize, QStringLiteral("Click to choose the texture of this style"));
    // The picture and the Choose button go to different slots, texturePictureClicked and
    // textureBtnClicked; the pattern box below is built the same way.
    chooseTextureButton = new QPushButton(QStringLiteral("Choose Texture…"));
    textureBox = pictureBox(QStringLiteral("Texture"), texturePicture, chooseTextureButton);
    bindPicture(model, texturePicture, "currentTextureImage");
    connect(texturePicture, &PictureButton::clicked, &model, &StyleIntf::texturePictureClicked);
    connect(chooseTextureButton, &QPushButton::clicked, &model, &StyleIntf::textureBtnClicked);

    patternPicture =
        new PictureButton(kPictureSize, QStringLiteral("Click to choose the pattern the Pattern tool stamps"));
    choosePatternButton = new QPushButton(QStringLiteral("Choose Pattern…"));
    patternBox = pictureBox(QStringLiteral("Pattern"), patternPicture, choosePatternButton);
    bindPicture(model, patternPicture, "currentPatternImage");
    connect(patternPicture, &PictureButton::clicked, &model, &StyleIntf::patternPictureClicked);
    connect(choosePatternButton, &QPushButton::clicked, &model, &StyleIntf::patternBtnClicked);

    // Zero margins let the boxes fill the widget's width, and they appear in the order of the list
    // below.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rowOf({show, showBrushButton, showColorsButton, showTextureButton, showPatternButton}));
    for (QGroupBox* box : {brushBox, basicBox, colorBox, textureBox, patternBox}) layout->addWidget(box);
}

// Qt::Tool makes this a tool window over parent. Five boxes are stacked on the left, and the style
// name, sample host and sample-settings button form a column on the right.
AdvancedSettingsWindow::AdvancedSettingsWindow(StyleIntf& model, QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Advanced Settings"));

    // Brush type.
    brushTypeBox = new QGroupBox(QStringLiteral("Brush Type"));
    QGridLayout* type = formOf(brushTypeBox, kAdvancedWidestLabel);
    normalModeButton = new QRadioButton(QStringLiteral("Bitmap brush"));
    normalModeButton->setToolTip(QStringLiteral("Strokes made of brush pictures"));
    bristleModeButton = new QRadioButton(QStringLiteral("Bristles"));
    bristleModeButton->setToolTip(QStringLiteral("Strokes made of bristle threads or ink lines"));
    // The radio buttons mirror brushMode: 0 checks Bitmap brush and any other value checks
    // Bristles. The blockers silence both buttons' toggled signals meanwhile, so a value read from
    // the model is not sent back through setBrushMode.
    bindValue(model, "brushMode", this, [this](const QVariant& value) {
        const QSignalBlocker normal(normalModeButton), bristle(bristleModeButton);
        (value.toInt() == 0 ? normalModeButton : bristleModeButton)->setChecked(true);
    });
    // The two radios share a parent and are exclusive, so one click toggles both. Only the one
    // turning on writes the mode, so each click makes one setBrushMode call.
    connect(normalModeButton, &QRadioButton::toggled, &model, [&model](bool on) {
        if (on) model.setBrushMode(0);
    });
    connect(bristleModeButton, &QRadioButton::toggled, &model, [&model](bool on) {
        if (on) model.setBrushMode(1);
    });
    gradientCheck = new QCheckBox(QStringLiteral("Gradient"));
    gradientCheck->setToolTip(QStringLiteral("Strokes fade along their length"));
    texturedCheck = new QCheckBox(QStringLiteral("Textured"));
    texturedCheck->setToolTip(QStringLiteral("Strokes show the texture of the paper or canvas"));
    relief3DCheck = new QCheckBox(QStringLiteral("3-D relief"));
    relief3DCheck->setToolTip(QStringLiteral("Strokes stand out in relief, lit from one side"));
    // Each stroke check has a value key and a separate key that enables it.
    bindCheck(model, gradientCheck, "gradientBrushes");
    bindEnabled(model, gradientCheck, "gradientBrushesAllowed");
    bindCheck(model, texturedCheck, "texturedBrushes");
    bindEnabled(model, texturedCheck, "texturedBrushesAllowed");
    bindCheck(model, relief3DCheck, "brushes3D");
    bindEnabled(model, relief3DCheck, "brushes3DAllowed");
    // Wrapping with rowOf puts several widgets into the single control cell of a row.
    addRow(type, QStringLiteral("Paint with"), rowOf({normalModeButton, bristleModeButton}));
    addRow(type, QStringLiteral("Strokes"), rowOf({gradientCheck, texturedCheck, relief3DCheck}));

    // Bristles and pen and ink.
    bristleBox = new QGroupBox(QStringLiteral("Bristles and Pen and Ink"));
    QGridLayout* bristle = formOf(bristleBox, kAdvancedWidestLabel);
    bristleTypeChoice = new QComboBox;
    bristleTypeChoice->setToolTip(QStringLiteral("The kind of bristle brush"));
    bindComboText(model, bristleTypeChoice, "bristleBrushType", "bristleBrushTypes");
    addRow(bristle, QStringLiteral("Bristles"), bristleTypeChoice);
    // addSlider creates, captions and binds each slider; none of them gets a range here.
    penWidthSlider = addSlider(bristle, model, QStringLiteral("Pen width"), "penWidth");
    noiseSlider = addSlider(bristle, model, QStringLiteral("Regularity"), "noise");
    penAndInkCheck = new QCheckBox(QStringLiteral("Pen and ink"));
    penAndInkCheck->setToolTip(
        QStringLiteral("Hatch with ink lines: back colour in the dark, fore colour in the light"));
    straightLinesCheck = new QCheckBox(QStringLiteral("Straight lines"));
    straightLinesCheck->setToolTip(QStringLiteral("Hatch with straight lines instead of lines along the photo"));
    bindCheck(model, penAndInkCheck, "penAndInkMode");
    bindCheck(model, straightLinesCheck, "penAndInkStraightLines");
    // An empty caption still fills column 0, so the checks start where the controls above start.
    addRow(bristle, QString(), rowOf({penAndInkCheck, straightLinesCheck}));
    rampSlider = addSlider(bristle, model, QStringLiteral("Ink intensity"), "penAndInkRamp");
    freqSlider = addSlider(bristle, model, QStringLiteral("Hatching"), "penAndInkFreq", 1);
    // Intensity, hatching and straight lines share one enable key; the Pen and ink check itself is
    // not part of it.
    for (QWidget* inkOnly : {static_cast<QWidget*>(rampSlider), static_cast<QWidget*>(freqSlider),
                             static_cast<QWidget*>(straightLinesCheck)})
        bindEnabled(model, inkOnly, "editPenAndInkAllowed");

    // Colour settings.
    colorBox = new QGroupBox(QStringLiteral("Colour Settings"));
    QGridLayout* color = formOf(colorBox, kAdvancedWidestLabel);
    colorModeChoice = new QComboBox;
    // These entries are fixed and the combo is bound through bindComboIndex, so reordering them
    // changes which index each entry has.
    colorModeChoice->addItems(
        {QStringLiteral("Colours of the photo"), QStringLiteral("Duotone"), QStringLiteral("Multicolour")});
    colorModeChoice->setToolTip(QStringLiteral("Where the colours of the strokes come from"));
    bindComboIndex(model, colorModeChoice, "colorMode");
    bindEnabled(model, colorModeChoice, "colorModeAllowed");
    addRow(color, QStringLiteral("Colours"), colorModeChoice);

    // The three variation sliders live in their own zero-margin grid, so one hide key and one
    // enable key cover them and their labels together. The same widest label keeps its columns in
    // line with the rest of the box.
    variationRows = new QWidget;
    QGridLayout* variation = formOf(variationRows, kAdvancedWidestLabel);
    variation->setContentsMargins(0, 0, 0, 0);
    hueSlider = addSlider(variation, model, QStringLiteral("Hue variation"), "hue");
    satSlider = addSlider(variation, model, QStringLiteral("Saturation variation"), "sat");
    lightSlider = addSlider(variation, model, QStringLiteral("Lightness variation"), "lightness");
    bindHidden(model, variationRows, "automaticHidden");
    bindEnabled(model, variationRows, "editColorVariationAllowed");
    addWide(color, variationRows);

    foreButton = swatchButton(QStringLiteral("Choose the fore colour"));
    backButton = swatchButton(QStringLiteral("Choose the back colour"));
    bindSwatch(model, foreButton, "foreColor");
    bindSwatch(model, backButton, "backColor");
    connect(foreButton, &QToolButton::clicked, &model, &StyleIntf::pickForeColor);
    connect(backButton, &QToolButton::clicked, &model, &StyleIntf::pickBackColor);
    // The Back colour caption sits inside the row, between the two swatches.
    foreBackRow = rowOf({foreButton, new QLabel(QStringLiteral("Back colour")), backButton});
    QLabel* foreCaption = addRow(color, QStringLiteral("Fore colour"), foreBackRow);
    // The Fore colour caption is a separate grid cell, so it is hidden by the same key as the row;
    // otherwise it would stay visible alone.
    bindHidden(model, foreBackRow, "foreBackColorsHidden");
    bindHidden(model, foreCaption, "foreBackColorsHidden");

    multicolorRows = new QWidget;
    auto* multi = new QGridLayout(multicolorRows);
    multi->setContentsMargins(0, 0, 0, 0);
    multi->setSpacing(2);
    // Twelve swatches in two rows of six: i / 6 gives the row and i % 6 the column, so i = 7 lands
    // in row 1, column 1 and binds key multicolor7. Keys run from multicolor0 to multicolor11.
    for (int i = 0; i < 12; ++i) {
        QToolButton* swatch = swatchButton(QStringLiteral("Colour %1 of the style").arg(i + 1));
        swatch->setFocusPolicy(Qt::NoFocus);  // shows a colour; Add and Reset change the list
        multicolorSwatches[static_cast<std::size_t>(i)] = swatch;
        multi->addWidget(swatch, i / 6, i % 6);
        const QByteArray key = "multicolor" + QByteArray::number(i);
        bindSwatch(model, swatch, key.constData());
    }
    addMultiColorButton = pushButton(QStringLiteral("Add…"),
                                     QStringLiteral("Add a colour to the style (twelve at most)"));
    resetMultiColorButton = pushButton(QStringLiteral("Reset"), QStringLiteral("Remove all colours of the style"));
    bindEnabled(model, addMultiColorButton, "addMultiColorAllowed");
    connect(addMultiColorButton, &QPushButton::clicked, &model, &StyleIntf::addMultiColor);
    connect(resetMultiColorButton, &QPushButton::clicked, &model, &StyleIntf::resetMultiColor);
    // Add and Reset sit in column 6, right of the swatches, and the stretch in column 7 keeps the
    // whole block at the left.
    multi->addWidget(addMultiColorButton, 0, 6);
    multi->addWidget(resetMultiColorButton, 1, 6);
    multi->setColumnStretch(7, 1);
    QLabel* multicolorCaption = addRow(color, QStringLiteral("Stroke colours"), multicolorRows);
    // The caption and the swatch block hide together under the same key.
    bindHidden(model, multicolorRows, "multicolorHidden");
    bindHidden(model, multicolorCaption, "multicolorHidden");

    // 3-D relief and texture.
    relief3DBox = new QGroupBox(QStringLiteral("3-D Relief"));
    QGridLayout* relief = formOf(relief3DBox, kAdvancedWidestLabel);
    // Light height has one decimal; relief depth and softness have none.
    elevationSlider = addSlider(relief, model, QStringLiteral("Light height"), "elevation", 1);
    width45Slider = addSlider(relief, model, QStringLiteral("Relief depth"), "width45");
    softnessSlider = addSlider(relief, model, QStringLiteral("Softness"), "softness");
    // The enable key is set on the whole box, so it covers every slider in it.
    bindEnabled(model, relief3DBox, "editBrushes3DAllowed");

    textureBox = new QGroupBox(QStringLiteral("Texture Settings"));
    QGridLayout* texture = formOf(textureBox, kAdvancedWidestLabel);
    // Both texture sliders show two decimals.
    textureScaleSlider = addSlider(texture, model, QStringLiteral("Texture scale"), "textureScale", 2);
    textureThicknessSlider = addSlider(texture, model, QStringLiteral("Texture depth"), "textureThickness", 2);
    bindEnabled(model, textureBox, "editTexturedBrushesAllowed");

    // The sample.
    styleName = new QLabel;
    // The label's own font is copied and made bold, so only its weight changes.
    QFont bold = styleName->font();
    bold.setBold(true);
    styleName->setFont(bold);
    styleName->setWordWrap(true);
    bindText(model, styleName, "currentFullName");
    stylePreviewHost = hostOf(QSize(300, 225));
    // Equal minimum and maximum sizes fix the sample area at 300 by 225 px.
    stylePreviewHost->setMaximumSize(300, 225);
    previewSettingsButton = pushButton(QStringLiteral("Sample Settings…"),
                                       QStringLiteral("How the sample is painted and on which photo"));
    connect(previewSettingsButton, &QPushButton::clicked, &model, &StyleIntf::StylePreviewBtnClicked);
    auto* sample = new QVBoxLayout;
    sample->addWidget(styleName);
    sample->addWidget(stylePreviewHost);
    sample->addWidget(previewSettingsButton, 0, Qt::AlignLeft);
    sample->addStretch();

    auto* boxes = new QVBoxLayout;
    // Each box is at least 430 px wide, and the stretch after them keeps the boxes at the top.
    for (QGroupBox* box : {brushTypeBox, bristleBox, colorBox, relief3DBox, textureBox}) {
        box->setMinimumWidth(430);
        boxes->addWidget(box);
    }
    boxes->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives extra width to the boxes, while the sample column keeps its own size.
    layout->addLayout(boxes, 1);
    layout->addLayout(sample);
}

// Window modality blocks input only to the parent window while the dialog is open. Steps,
// automatic mode and angle are bound to the model, and the angle field also has its own enable
// key.
StylePreviewSettingsDialog::StylePreviewSettingsDialog(StyleIntf& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sample Settings"));
    setWindowModality(Qt::WindowModal);
    stepsField = new QSpinBox;
    // At least one touch; the arrows move the value by 50.
    stepsField->setRange(1, 100000);
    stepsField->setSingleStep(50);
    stepsField->setKeyboardTracking(false);
    stepsField->setToolTip(QStringLiteral("How many touches of the brush paint the sample"));
    automaticCheck = new QCheckBox(QStringLiteral("Strokes follow the photo"));
    automaticCheck->setToolTip(QStringLiteral("Off: every stroke runs in the direction below"));
    angleField = new QSpinBox;
    angleField->setRange(0, 180);
    angleField->setKeyboardTracking(false);
    angleField->setToolTip(QStringLiteral("Direction of the strokes, in steps of two degrees"));
    previewPhotosHost = hostOf(QSize(200, 160));
    doneButton = new QPushButton(QStringLiteral("Done"));
    // As the default button, Done is pressed by Enter in the dialog, and it goes to the model's
    // endStylePreviewSheet slot.
    doneButton->setDefault(true);
    bindSpin(model, stepsField, "stepsNeededPreview");
    bindCheck(model, automaticCheck, "autoModePreview");
    bindSpin(model, angleField, "anglePreview");
    bindEnabled(model, angleField, "anglePreviewAllowed");
    connect(doneButton, &QPushButton::clicked, &model, &StyleIntf::endStylePreviewSheet);

    // A plain grid: the check sits in column 1 under the steps field with no caption, and column 1
    // takes the extra width.
    auto* form = new QGridLayout;
    form->setColumnStretch(1, 1);
    form->addWidget(new QLabel(QStringLiteral("Strokes")), 0, 0, Qt::AlignRight);
    form->addWidget(stepsField, 0, 1);
    form->addWidget(automaticCheck, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Angle")), 2, 0, Qt::AlignRight);
    form->addWidget(angleField, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Photo of the sample:")));
    // Stretch factor 1 gives the photo host the dialog's spare height.
    layout->addWidget(previewPhotosHost, 1);
    layout->addWidget(doneButton, 0, Qt::AlignRight);
}

// OK is handled by the model's endStyleNameSheet slot; Cancel calls reject, which closes the
// dialog with the Rejected result.
StyleNameDialog::StyleNameDialog(StyleIntf& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Clone Style"));
    setWindowModality(Qt::WindowModal);
    nameField = new QLineEdit;
    nameField->setMinimumWidth(240);
    okButton = new QPushButton(QStringLiteral("OK"));
    // As the default button, OK is pressed by Enter in the name field.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    connect(okButton, &QPushButton::clicked, &model, &StyleIntf::endStyleNameSheet);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name of the new style (three characters or more):")));
    layout->addWidget(nameField);
    // With no trailing stretch the row is only as wide as the two buttons, and AlignRight places
    // it at the right edge.
    layout->addWidget(rowOf({okButton, cancelButton}, false), 0, Qt::AlignRight);
}
