// The style panel: the view-model behind the style boxes of the tools panel and
// the advanced settings window. Every control is bound to a named property that
// reads or writes one field of the current style through the style's own setters
// (so the engine checks ranges and restarts the style's sample), or one of the
// application-wide painting settings. A property's change signal is its
// announcement: bound controls re-read the value then. The panel also picks
// colours, clones, saves and deletes styles and shows the set-up progress.
//
// The current style is the current element of the current style folder; there is
// none before the core and its facade exist or when the folder is empty. Getters
// then give 0, false, an empty text or no image, and setters do nothing.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <memory>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QWidget;
class AdvancedSettingsWindow;
class Prompts;
class StyleNameDialog;
class StylePreviewSettingsDialog;
class StyleToolsBoxes;
class ToolsPanelController;
class ValueSlider;

namespace osk {
class Style;
class StyleSample;
}  // namespace osk

class StyleIntf : public QObject {
    Q_OBJECT
    // Style fields.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha NOTIFY alphaChanged)
    Q_PROPERTY(double hue READ hue WRITE setHue NOTIFY hueChanged)
    Q_PROPERTY(double sat READ sat WRITE setSat NOTIFY satChanged)
    Q_PROPERTY(double lightness READ lightness WRITE setLightness NOTIFY lightnessChanged)
    Q_PROPERTY(bool gradientBrushes READ gradientBrushes WRITE setGradientBrushes NOTIFY gradientBrushesChanged)
    Q_PROPERTY(bool brushes3D READ brushes3D WRITE setBrushes3D NOTIFY brushes3DChanged)
    Q_PROPERTY(bool texturedBrushes READ texturedBrushes WRITE setTexturedBrushes NOTIFY texturedBrushesChanged)
    Q_PROPERTY(bool penAndInkMode READ penAndInkMode WRITE setPenAndInkMode NOTIFY penAndInkModeChanged)
    Q_PROPERTY(bool penAndInkStraightLines READ penAndInkStraightLines WRITE setPenAndInkStraightLines NOTIFY
                   penAndInkStraightLinesChanged)
    Q_PROPERTY(int penAndInkRamp READ penAndInkRamp WRITE setPenAndInkRamp NOTIFY penAndInkRampChanged)
    Q_PROPERTY(double penAndInkFreq READ penAndInkFreq WRITE setPenAndInkFreq NOTIFY penAndInkFreqChanged)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth NOTIFY penWidthChanged)
    Q_PROPERTY(int noise READ noise WRITE setNoise NOTIFY noiseChanged)
    Q_PROPERTY(double elevation READ elevation WRITE setElevation NOTIFY elevationChanged)
    Q_PROPERTY(int width45 READ width45 WRITE setWidth45 NOTIFY width45Changed)
    Q_PROPERTY(int softness READ softness WRITE setSoftness NOTIFY softnessChanged)
    Q_PROPERTY(double textureScale READ textureScale WRITE setTextureScale NOTIFY textureScaleChanged)
    Q_PROPERTY(double textureThickness READ textureThickness WRITE setTextureThickness NOTIFY textureThicknessChanged)
    Q_PROPERTY(int brushMode READ brushMode WRITE setBrushMode NOTIFY brushModeChanged)
    Q_PROPERTY(int colorMode READ colorMode WRITE setColorMode NOTIFY colorModeChanged)
    Q_PROPERTY(QString blendMode READ blendMode WRITE setBlendMode NOTIFY blendModeChanged)
    Q_PROPERTY(QString bristleBrushType READ bristleBrushType WRITE setBristleBrushType NOTIFY bristleBrushTypeChanged)
    // The style's sample.
    Q_PROPERTY(
        int stepsNeededPreview READ stepsNeededPreview WRITE setStepsNeededPreview NOTIFY stepsNeededPreviewChanged)
    Q_PROPERTY(int anglePreview READ anglePreview WRITE setAnglePreview NOTIFY anglePreviewChanged)
    Q_PROPERTY(bool autoModePreview READ autoModePreview WRITE setAutoModePreview NOTIFY autoModePreviewChanged)
    // The row of the sample's photo in the list of preview photos; -1 for none.
    Q_PROPERTY(int previewImageRow READ previewImageRow WRITE setPreviewImageRow NOTIFY previewImageRowChanged)
    // Painting settings of the whole application.
    Q_PROPERTY(int colorMix READ colorMix WRITE setColorMix NOTIFY colorMixChanged)
    Q_PROPERTY(int density READ density WRITE setDensity NOTIFY densityChanged)
    Q_PROPERTY(int areaSize READ areaSize WRITE setAreaSize NOTIFY areaSizeChanged)
    Q_PROPERTY(int colorLightness READ colorLightness WRITE setColorLightness NOTIFY colorLightnessChanged)

    // Read-only.
    Q_PROPERTY(QStringList blendModes READ blendModes CONSTANT)
    Q_PROPERTY(QStringList bristleBrushTypes READ bristleBrushTypes CONSTANT)
    Q_PROPERTY(QImage multicolor0 READ multicolor0 NOTIFY multicolor0Changed)
    Q_PROPERTY(QImage multicolor1 READ multicolor1 NOTIFY multicolor1Changed)
    Q_PROPERTY(QImage multicolor2 READ multicolor2 NOTIFY multicolor2Changed)
    Q_PROPERTY(QImage multicolor3 READ multicolor3 NOTIFY multicolor3Changed)
    Q_PROPERTY(QImage multicolor4 READ multicolor4 NOTIFY multicolor4Changed)
    Q_PROPERTY(QImage multicolor5 READ multicolor5 NOTIFY multicolor5Changed)
    Q_PROPERTY(QImage multicolor6 READ multicolor6 NOTIFY multicolor6Changed)
    Q_PROPERTY(QImage multicolor7 READ multicolor7 NOTIFY multicolor7Changed)
    Q_PROPERTY(QImage multicolor8 READ multicolor8 NOTIFY multicolor8Changed)
    Q_PROPERTY(QImage multicolor9 READ multicolor9 NOTIFY multicolor9Changed)
    Q_PROPERTY(QImage multicolor10 READ multicolor10 NOTIFY multicolor10Changed)
    Q_PROPERTY(QImage multicolor11 READ multicolor11 NOTIFY multicolor11Changed)
    Q_PROPERTY(QImage foreColor READ foreColor NOTIFY foreColorChanged)
    Q_PROPERTY(QImage backColor READ backColor NOTIFY backColorChanged)
    Q_PROPERTY(QImage currentBrushImage READ currentBrushImage NOTIFY currentBrushImageChanged)
    Q_PROPERTY(QImage currentTextureImage READ currentTextureImage NOTIFY currentTextureImageChanged)
    Q_PROPERTY(QImage currentPatternImage READ currentPatternImage NOTIFY currentPatternImageChanged)
    Q_PROPERTY(QImage currentStyleFolderIcon READ currentStyleFolderIcon NOTIFY currentStyleFolderIconChanged)
    Q_PROPERTY(QString currentFolderName READ currentFolderName NOTIFY currentFolderNameChanged)
    Q_PROPERTY(QString currentFullName READ currentFullName NOTIFY currentFullNameChanged)
    Q_PROPERTY(int selectedStyleIndex READ selectedStyleIndex NOTIFY selectedStyleIndexChanged)
    Q_PROPERTY(QImage blendedBalloonImage READ blendedBalloonImage NOTIFY blendedBalloonImageChanged)
    Q_PROPERTY(bool automaticHidden READ automaticHidden NOTIFY automaticHiddenChanged)
    Q_PROPERTY(bool duotoneHidden READ duotoneHidden NOTIFY duotoneHiddenChanged)
    Q_PROPERTY(bool multicolorHidden READ multicolorHidden NOTIFY multicolorHiddenChanged)
    Q_PROPERTY(bool isAutomaticColorMode READ isAutomaticColorMode NOTIFY isAutomaticColorModeChanged)
    Q_PROPERTY(bool isInBristleBrushMode READ isInBristleBrushMode NOTIFY isInBristleBrushModeChanged)
    Q_PROPERTY(bool isNotInBristleBrushMode READ isNotInBristleBrushMode NOTIFY isNotInBristleBrushModeChanged)
    Q_PROPERTY(bool gradientBrushesAllowed READ gradientBrushesAllowed NOTIFY gradientBrushesAllowedChanged)
    Q_PROPERTY(bool brushes3DAllowed READ brushes3DAllowed NOTIFY brushes3DAllowedChanged)
    Q_PROPERTY(bool texturedBrushesAllowed READ texturedBrushesAllowed NOTIFY texturedBrushesAllowedChanged)
    Q_PROPERTY(bool selectBrushAllowed READ selectBrushAllowed NOTIFY selectBrushAllowedChanged)
    Q_PROPERTY(bool colorModeAllowed READ colorModeAllowed NOTIFY colorModeAllowedChanged)
    Q_PROPERTY(bool editColorVariationAllowed READ editColorVariationAllowed NOTIFY editColorVariationAllowedChanged)
    Q_PROPERTY(bool editTexturedBrushesAllowed READ editTexturedBrushesAllowed NOTIFY editTexturedBrushesAllowedChanged)
    Q_PROPERTY(bool editBrushes3DAllowed READ editBrushes3DAllowed NOTIFY editBrushes3DAllowedChanged)
    Q_PROPERTY(bool editPenAndInkAllowed READ editPenAndInkAllowed NOTIFY editPenAndInkAllowedChanged)
    Q_PROPERTY(bool anglePreviewAllowed READ anglePreviewAllowed NOTIFY anglePreviewAllowedChanged)
    // Fore and back colours matter for duotone and for pen and ink.
    Q_PROPERTY(bool foreBackColorsHidden READ foreBackColorsHidden NOTIFY foreBackColorsHiddenChanged)
    // A style holds at most twelve multicolours.
    Q_PROPERTY(bool addMultiColorAllowed READ addMultiColorAllowed NOTIFY addMultiColorAllowedChanged)
    // A folder is never emptied from the panel.
    Q_PROPERTY(bool deleteStyleAllowed READ deleteStyleAllowed NOTIFY deleteStyleAllowedChanged)

public:
    // What the next colour picked is for.
    enum AddColorAction { NewPaletteColor = 0, ForeColor = 1, BackColor = 2, NewMultiColor = 3 };

    // Puts the style boxes into the tools panel and builds the advanced settings
    // window; the panel's questions go to prompts, the core's status to statusText.
    // statusText and progressBar are the main window's status line and set-up progress bar.
    StyleIntf(ToolsPanelController& toolsPanel, Prompts& prompts, QLabel* statusText, QProgressBar* progressBar);
    ~StyleIntf() override;

    double width() const;
    void setWidth(double value);
    int length() const;
    void setLength(int value);
    double alpha() const;
    void setAlpha(double value);
    double hue() const;
    void setHue(double value);
    double sat() const;
    void setSat(double value);
    double lightness() const;
    void setLightness(double value);
    bool gradientBrushes() const;
    void setGradientBrushes(bool on);
    bool brushes3D() const;
    void setBrushes3D(bool on);
    bool texturedBrushes() const;
    void setTexturedBrushes(bool on);
    bool penAndInkMode() const;
    void setPenAndInkMode(bool on);
    bool penAndInkStraightLines() const;
    void setPenAndInkStraightLines(bool on);
    int penAndInkRamp() const;
    void setPenAndInkRamp(int value);
    double penAndInkFreq() const;
    void setPenAndInkFreq(double value);
    int penWidth() const;
    void setPenWidth(int value);
    int noise() const;
    void setNoise(int value);
    double elevation() const;
    void setElevation(double value);
    int width45() const;
    void setWidth45(int value);
    int softness() const;
    void setSoftness(int value);
    double textureScale() const;
    void setTextureScale(double value);
    double textureThickness() const;
    void setTextureThickness(double value);
    int brushMode() const;
    void setBrushMode(int mode);
    int colorMode() const;
    void setColorMode(int mode);
    QString blendMode() const;
    void setBlendMode(const QString& mode);
    QString bristleBrushType() const;
    void setBristleBrushType(const QString& type);

    int stepsNeededPreview() const;
    void setStepsNeededPreview(int steps);
    int anglePreview() const;
    void setAnglePreview(int angle);
    bool autoModePreview() const;
    void setAutoModePreview(bool on);
    int previewImageRow() const;
    void setPreviewImageRow(int row);

    int colorMix() const;
    void setColorMix(int percent);
    int density() const;
    void setDensity(int value);
    int areaSize() const;
    void setAreaSize(int value);
    int colorLightness() const;
    void setColorLightness(int percent);

    QStringList blendModes() const;
    QStringList bristleBrushTypes() const;
    // Palette entry i of the style; no image from multicolorCount on.
    Q_INVOKABLE QImage multicolor(int i) const;
    QImage multicolor0() const { return multicolor(0); }
    QImage multicolor1() const { return multicolor(1); }
    QImage multicolor2() const { return multicolor(2); }
    QImage multicolor3() const { return multicolor(3); }
    QImage multicolor4() const { return multicolor(4); }
    QImage multicolor5() const { return multicolor(5); }
    QImage multicolor6() const { return multicolor(6); }
    QImage multicolor7() const { return multicolor(7); }
    QImage multicolor8() const { return multicolor(8); }
    QImage multicolor9() const { return multicolor(9); }
    QImage multicolor10() const { return multicolor(10); }
    QImage multicolor11() const { return multicolor(11); }
    QImage foreColor() const;
    QImage backColor() const;
    QImage currentBrushImage() const;
    QImage currentTextureImage() const;
    QImage currentPatternImage() const;
    QImage currentStyleFolderIcon() const;
    QString currentFolderName() const;
    QString currentFullName() const;
    int selectedStyleIndex() const;
    QImage blendedBalloonImage() const;
    bool automaticHidden() const;
    bool duotoneHidden() const;
    bool multicolorHidden() const;
    bool isAutomaticColorMode() const;
    bool isInBristleBrushMode() const;
    bool isNotInBristleBrushMode() const;
    bool gradientBrushesAllowed() const { return normalBrushMode(); }
    bool brushes3DAllowed() const { return normalBrushMode(); }
    bool texturedBrushesAllowed() const { return normalBrushMode(); }
    bool selectBrushAllowed() const { return normalBrushMode(); }
    bool colorModeAllowed() const { return withoutPenAndInk(); }
    bool editColorVariationAllowed() const { return withoutPenAndInk(); }
    bool editTexturedBrushesAllowed() const;
    bool editBrushes3DAllowed() const;
    bool editPenAndInkAllowed() const;
    bool anglePreviewAllowed() const;
    bool foreBackColorsHidden() const;
    bool addMultiColorAllowed() const;
    bool deleteStyleAllowed() const;

    // Tells the bound controls that the property named key may have changed.
    void announce(const char* key);
    // The picked colour, for what m_addColor_action says.
    void handleNewColorPicked(const QColor& color);
    // Takes the range and tool tip of parameter (categ, name); throws
    // std::runtime_error "CategoryNameNotFound: Category/Name not found" for an
    // unknown pair. The slider form does nothing without a style.
    void setupSlider(ValueSlider* control, const char* categ, const char* name);
    void setupStepper(QDoubleSpinBox* control, const char* categ, const char* name);
    void setupStepper(QSpinBox* control, const char* categ, const char* name);

    // The windows and boxes, for the lead's wiring and for tests.
    StyleToolsBoxes& toolsBoxes() const { return *boxes_; }
    AdvancedSettingsWindow& advancedWindow() const { return *advanced_; }
    StylePreviewSettingsDialog& previewSettingsSheet() const { return *previewSheet_; }
    StyleNameDialog& styleNameSheet() const { return *nameSheet_; }
    QLabel* statusText() const { return statusText_; }
    QProgressBar* progressBar() const { return progressBar_; }
    // Where the colour grid, the live style sample and the list of preview photos go.
    QWidget* colorPaletteHost() const;
    QWidget* stylePreviewHost() const;
    QWidget* previewPhotosHost() const;
    int addColorAction() const { return m_addColor_action; }
    bool groupBrushVisible() const { return m_groupBrushVisible; }
    bool groupColorVisible() const { return m_groupColorVisible; }
    bool groupTextureVisible() const { return m_groupTextureVisible; }

public slots:
    void styleBtnClicked();
    void StylePreviewBtnClicked();
    void endStylePreviewSheet();
    void textureBtnClicked();
    void patternBtnClicked();
    void endTextureSheet();
    void endPatternSheet();
    void addNewColor();
    void pickForeColor();
    void pickBackColor();
    void addMultiColor();
    void resetMultiColor();
    void eraseAllCustomColors();
    void removeSelectedColor();
    void showHideBrushes();
    void showHideTextures();
    void showHideColors();
    void showHidePatterns();
    void SaveStyle();
    void CloneCurrentStyle();
    void endStyleNameSheet();
    void DeleteCurrentStyle();
    // Re-announces every property the controls show.
    void synchControls();
    // A new core (or none) took the place of the old one: ranges and values again.
    void coreReplaced();
    // Marks the edit: "styleEdited" and a reload of the style list.
    void emitStyleEdited();
    void arrangeBasicSettingsBoxes();
    void arrangeAdvancedSettingsBoxes();

signals:
    // Every announcement, by property name.
    void announced(const QString& key);
    // The style list should re-read its rows (the modified marker).
    void styleListReloadRequested();
    void brushPictureClicked();
    void texturePictureClicked();
    void patternPictureClicked();
    void textureSheetRequested();
    void patternSheetRequested();
    // Emitted by the bound-property machinery; one per property.
    void widthChanged();
    void lengthChanged();
    void alphaChanged();
    void hueChanged();
    void satChanged();
    void lightnessChanged();
    void gradientBrushesChanged();
    void brushes3DChanged();
    void texturedBrushesChanged();
    void penAndInkModeChanged();
    void penAndInkStraightLinesChanged();
    void penAndInkRampChanged();
    void penAndInkFreqChanged();
    void penWidthChanged();
    void noiseChanged();
    void elevationChanged();
    void width45Changed();
    void softnessChanged();
    void textureScaleChanged();
    void textureThicknessChanged();
    void brushModeChanged();
    void colorModeChanged();
    void blendModeChanged();
    void bristleBrushTypeChanged();
    void stepsNeededPreviewChanged();
    void anglePreviewChanged();
    void autoModePreviewChanged();
    void previewImageRowChanged();
    void colorMixChanged();
    void densityChanged();
    void areaSizeChanged();
    void colorLightnessChanged();
    void multicolor0Changed();
    void multicolor1Changed();
    void multicolor2Changed();
    void multicolor3Changed();
    void multicolor4Changed();
    void multicolor5Changed();
    void multicolor6Changed();
    void multicolor7Changed();
    void multicolor8Changed();
    void multicolor9Changed();
    void multicolor10Changed();
    void multicolor11Changed();
    void foreColorChanged();
    void backColorChanged();
    void currentBrushImageChanged();
    void currentTextureImageChanged();
    void currentPatternImageChanged();
    void currentStyleFolderIconChanged();
    void currentFolderNameChanged();
    void currentFullNameChanged();
    void selectedStyleIndexChanged();
    void blendedBalloonImageChanged();
    void automaticHiddenChanged();
    void duotoneHiddenChanged();
    void multicolorHiddenChanged();
    void isAutomaticColorModeChanged();
    void isInBristleBrushModeChanged();
    void isNotInBristleBrushModeChanged();
    void gradientBrushesAllowedChanged();
    void brushes3DAllowedChanged();
    void texturedBrushesAllowedChanged();
    void selectBrushAllowedChanged();
    void colorModeAllowedChanged();
    void editColorVariationAllowedChanged();
    void editTexturedBrushesAllowedChanged();
    void editBrushes3DAllowedChanged();
    void editPenAndInkAllowedChanged();
    void anglePreviewAllowedChanged();
    void foreBackColorsHiddenChanged();
    void addMultiColorAllowedChanged();
    void deleteStyleAllowedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<osk::Style> style() const;
    std::shared_ptr<osk::StyleSample> sample() const;
    bool normalBrushMode() const;
    bool withoutPenAndInk() const;
    bool styleFlag(int bit) const;
    // Applies change to the current style; when the engine accepts it, announces
    // key and marks the edit. A value the engine refuses leaves the style as it
    // was, and the controls show that again.
    template <typename Change>
    void edit(const char* key, Change change);
    void setStyleFlag(int bit, bool on, const char* key);
    void announceAll(std::initializer_list<const char*> keys);
    void announceModeDependentKeys();
    void announceMulticolors();
    void pickColor(AddColorAction action);
    void toolChanged();
    void progressAdvanced(int percent);
    void updateStatusInformation();
    void redrawStylePreview();
    void setupRanges();

    ToolsPanelController& toolsPanel_;
    Prompts& prompts_;
    StyleToolsBoxes* boxes_;
    AdvancedSettingsWindow* advanced_;
    StylePreviewSettingsDialog* previewSheet_;
    StyleNameDialog* nameSheet_;
    QLabel* statusText_;
    QProgressBar* progressBar_;
    bool m_groupBrushVisible = true;
    bool m_groupColorVisible = true;
    bool m_groupTextureVisible = true;
    int m_addColor_action = NewPaletteColor;
};
