/*
 * Implements StyleIntf, the view-model behind the style panel. It reads and edits the current
 * style of the current style folder through Qt properties, and it creates the basic settings
 * boxes, the advanced settings window and its preview and name sheets. A setter changes the style
 * inside edit(), announces the property's name so bound controls re-read it, and posts StyleEdited
 * so the list and the sample follow. Hub notifications for a style or folder switch run
 * synchControls, which re-announces every shown key. Ranges come from the global parameter table,
 * and a missing entry disables both panels.
 */
#include "StyleIntf.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "NotificationHub.h"
#include "Prompts.h"
#include "StyleControls.h"
#include "StylePanel.h"
#include "ToolsPanelController.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/aeInterface.h"
#include "domain/thumbnailColorsBrowser.h"
#include "imageConversion.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/parameters.h"
#include "objects/renderPattern.h"
#include "objects/style.h"
#include "objects/styleSample.h"

namespace {

// Side, in pixels, of the colour swatches, and of the square the current pattern is rendered into.
constexpr int kSwatchSide = 32;
constexpr int kPatternSide = 128;

using osk::atelierGlobal;

// A swatch of a style colour (red in the low byte), drawn opaque so that a colour
// stored without alpha still shows.
QImage swatch(uint32_t color) {
    QImage picture(kSwatchSide, kSwatchSide, QImage::Format_RGB32);
    // Red is read from the low byte, so 0x00332211 fills with red 0x11, green 0x22 and blue 0x33.
    picture.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    return picture;
}

// A null image pointer gives a null QImage, which picture and swatch controls show as "none".
QImage upright(const osk::ImageRGBAPtr& image) { return image ? createQImageFromImageRGBA(*image) : QImage(); }

std::shared_ptr<osk::Folder<osk::Style>> currentStyleFolder() {
    // With no atelier there is no folder, and the lookup is not attempted.
    if (!atelierGlobal) return nullptr;
    try {
        return atelierGlobal->styleFolders().currentFolder();
    } catch (const std::exception&) {
        return nullptr;  // no folder is current yet
    }
}

// Colour bytes of a picked colour: components 0..1 times 255, truncated.
int byteOf(double component) { return static_cast<int>(component * 255.0); }

// Unlike byteOf, this rounds: 0.456 gives 45.6, which rounds to 46.
int percentOf(double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); }

osk::Parameter parameterOf(const char* categ, const char* name) {
    osk::Parameter parameter;
    // A missing table and a missing entry both end in runtime_error, the one exception setupRanges
    // catches to disable the panels.
    if (!osk::parameters || !osk::parameters->find(categ, name, parameter))
        throw std::runtime_error("CategoryNameNotFound: Category/Name not found");
    return parameter;
}

// clang-format off
// What synchControls re-announces, in this order ...
const char* const kSynchronizedKeys[] = {
    "width", "length", "alpha", "blendMode", "hue", "sat", "lightness", "gradientBrushes", "texturedBrushes",
    "brushes3D", "colorMode", "brushMode", "bristleBrushType", "currentBrushImage", "currentTextureImage",
    "currentPatternImage", "stepsNeededPreview", "anglePreview", "autoModePreview", "currentFullName",
    "currentFolderName", "currentStyleFolderIcon", "editBrushes3DAllowed", "editPenAndInkAllowed",
    "isInBristleBrushMode", "editColorVariationAllowed", "editTexturedBrushesAllowed", "gradientBrushesAllowed",
    "brushes3DAllowed", "texturedBrushesAllowed", "colorModeAllowed", "selectBrushAllowed",
    "isAutomaticColorMode", "selectedStyleIndex", "anglePreviewAllowed"};
// ... and then what the controls of this panel show besides.
const char* const kShownKeys[] = {
    "penAndInkMode", "penAndInkStraightLines", "penAndInkRamp", "penAndInkFreq", "penWidth", "noise",
    "elevation", "width45", "softness", "textureScale", "textureThickness", "previewImageRow",
    "automaticHidden", "duotoneHidden", "multicolorHidden", "isNotInBristleBrushMode", "foreColor", "backColor",
    "foreBackColorsHidden", "deleteStyleAllowed", "colorMix", "density", "areaSize", "colorLightness",
    "blendedBalloonImage"};
// clang-format on

}  // namespace

// The tools panel is the QObject parent, so this object lives as long as that panel.
StyleIntf::StyleIntf(ToolsPanelController& toolsPanel, Prompts& prompts, QLabel* statusText, QProgressBar* progressBar)
    : QObject(toolsPanel.toolsPanel),
      toolsPanel_(toolsPanel),
      prompts_(prompts),
      statusText_(statusText),
      progressBar_(progressBar) {
    boxes_ = new StyleToolsBoxes(*this);
    toolsPanel.addStyleSection(boxes_);

    advanced_ = new AdvancedSettingsWindow(*this, toolsPanel.toolsPanel->window());
    // The filter lets eventFilter see the window close, so showingAdvancedSettings stays in step
    // with what is on screen.
    advanced_->installEventFilter(this);
    previewSheet_ = new StylePreviewSettingsDialog(*this, advanced_);
    nameSheet_ = new StyleNameDialog(*this, toolsPanel.toolsPanel);

    // The current style's name heads the style area.
    bindText(*this, toolsPanel.styleName, "currentFullName");

    NotificationHub& hub = NotificationHub::instance();
    // A switch of style and a switch of folder both need every control re-read and the sample
    // repainted.
    const auto styleSwitched = [this](QObject*, const QVariantMap&) {
        synchControls();
        redrawStylePreview();
    };
    hub.observe(Notification::StyleChanged, this, styleSwitched);
    hub.observe(Notification::StyleFolderChanged, this, styleSwitched);
    hub.observe(Notification::ToolChanged, this, [this](QObject*, const QVariantMap&) { toolChanged(); });
    // The percentage comes under the key "value". A missing key reads as 0, which shows the bar
    // without setting it.
    hub.observe(Notification::BottomProgBarAdvanced, this, [this](QObject*, const QVariantMap& info) {
        progressAdvanced(info.value(QStringLiteral("value")).toInt());
    });
    hub.observe(Notification::UpdateStatusInformation, this,
                [this](QObject*, const QVariantMap&) { updateStatusInformation(); });
    hub.observe(Notification::SolidColorMixChanged, this,
                [this](QObject*, const QVariantMap&) { announce("blendedBalloonImage"); });

    // Start-up order: setupRanges sets ranges and, when it succeeds, synchronises every control.
    // StyleEdited is then posted, the pattern box follows the current tool, the advanced boxes are
    // fitted to the brush mode, the bar starts hidden and the status line is filled.
    setupRanges();
    emitStyleEdited();
    toolChanged();
    arrangeAdvancedSettingsBoxes();
    progressBar_->hide();
    updateStatusInformation();
}

StyleIntf::~StyleIntf() = default;

// A new core brings a new parameter table, so the ranges are read again.
void StyleIntf::coreReplaced() {
    // The new core's sample keeps painting while the window stays open.
    if (atelierGlobal) atelierGlobal->showingAdvancedSettings = advanced_->isVisible();
    // Ranges, tool and status are read again for the new core.
    setupRanges();
    toolChanged();
    updateStatusInformation();
}

// The calls run in order and the first missing parameter throws, so later controls keep their
// previous ranges.
void StyleIntf::setupRanges() {
    try {
        setupSlider(boxes_->alphaSlider, "basic", "alpha");
        setupSlider(boxes_->widthSlider, "basic", "width");
        setupSlider(boxes_->lengthSlider, "basic", "length");
        setupStepper(boxes_->widthStepper, "basic", "width");
        setupStepper(boxes_->lengthStepper, "basic", "length");
        setupSlider(advanced_->hueSlider, "color", "h_var");
        setupSlider(advanced_->satSlider, "color", "s_var");
        setupSlider(advanced_->lightSlider, "color", "l_var");
        setupSlider(advanced_->elevationSlider, "3D", "elevation");
        setupSlider(advanced_->width45Slider, "3D", "width45");
        setupSlider(advanced_->softnessSlider, "3D", "softness");
        setupSlider(advanced_->textureScaleSlider, "texture", "scale");
        setupSlider(advanced_->textureThicknessSlider, "texture", "thickness");
        setupSlider(advanced_->noiseSlider, "basic", "noise");
        setupSlider(advanced_->penWidthSlider, "basic", "penWidth");
        setupSlider(advanced_->rampSlider, "penandink", "ramp");
        setupSlider(advanced_->freqSlider, "penandink", "freq");
    } catch (const std::runtime_error&) {
        // A database without these parameters cannot be edited: the controls stay
        // without ranges until a core with a complete table replaces it.
        boxes_->setEnabled(false);
        advanced_->setEnabled(false);
        return;
    }
    // The panels are enabled and synchronised only after every range has been set.
    boxes_->setEnabled(true);
    advanced_->setEnabled(true);
    synchControls();
}

// ---- the current style ------------------------------------------------------------------------

std::shared_ptr<osk::Style> StyleIntf::style() const {
    // Without both globals there is no current style, and every getter then falls back to its
    // default.
    if (!atelierGlobal || !osk::atelierIntfGlobal) return nullptr;
    const auto folder = currentStyleFolder();
    return folder ? folder->current() : nullptr;
}

std::shared_ptr<osk::StyleSample> StyleIntf::sample() const {
    const auto current = style();
    if (!current) return nullptr;
    // Reading the stored sample may throw either exception type, and both are turned into a null
    // sample.
    try {
        return current->sample();
    } catch (const std::exception&) {
    } catch (const osk::StyleSample::Error&) {
    }
    // A style whose stored sample cannot be read has no sample settings to show.
    return nullptr;
}

bool StyleIntf::styleFlag(int bit) const {
    const auto current = style();
    // False when there is no style, whatever the bit.
    return current && current->testFlag(static_cast<osk::StyleFlag::Type>(bit));
}

bool StyleIntf::normalBrushMode() const {
    const auto current = style();
    return current && current->settings.basic.brushMode == osk::BrushMode::Normal;
}

// True only when a style exists and its pen-and-ink flag is off.
bool StyleIntf::withoutPenAndInk() const { return style() && !styleFlag(osk::StyleFlag::PenAndInk); }

template <typename Change>
void StyleIntf::edit(const char* key, Change change) {
    const auto current = style();
    if (!current) return;
    try {
        change(*current);
    } catch (const std::exception&) {
        announce(key);
        return;
    }
    announce(key);
    emitStyleEdited();
}

void StyleIntf::setStyleFlag(int bit, bool on, const char* key) {
    // Flag setters pass their own property key, so the announcement names the control that
    // changed.
    edit(key, [bit, on](osk::Style& s) { s.setFlag(static_cast<osk::StyleFlag::Type>(bit), on); });
}

void StyleIntf::emitStyleEdited() {
    // StyleEdited goes to hub listeners. The signal asks for the style list to be reloaded.
    NotificationHub::instance().post(Notification::StyleEdited, this);
    emit styleListReloadRequested();
}

// ---- bound properties -------------------------------------------------------------------------

double StyleIntf::width() const {
    const auto s = style();
    if (!s) return 0;
    const double width = s->settings.basic.renderWidth;
    // With pen and ink on, the shown width is at least 3: a stored 1.5 reads as 3.0, while a
    // stored 4.0 reads as it is.
    return s->penAndInkEnabled() ? std::max(width, 3.0) : width;
}

void StyleIntf::setWidth(double value) {
    // Compared with the shown value, so a control echoing what it was given makes no edit and
    // posts nothing.
    if (value == width()) return;
    edit("width", [value](osk::Style& s) { s.setRenderWidth(value); });
}

int StyleIntf::length() const {
    const auto s = style();
    if (!s) return 0;
    const int length = s->settings.basic.lineLength;
    // With pen and ink on, the shown length is at least 15: a stored 10 reads as 15.
    return s->penAndInkEnabled() ? std::max(length, 15) : length;
}

void StyleIntf::setLength(int value) {
    if (value == length()) return;
    edit("length", [value](osk::Style& s) { s.setLineLength(value); });
}

double StyleIntf::alpha() const {
    const auto s = style();
    return s ? s->settings.basic.alpha : 0;
}

void StyleIntf::setAlpha(double value) {
    if (value == alpha()) return;
    // The control's double is truncated: 127.9 is stored as 127. The same holds for the hue,
    // saturation and lightness setters.
    edit("alpha", [value](osk::Style& s) { s.setAlpha(static_cast<int>(value)); });
}

double StyleIntf::hue() const {
    const auto s = style();
    return s ? s->settings.color.hueVar : 0;
}

void StyleIntf::setHue(double value) {
    if (value == hue()) return;
    edit("hue", [value](osk::Style& s) { s.setHueVar(static_cast<int>(value)); });
}

double StyleIntf::sat() const {
    const auto s = style();
    return s ? s->settings.color.satVar : 0;
}

void StyleIntf::setSat(double value) {
    if (value == sat()) return;
    edit("sat", [value](osk::Style& s) { s.setSatVar(static_cast<int>(value)); });
}

double StyleIntf::lightness() const {
    const auto s = style();
    return s ? s->settings.color.lightVar : 0;
}

void StyleIntf::setLightness(double value) {
    if (value == lightness()) return;
    edit("lightness", [value](osk::Style& s) { s.setLightVar(static_cast<int>(value)); });
}

bool StyleIntf::gradientBrushes() const { return styleFlag(osk::StyleFlag::GradientBrushes); }

void StyleIntf::setGradientBrushes(bool on) {
    if (on == gradientBrushes()) return;
    setStyleFlag(osk::StyleFlag::GradientBrushes, on, "gradientBrushes");
}

bool StyleIntf::brushes3D() const { return styleFlag(osk::StyleFlag::Brushes3D); }

void StyleIntf::setBrushes3D(bool on) {
    if (on == brushes3D()) return;
    setStyleFlag(osk::StyleFlag::Brushes3D, on, "brushes3D");
    // editBrushes3DAllowed reads the same flag, so its controls must be told as well.
    announce("editBrushes3DAllowed");
}

bool StyleIntf::texturedBrushes() const { return styleFlag(osk::StyleFlag::TexturedBrushes); }

void StyleIntf::setTexturedBrushes(bool on) {
    if (on == texturedBrushes()) return;
    setStyleFlag(osk::StyleFlag::TexturedBrushes, on, "texturedBrushes");
    // editTexturedBrushesAllowed reads the same flag.
    announce("editTexturedBrushesAllowed");
}

bool StyleIntf::penAndInkMode() const { return styleFlag(osk::StyleFlag::PenAndInk); }

void StyleIntf::setPenAndInkMode(bool on) {
    if (on == penAndInkMode()) return;
    setStyleFlag(osk::StyleFlag::PenAndInk, on, "penAndInkMode");
    // editPenAndInkAllowed depends on this flag together with the brush mode.
    announce("editPenAndInkAllowed");
    // The flag also sets the shown minimums and what the colour settings offer.
    announceAll({"width", "length", "colorModeAllowed", "editColorVariationAllowed", "foreBackColorsHidden"});
}

bool StyleIntf::penAndInkStraightLines() const {
    const auto s = style();
    return s && s->settings.penAndInkStraightLines;
}

void StyleIntf::setPenAndInkStraightLines(bool on) {
    if (on == penAndInkStraightLines()) return;
    edit("penAndInkStraightLines", [on](osk::Style& s) { s.setPenAndInkStraightLines(on); });
}

int StyleIntf::penAndInkRamp() const {
    const auto s = style();
    return s ? s->settings.intensityRamp : 0;
}

void StyleIntf::setPenAndInkRamp(int value) {
    // Setters without an equality check edit and post StyleEdited on every call, including a call
    // with the same value.
    edit("penAndInkRamp", [value](osk::Style& s) { s.setIntensityRamp(value); });
}

double StyleIntf::penAndInkFreq() const {
    const auto s = style();
    return s ? s->settings.freq : 0;
}

void StyleIntf::setPenAndInkFreq(double value) {
    edit("penAndInkFreq", [value](osk::Style& s) { s.setFreq(value); });
}

int StyleIntf::penWidth() const {
    const auto s = style();
    return s ? static_cast<int>(s->settings.basic.penWidth) : 0;
}

void StyleIntf::setPenWidth(int value) {
    edit("penWidth", [value](osk::Style& s) { s.setPenWidth(value); });
}

int StyleIntf::noise() const {
    const auto s = style();
    return s ? static_cast<int>(s->settings.basic.noise) : 0;
}

void StyleIntf::setNoise(int value) {
    edit("noise", [value](osk::Style& s) { s.setNoise(value); });
}

double StyleIntf::elevation() const {
    const auto s = style();
    return s ? s->settings.settings3D.elevation : 0;
}

void StyleIntf::setElevation(double value) {
    edit("elevation", [value](osk::Style& s) { s.setElevation(value); });
}

int StyleIntf::width45() const {
    const auto s = style();
    return s ? s->settings.settings3D.width45 : 0;
}

void StyleIntf::setWidth45(int value) {
    edit("width45", [value](osk::Style& s) { s.setWidth45(value); });
}

int StyleIntf::softness() const {
    const auto s = style();
    return s ? s->settings.settings3D.softness : 0;
}

void StyleIntf::setSoftness(int value) {
    edit("softness", [value](osk::Style& s) { s.setSoftness(value); });
}

double StyleIntf::textureScale() const {
    const auto s = style();
    // The value is rounded to two decimals, so 1.23456 reads as 1.23. textureThickness rounds the
    // same way.
    return s ? std::round(s->settings.basic.textureScale * 100.0) / 100.0 : 0;
}

void StyleIntf::setTextureScale(double value) {
    edit("textureScale", [value](osk::Style& s) { s.setTextureScale(value); });
}

double StyleIntf::textureThickness() const {
    const auto s = style();
    return s ? std::round(s->settings.basic.textureThickness * 100.0) / 100.0 : 0;
}

void StyleIntf::setTextureThickness(double value) {
    edit("textureThickness", [value](osk::Style& s) { s.setTextureThickness(value); });
}

int StyleIntf::brushMode() const {
    const auto s = style();
    return s ? s->settings.basic.brushMode.value() : 0;
}

void StyleIntf::setBrushMode(int mode) {
    if (mode == brushMode()) return;
    // The brush mode decides which options are offered and what the width, length and colours
    // show. It also decides which advanced boxes are shown: bristle, or relief and texture.
    edit("brushMode", [mode](osk::Style& s) { s.setBrushMode(osk::BrushMode(mode)); });
    announceModeDependentKeys();
    announceAll({"width", "length", "foreBackColorsHidden"});
    arrangeAdvancedSettingsBoxes();
}

int StyleIntf::colorMode() const {
    const auto s = style();
    return s ? s->settings.color.colorMode.value() : 0;
}

void StyleIntf::setColorMode(int mode) {
    if (mode == colorMode()) return;
    edit("colorMode", [mode](osk::Style& s) { s.setColorMode(osk::ColorMode(mode)); });
    // The colour mode decides which group of colour controls is visible.
    announceAll(
        {"multicolorHidden", "duotoneHidden", "automaticHidden", "isAutomaticColorMode", "foreBackColorsHidden"});
}

QString StyleIntf::blendMode() const {
    const auto s = style();
    return s ? QString::fromStdString(s->settings.color.blendMode.toStr()) : QString();
}

void StyleIntf::setBlendMode(const QString& mode) {
    // The string is the raw name that bindComboText keeps as item data, not the readable text.
    edit("blendMode", [mode](osk::Style& s) { s.setBlendMode(osk::BlendMode(mode.toStdString())); });
}

QString StyleIntf::bristleBrushType() const {
    const auto s = style();
    return s ? QString::fromStdString(s->settings.advanced.bristleBrushType.toStr()) : QString();
}

void StyleIntf::setBristleBrushType(const QString& type) {
    edit("bristleBrushType", [type](osk::Style& s) { s.setBristleBrush(osk::BristleBrush(type.toStdString())); });
}

// ---- the style's sample -----------------------------------------------------------------------

int StyleIntf::stepsNeededPreview() const {
    const auto preview = sample();
    return preview ? preview->stepsNeeded() : 0;
}

void StyleIntf::setStepsNeededPreview(int steps) {
    // Sample settings do not go through edit, so they post no StyleEdited. The key is announced
    // even with no sample, so the control shows the getter's default.
    if (const auto preview = sample()) preview->stepsNeeded(steps);
    announce("stepsNeededPreview");
}

int StyleIntf::anglePreview() const {
    const auto preview = sample();
    return preview ? preview->angle() : 0;
}

void StyleIntf::setAnglePreview(int angle) {
    if (const auto preview = sample()) preview->angle(angle);
    announce("anglePreview");
}

bool StyleIntf::autoModePreview() const {
    const auto preview = sample();
    return preview && preview->automatic();
}

void StyleIntf::setAutoModePreview(bool on) {
    if (const auto preview = sample()) preview->automatic(on);
    // The angle can be set only while the sample is not automatic, so both keys change together.
    announceAll({"autoModePreview", "anglePreviewAllowed"});
}

int StyleIntf::previewImageRow() const {
    const auto preview = sample();
    // -1 stands for "no row", for a missing sample and for a photo no longer listed alike.
    if (!preview) return -1;
    try {
        return preview->previewImagePos();
    } catch (const std::exception&) {
        return -1;  // the photo is no longer in the list
    }
}

void StyleIntf::setPreviewImageRow(int row) {
    if (const auto preview = sample()) {
        try {
            preview->previewImagePos(row);
        } catch (const std::exception&) {
            // No such row: the sample keeps its photo.
        } catch (const osk::StyleSample::Error&) {
        }
    }
    announce("previewImageRow");
}

bool StyleIntf::anglePreviewAllowed() const {
    const auto preview = sample();
    return preview && !preview->automatic();
}

// ---- painting settings of the application -----------------------------------------------------

int StyleIntf::colorMix() const { return atelierGlobal ? percentOf(atelierGlobal->settings.colorMix) : 0; }

// The percentage is stored as a fraction: 50 is stored as 0.5. The posted SolidColorMixChanged
// also reaches this object's own observer, which re-announces blendedBalloonImage.
void StyleIntf::setColorMix(int percent) {
    if (!atelierGlobal) return;
    atelierGlobal->settings.colorMix = percent / 100.0;
    announce("colorMix");
    NotificationHub::instance().post(Notification::SolidColorMixChanged, this);
}

int StyleIntf::density() const { return atelierGlobal ? atelierGlobal->settings.density : 0; }

void StyleIntf::setDensity(int value) {
    if (!atelierGlobal) return;
    // Application settings are not part of the style, so there is no edit and no StyleEdited.
    atelierGlobal->settings.density = value;
    announce("density");
}

int StyleIntf::areaSize() const { return atelierGlobal ? atelierGlobal->settings.areaSize : 0; }

void StyleIntf::setAreaSize(int value) {
    if (!atelierGlobal) return;
    atelierGlobal->settings.areaSize = value;
    announce("areaSize");
}

int StyleIntf::colorLightness() const {
    const auto palette = atelierGlobal ? atelierGlobal->colorsThumbsBrowser() : nullptr;
    return palette ? percentOf(palette->lightness()) : 0;
}

void StyleIntf::setColorLightness(int percent) {
    const auto palette = atelierGlobal ? atelierGlobal->colorsThumbsBrowser() : nullptr;
    if (!palette) return;
    // 75 percent is stored as 0.75. The posted notification lets the palette views redraw.
    palette->lightness(percent / 100.0);
    announce("colorLightness");
    NotificationHub::instance().post(Notification::ColorPaletteLightnessChanged, this);
}

// ---- read-only properties ---------------------------------------------------------------------

QStringList StyleIntf::blendModes() const {
    QStringList modes;
    // Lists every tag from 0 to count - 1 by name, in tag order. The strings are the raw names
    // that setBlendMode parses back.
    for (int i = 0; i < osk::BlendModeTag::count; ++i) modes << QString::fromStdString(osk::BlendMode(i).toStr());
    return modes;
}

QStringList StyleIntf::bristleBrushTypes() const {
    QStringList types;
    for (int i = 0; i < osk::BristleBrushTag::count; ++i) types << QString::fromStdString(osk::BristleBrush(i).toStr());
    return types;
}

QImage StyleIntf::multicolor(int i) const {
    const auto s = style();
    // The index must be below both the stored count and the capacity. Any other index gives a null
    // image, which its swatch shows as empty.
    if (!s || i < 0 || i >= s->settings.color.multicolorLen() || i >= osk::ColorSettings::multicolorCapacity)
        return QImage();
    return swatch(s->settings.color.multicolorAt(static_cast<std::size_t>(i)));
}

QImage StyleIntf::foreColor() const {
    const auto s = style();
    return s ? swatch(s->settings.color.foreColor) : QImage();
}

QImage StyleIntf::backColor() const {
    const auto s = style();
    return s ? swatch(s->settings.color.backColor) : QImage();
}

QImage StyleIntf::currentBrushImage() const {
    const auto s = style();
    // style() is non-null only when atelierGlobal is set, so the pointer can be dereferenced here.
    if (!s || s->brushUID().isNull() || !atelierGlobal->brushes()) return QImage();
    // A style with several brushes shows any one of them.
    return upright(atelierGlobal->brushes()->safeAt(s->brushUID()));
}

QImage StyleIntf::currentTextureImage() const {
    const auto s = style();
    if (!s || s->settings.basic.textureUID.isNull() || !atelierGlobal->textures()) return QImage();
    return upright(atelierGlobal->textures()->safeAt(s->settings.basic.textureUID));
}

QImage StyleIntf::currentPatternImage() const {
    if (!style()) return QImage();
    try {
        // A missing or empty pattern folder throws, and that is caught below.
        const auto pattern = atelierGlobal->currentPattern();
        if (!pattern) return QImage();
        // Pattern pictures run top-down already.
        const auto picture = osk::renderPattern(*pattern, 0, kPatternSide, kPatternSide, false);
        return picture ? upright(picture).mirrored() : QImage();
    } catch (const std::exception&) {
        return QImage();  // no pattern folder or an empty one
    }
}

QImage StyleIntf::currentStyleFolderIcon() const {
    const auto folder = style() ? currentStyleFolder() : nullptr;
    // An icon with zero width or height gives a null image.
    if (!folder || folder->iconBig.width == 0 || folder->iconBig.height == 0) return QImage();
    return createQImageFromImageRGBA(folder->iconBig);
}

QString StyleIntf::currentFolderName() const {
    const auto folder = style() ? currentStyleFolder() : nullptr;
    return folder ? QString::fromStdString(folder->name) : QString();
}

QString StyleIntf::currentFullName() const {
    const auto folder = style() ? currentStyleFolder() : nullptr;
    return folder ? QString::fromStdString(folder->currentFullName()) : QString();
}

// Without a style the index reads as 0.
int StyleIntf::selectedStyleIndex() const { return style() ? atelierGlobal->styleFolders().currentIndex : 0; }

QImage StyleIntf::blendedBalloonImage() const {
    return atelierGlobal ? upright(atelierGlobal->blendedBalloon()) : QImage();
}

// Without a style each of these reads false.
bool StyleIntf::automaticHidden() const { return style() && colorMode() != osk::ColorMode::Auto; }
bool StyleIntf::duotoneHidden() const { return style() && colorMode() != osk::ColorMode::Duotone; }
bool StyleIntf::multicolorHidden() const { return style() && colorMode() != osk::ColorMode::MultiColors; }
bool StyleIntf::isAutomaticColorMode() const { return style() && colorMode() == osk::ColorMode::Auto; }
bool StyleIntf::isInBristleBrushMode() const { return style() && brushMode() == osk::BrushMode::Bristle; }
bool StyleIntf::isNotInBristleBrushMode() const { return style() && brushMode() != osk::BrushMode::Bristle; }
bool StyleIntf::editTexturedBrushesAllowed() const { return styleFlag(osk::StyleFlag::TexturedBrushes); }
bool StyleIntf::editBrushes3DAllowed() const { return styleFlag(osk::StyleFlag::Brushes3D); }

bool StyleIntf::editPenAndInkAllowed() const {
    // Pen and ink can be edited only in bristle mode with the flag on.
    return styleFlag(osk::StyleFlag::PenAndInk) && brushMode() == osk::BrushMode::Bristle;
}

bool StyleIntf::foreBackColorsHidden() const {
    const auto s = style();
    // Hidden with no style. With a style, the fore and back colours are shown in duotone mode, and
    // in any mode while pen and ink is on.
    return !s || (duotoneHidden() && !s->penAndInkEnabled());
}

bool StyleIntf::addMultiColorAllowed() const {
    const auto s = style();
    // Once the stored count reaches the capacity, the add button is off and addMultiColor does
    // nothing.
    return s && s->settings.color.multicolorLen() < osk::ColorSettings::multicolorCapacity;
}

bool StyleIntf::deleteStyleAllowed() const {
    const auto folder = style() ? currentStyleFolder() : nullptr;
    // At least two styles are needed, so removing the current one still leaves one in the folder.
    return folder && folder->elements.size() >= 2;
}

// ---- announcements ----------------------------------------------------------------------------

void StyleIntf::announce(const char* key) {
    // Each key must name a declared property; the assert checks this in debug builds. The
    // property's notify signal is invoked directly, for anything bound through Qt's own property
    // system, and announced then carries the name to bindValue.
    const int index = metaObject()->indexOfProperty(key);
    Q_ASSERT_X(index >= 0, "StyleIntf::announce", key);
    const QMetaProperty property = metaObject()->property(index);
    if (property.hasNotifySignal()) property.notifySignal().invoke(this, Qt::DirectConnection);
    emit announced(QString::fromLatin1(key));
}

void StyleIntf::announceAll(std::initializer_list<const char*> keys) {
    for (const char* key : keys) announce(key);
}

void StyleIntf::announceModeDependentKeys() {
    announceAll({"gradientBrushesAllowed", "brushes3DAllowed", "texturedBrushesAllowed", "colorModeAllowed",
                 "selectBrushAllowed", "editPenAndInkAllowed", "isInBristleBrushMode", "editColorVariationAllowed",
                 "isNotInBristleBrushMode"});
}

void StyleIntf::announceMulticolors() {
    for (int i = 0; i < osk::ColorSettings::multicolorCapacity; ++i) {
        // Keys run from "multicolor0" to one below the capacity, and each must be a declared
        // property.
        const QByteArray key = "multicolor" + QByteArray::number(i);
        announce(key.constData());
    }
    // Adding or resetting colours changes the count, and the count decides whether another colour
    // may be added.
    announce("addMultiColorAllowed");
}

void StyleIntf::synchControls() {
    // Synchronised keys come first, then the keys shown only here, then every multicolour slot.
    // The advanced boxes are arranged last, to fit the brush mode just announced.
    for (const char* key : kSynchronizedKeys) announce(key);
    for (const char* key : kShownKeys) announce(key);
    announceMulticolors();
    arrangeAdvancedSettingsBoxes();
}

// ---- actions ----------------------------------------------------------------------------------

void StyleIntf::styleBtnClicked() {
    if (!atelierGlobal) return;
    // The style button toggles the window. The flag, not the window's visibility, decides whether
    // this click hides or shows it.
    if (atelierGlobal->showingAdvancedSettings) {
        atelierGlobal->showingAdvancedSettings = false;
        advanced_->hide();
        return;
    }
    atelierGlobal->showingAdvancedSettings = true;
    const auto preview = sample();
    // A sample that is not yet ready is asked to render through StyleEdited and then repainted,
    // before the window appears.
    if (preview && !preview->isReady()) {
        NotificationHub::instance().post(Notification::StyleEdited, this);
        redrawStylePreview();
    }
    advanced_->show();
    advanced_->raise();
    // Re-announced so the window opens showing the options the current brush mode allows.
    announceModeDependentKeys();
    arrangeAdvancedSettingsBoxes();
}

bool StyleIntf::eventFilter(QObject* watched, QEvent* event) {
    // A close by the user clears the flag, so the next click on the style button opens the window
    // again. The event itself is passed on, not consumed.
    if (watched == advanced_ && event->type() == QEvent::Close && atelierGlobal)
        atelierGlobal->showingAdvancedSettings = false;
    return QObject::eventFilter(watched, event);
}

void StyleIntf::StylePreviewBtnClicked() {
    // Without a style there is no sample to configure.
    if (!style()) return;
    previewSheet_->open();
}

void StyleIntf::endStylePreviewSheet() {
    previewSheet_->accept();
    // The settings chosen in the sheet go to the sample through StyleEdited.
    emitStyleEdited();
}

void StyleIntf::textureBtnClicked() { emit textureSheetRequested(); }
void StyleIntf::patternBtnClicked() { emit patternSheetRequested(); }

void StyleIntf::endTextureSheet() {
    // After a texture is chosen in its sheet, the thumbnail is re-read and the style counts as
    // edited.
    announce("currentTextureImage");
    emitStyleEdited();
}

void StyleIntf::endPatternSheet() {
    announce("currentPatternImage");
    emitStyleEdited();
}

void StyleIntf::addNewColor() { pickColor(NewPaletteColor); }
void StyleIntf::pickForeColor() { pickColor(ForeColor); }
void StyleIntf::pickBackColor() { pickColor(BackColor); }

void StyleIntf::addMultiColor() {
    // A thirteenth colour would be dropped by the style: the button is off then.
    if (!addMultiColorAllowed()) return;
    pickColor(NewMultiColor);
}

void StyleIntf::pickColor(AddColorAction action) {
    // The action is remembered for handleNewColorPicked. The titles are indexed by the action's
    // value, so the four actions must keep the values 0 to 3 in the array's order.
    m_addColor_action = action;
    // The colour dialog opens on white.
    QColor color = Qt::white;
    static const QString titles[] = {QStringLiteral("New Palette Colour"), QStringLiteral("Fore Colour"),
                                     QStringLiteral("Back Colour"), QStringLiteral("New Stroke Colour")};
    if (prompts_.chooseColor(boxes_->window(), color, titles[action])) handleNewColorPicked(color);
}

void StyleIntf::handleNewColorPicked(const QColor& color) {
    // Components are truncated, not rounded: 0.5 gives 127.
    const uint32_t r = static_cast<uint32_t>(byteOf(color.redF()));
    const uint32_t g = static_cast<uint32_t>(byteOf(color.greenF()));
    const uint32_t b = static_cast<uint32_t>(byteOf(color.blueF()));
    if (m_addColor_action == NewPaletteColor) {
        const auto palette = atelierGlobal ? atelierGlobal->colorsThumbsBrowser() : nullptr;
        if (!palette) return;
        try {
            // The palette packs red above green above blue: red 255, green 128 and blue 0 give
            // 0xFFFF8000.
            palette->addCustomColor(0xFF000000u + r * 65536u + g * 256u + b);
        } catch (const std::exception& error) {
            prompts_.inform(boxes_->window(), QMessageBox::Warning, QStringLiteral("The colour could not be added."),
                            QString::fromStdString(error.what()), QStringLiteral("OK"));
            return;
        }
        // Views of the palette and of the solid colour mix are told to redraw.
        NotificationHub::instance().post(Notification::ColorPaletteColorAdded, this);
        NotificationHub::instance().post(Notification::SolidColorMixChanged, this);
        return;
    }
    const auto s = style();
    if (!s) return;
    // The style keeps red in the low byte, the order swatch reads. The same red 255, green 128 and
    // blue 0 give 0xFF0080FF.
    const uint32_t styleColor = 0xFF000000u + b * 65536u + g * 256u + r;
    switch (m_addColor_action) {
        case ForeColor:
            s->setForeColor(styleColor);
            announce("foreColor");
            break;
        case BackColor:
            s->setBackColor(styleColor);
            announce("backColor");
            break;
        // Any other action is NewMultiColor, which appends a stroke colour.
        default:
            s->multicolorAdd(styleColor);
            announceMulticolors();
            break;
    }
    // A new colour is an edit like any other: the list marks the style unsaved and
    // the sample repaints with it.
    emitStyleEdited();
}

void StyleIntf::resetMultiColor() {
    const auto s = style();
    if (!s) return;
    // Every multicolour slot and the add button are re-announced after the reset.
    s->multicolorReset();
    announceMulticolors();
    emitStyleEdited();
}

void StyleIntf::eraseAllCustomColors() {
    const auto palette = atelierGlobal ? atelierGlobal->colorsThumbsBrowser() : nullptr;
    if (!palette) return;
    // The user's own colours go only when the user says so.
    const int answer = prompts_.alert(
        boxes_->window(),
        Alert{QMessageBox::Warning,
              QStringLiteral("Remove all your colours from the palette?"),
              QStringLiteral("Removed colours cannot be restored."),
              {{QStringLiteral("OK"), QMessageBox::AcceptRole}, {QStringLiteral("Cancel"), QMessageBox::RejectRole}}});
    // 0 is the index of the first button, OK. Cancel or closing the alert leaves the palette as it
    // is.
    if (answer != 0) return;
    palette->removeAllCustomColors();
    // The same two notifications as after an addition, so every palette view redraws.
    NotificationHub::instance().post(Notification::ColorPaletteColorAdded, this);
    NotificationHub::instance().post(Notification::SolidColorMixChanged, this);
}

void StyleIntf::removeSelectedColor() {
    const auto palette = atelierGlobal ? atelierGlobal->colorsThumbsBrowser() : nullptr;
    if (!palette) return;
    palette->removeSelectedColor();
    NotificationHub::instance().post(Notification::ColorPaletteColorAdded, this);
    NotificationHub::instance().post(Notification::SolidColorMixChanged, this);
}

void StyleIntf::showHideBrushes() {
    // Brush, texture and colour boxes keep their visibility in flags. The pattern box keeps it in
    // its own hidden state.
    m_groupBrushVisible = !m_groupBrushVisible;
    arrangeBasicSettingsBoxes();
}

void StyleIntf::showHideTextures() {
    m_groupTextureVisible = !m_groupTextureVisible;
    arrangeBasicSettingsBoxes();
}

void StyleIntf::showHideColors() {
    m_groupColorVisible = !m_groupColorVisible;
    arrangeBasicSettingsBoxes();
}

void StyleIntf::showHidePatterns() {
    // Only the pattern box's own state is toggled, and toolChanged overrides it whenever the tool
    // changes.
    boxes_->patternBox->setHidden(!boxes_->patternBox->isHidden());
    arrangeBasicSettingsBoxes();
}

void StyleIntf::arrangeBasicSettingsBoxes() {
    // The boxes sit in a column in this order, so showing and hiding them is the arrangement.
    boxes_->brushBox->setHidden(!m_groupBrushVisible);
    boxes_->colorBox->setHidden(!m_groupColorVisible);
    boxes_->textureBox->setHidden(!m_groupTextureVisible);
    boxes_->showBrushButton->setChecked(m_groupBrushVisible);
    boxes_->showColorsButton->setChecked(m_groupColorVisible);
    boxes_->showTextureButton->setChecked(m_groupTextureVisible);
    // The pattern button mirrors the box's real state, since it has no flag of its own.
    boxes_->showPatternButton->setChecked(!boxes_->patternBox->isHidden());
}

void StyleIntf::arrangeAdvancedSettingsBoxes() {
    // Bristle mode shows the bristle box; other modes show relief and texture. With no style, both
    // predicates are false and all three boxes are hidden.
    advanced_->bristleBox->setHidden(!isInBristleBrushMode());
    advanced_->relief3DBox->setHidden(!isNotInBristleBrushMode());
    advanced_->textureBox->setHidden(!isNotInBristleBrushMode());
    if (advanced_->isVisible()) {
        // Fit the window to the boxes now shown.
        advanced_->layout()->activate();
        // adjustSize shrinks or grows the window to the boxes now shown. It is skipped while the
        // window is hidden.
        advanced_->adjustSize();
    }
}

void StyleIntf::SaveStyle() {
    const auto folder = style() ? currentStyleFolder() : nullptr;
    if (!folder) return;
    try {
        folder->saveCurrent();
    } catch (const std::exception& error) {
        // Said plainly: the changes are still only in memory.
        prompts_.inform(boxes_->window(), QMessageBox::Warning, QStringLiteral("The style could not be saved."),
                        QString::fromStdString(error.what()), QStringLiteral("OK"));
        return;
    }
    // Reloading shows the style list with the change saved.
    emit styleListReloadRequested();
    prompts_.inform(boxes_->window(), QMessageBox::Information, QStringLiteral("Style succefully saved"), QString(),
                    QStringLiteral("OK"));
}

void StyleIntf::CloneCurrentStyle() {
    if (!style()) return;
    // The preset name is selected so that typing replaces it. endStyleNameSheet refuses the name
    // if it is left unchanged.
    nameSheet_->nameField->setText(QStringLiteral("new style"));
    nameSheet_->nameField->selectAll();
    nameSheet_->open();
}

void StyleIntf::endStyleNameSheet() {
    nameSheet_->accept();
    const QString name = nameSheet_->nameField->text();
    // A name shorter than three characters, such as "ab", or the unchanged preset cancels the
    // clone.
    if (name.size() < 3 || name == QStringLiteral("new style")) {
        prompts_.inform(boxes_->window(), QMessageBox::Information, QStringLiteral("Operation Cancelled"), QString(),
                        QStringLiteral("OK"));
        return;
    }
    const auto folder = style() ? currentStyleFolder() : nullptr;
    if (!folder) return;
    try {
        folder->cloneCurrent(name.toStdString());
    } catch (const std::exception& error) {
        prompts_.inform(boxes_->window(), QMessageBox::Warning, QStringLiteral("The style could not be cloned."),
                        QString::fromStdString(error.what()), QStringLiteral("OK"));
    }
    // Posted even when cloning failed, so every view re-reads the folder as it now is.
    NotificationHub::instance().post(Notification::StyleFolderChanged, this);
}

void StyleIntf::DeleteCurrentStyle() {
    if (!deleteStyleAllowed()) return;
    const int answer = prompts_.alert(boxes_->window(), Alert{QMessageBox::Warning,
                                                              QStringLiteral("Delete current style?"),
                                                              QStringLiteral("Deleted styles cannot be restored."),
                                                              {{QStringLiteral("OK"), QMessageBox::AcceptRole},
                                                               {QStringLiteral("Cancel"), QMessageBox::RejectRole}}});
    if (answer != 0) return;
    // deleteStyleAllowed already required a folder with at least two styles.
    const auto folder = currentStyleFolder();
    try {
        folder->removeCurrent();
    } catch (const std::exception& error) {
        prompts_.inform(boxes_->window(), QMessageBox::Warning, QStringLiteral("The style could not be deleted."),
                        QString::fromStdString(error.what()), QStringLiteral("OK"));
    }
    // Posted whether or not removal succeeded, so every view follows the folder's real contents.
    NotificationHub::instance().post(Notification::StyleFolderChanged, this);
}

// ---- ranges -----------------------------------------------------------------------------------

void StyleIntf::setupSlider(ValueSlider* control, const char* categ, const char* name) {
    // Slider ranges are skipped when no style is current; the stepper overloads do not check this.
    if (!style()) return;
    const osk::Parameter parameter = parameterOf(categ, name);
    control->setRange(parameter.min, parameter.max);
    control->setToolTip(QString::fromStdString(parameter.desc));
}

void StyleIntf::setupStepper(QDoubleSpinBox* control, const char* categ, const char* name) {
    const osk::Parameter parameter = parameterOf(categ, name);
    control->setRange(parameter.min, parameter.max);
    control->setToolTip(QString::fromStdString(parameter.desc));
}

void StyleIntf::setupStepper(QSpinBox* control, const char* categ, const char* name) {
    const osk::Parameter parameter = parameterOf(categ, name);
    // The limits are truncated to whole numbers: a maximum of 99.9 becomes 99.
    control->setRange(static_cast<int>(parameter.min), static_cast<int>(parameter.max));
    control->setToolTip(QString::fromStdString(parameter.desc));
}

// ---- notifications ----------------------------------------------------------------------------

void StyleIntf::toolChanged() {
    // The pattern box shows only while the pattern tool is active. This also overrides a toggle
    // made through showHidePatterns.
    const bool patternTool = osk::atelierIntfGlobal && osk::atelierIntfGlobal->tool() == osk::PaintTools::PatternType;
    boxes_->patternBox->setHidden(!patternTool);
    arrangeBasicSettingsBoxes();
}

void StyleIntf::progressAdvanced(int percent) {
    // Below 5 the bar appears without a new value. From 5 to 98 the value is shown, 50 for
    // example. At 99 or more the bar hides.
    if (percent < 5) {
        progressBar_->show();
    } else if (percent < 99) {
        progressBar_->show();
        progressBar_->setValue(percent);
        progressBar_->repaint();
        // Set-up runs on this thread: let the bar paint, but take no clicks meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    } else {
        progressBar_->hide();
    }
}

void StyleIntf::updateStatusInformation() {
    // Without a status label there is nowhere to write.
    if (!statusText_) return;
    statusText_->setText(atelierGlobal ? QString::fromStdString(atelierGlobal->statusInfo()) : QString());
}

void StyleIntf::redrawStylePreview() {
    // Repaints every widget inside the preview host, at any depth.
    for (QWidget* view : advanced_->stylePreviewHost->findChildren<QWidget*>()) view->update();
}

QWidget* StyleIntf::colorPaletteHost() const { return boxes_->colorPaletteHost; }
QWidget* StyleIntf::stylePreviewHost() const { return advanced_->stylePreviewHost; }
QWidget* StyleIntf::previewPhotosHost() const { return previewSheet_->previewPhotosHost; }
