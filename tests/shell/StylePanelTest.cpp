// The style panel: what its properties show and refuse, the edits it announces,
// cloning, saving and deleting styles, colour picking, the boxes it shows and the
// ranges its controls take from the parameter table.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "SegmentedControl.h"
#include "ShellFixture.h"
#include "ShellTest.h"
#include "StyleControls.h"
#include "StyleIntf.h"
#include "StylePanel.h"
#include "ToolsPanelController.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/thumbnailColorsBrowser.h"
#include "objects/style.h"
#include "objects/styleSample.h"
#include "tbToolsCtrlr.h"

class StylePanelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;
    // The object that every hub observation in init is registered with. cleanup destroys it before
    // the shell.
    std::unique_ptr<QObject> listener;
    QStringList posted;  // the style notifications, in order

    StyleIntf& panel() { return shell->window().styleIntf(); }
    StyleToolsBoxes& boxes() { return panel().toolsBoxes(); }
    AdvancedSettingsWindow& advanced() { return panel().advancedWindow(); }
    // Dereferences the current style unchecked, so it needs one. The tests that switch to the
    // empty folder 5 do not call it afterwards.
    osk::Style& style() { return *osk::atelierGlobal->currentStyle(); }
    osk::Folder<osk::Style>& folder() { return *osk::atelierGlobal->styleFolders().currentFolder(); }

    // The advanced button toggles the window, and a second click hides it again, so this is only
    // called while the window is closed.
    void openAdvancedWindow() {
        QTest::mouseClick(boxes().advancedButton, Qt::LeftButton);
        QVERIFY(advanced().isVisible());
    }

    // Types text into a field in place of what it holds, then presses Return.
    static void retype(QWidget* field, const QString& text) {
        field->setFocus();
        // Ctrl+A selects the whole text first, so the typed characters replace the old value
        // instead of being added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        // Return commits the edit. The assertions that follow rely on the value having reached the
        // style by then.
        QTest::keyClick(field, Qt::Key_Return);
    }

private slots:
    // Each test gets a new shell and an empty record. Only the four names subscribed here are
    // recorded, in the order they are posted.
    void init() {
        shell = std::make_unique<ShellFixture>();
        listener = std::make_unique<QObject>();
        posted.clear();
        // name is captured by value, so each observation appends its own notification name.
        for (const QString& name : {Notification::StyleEdited, Notification::StyleFolderChanged,
                                    Notification::ColorPaletteColorAdded, Notification::SolidColorMixChanged})
            NotificationHub::instance().observe(name, listener.get(),
                                                [this, name](QObject*, const QVariantMap&) { posted << name; });
    }
    void cleanup() {
        listener.reset();
        shell.reset();
    }

    // With pen-and-ink and bristle mode on, the panel shows width 3 and length 15 even though the
    // style holds 2 and 10. Setting exactly those shown values must be refused.
    void penAndInkShowsItsMinimumsAndSettingThemChangesNothing() {
        style().setFlag(osk::StyleFlag::PenAndInk, true);
        style().setBrushMode(osk::BrushMode::Bristle);
        style().setRenderWidth(2);
        style().setLineLength(10);
        // Clearing the mark means any later true value comes from the panel's own edits.
        style().modified = false;
        panel().synchControls();

        QCOMPARE(panel().property("width").toDouble(), 3.0);
        QCOMPARE(panel().property("length").toInt(), 15);
        QCOMPARE(boxes().widthStepper->value(), 3.0);
        QCOMPARE(boxes().lengthStepper->value(), 15);

        // 3 equals the shown width, so nothing is written. Length 15 on the next line is refused
        // the same way.
        retype(boxes().widthStepper, QStringLiteral("3"));
        panel().setProperty("length", 15);
        QCOMPARE(style().settings.basic.renderWidth, 2.0);
        QCOMPARE(style().settings.basic.lineLength, 10);
        QVERIFY(!style().modified);
        QVERIFY(posted.isEmpty());

        // Any other value goes through to the style.
        retype(boxes().widthStepper, QStringLiteral("7"));
        // 7 differs from the shown 3, so it is stored. The slider follows the stepper.
        QCOMPARE(style().settings.basic.renderWidth, 7.0);
        QCOMPARE(boxes().widthSlider->value(), 7.0);
        QVERIFY(style().modified);
        QCOMPARE(posted, QStringList{Notification::StyleEdited});
    }

    void truncatedValuesStillMarkTheStyleModified() {
        style().setHueVar(8);
        style().modified = false;
        // 8.7 differs from the shown 8, so the edit is taken. The engine keeps only 8, which
        // equals the old value, yet the style is still marked and StyleEdited is posted.
        panel().setProperty("hue", 8.7);
        QCOMPARE(int(style().settings.color.hueVar), 8);
        QVERIFY(style().modified);
        QCOMPARE(posted, QStringList{Notification::StyleEdited});

        // The same value as shown is refused before the engine sees it.
        style().modified = false;
        panel().setProperty("hue", 8.0);
        QVERIFY(!style().modified);
        QCOMPARE(posted.size(), 1);
    }

    void valuesTheEngineRefusesLeaveTheStyleAndTheControls() {
        const double before = style().settings.basic.renderWidth;
        style().modified = false;
        // 1000 is above the width maximum of 100 in the parameter table, so the engine refuses it.
        // The stepper keeps showing the old value.
        panel().setProperty("width", 1000.0);
        QCOMPARE(style().settings.basic.renderWidth, before);
        QCOMPARE(boxes().widthStepper->value(), before);
        QVERIFY(!style().modified);
        QVERIFY(posted.isEmpty());
    }

    void slidersEditTheStyle() {
        openAdvancedWindow();
        QSlider* hue = advanced().hueSlider->slider();
        hue->setFocus();
        const int start = hue->value();
        // One Right key moves the slider by one. Both the style's hue variation and the value
        // label follow.
        QTest::keyClick(hue, Qt::Key_Right);
        QCOMPARE(int(style().settings.color.hueVar), start + 1);
        QCOMPARE(advanced().hueSlider->valueLabel()->text(), QString::number(start + 1));
        QVERIFY(posted.contains(Notification::StyleEdited));
    }

    void cloneNamesShorterThanThreeOrTheDefaultAreRefused() {
        const std::size_t styles = folder().elements.size();
        QTest::mouseClick(boxes().cloneButton, Qt::LeftButton);
        StyleNameDialog& sheet = panel().styleNameSheet();
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.nameField->text(), QStringLiteral("new style"));
        // OK with the default name is refused and raises the first alert.
        QTest::mouseClick(sheet.okButton, Qt::LeftButton);
        QVERIFY(!sheet.isVisible());

        QTest::mouseClick(boxes().cloneButton, Qt::LeftButton);
        sheet.nameField->clear();
        QTest::keyClicks(sheet.nameField, QStringLiteral("ab"));
        // "ab" is one character short of three, so it is refused with a second alert of the same
        // title.
        QTest::mouseClick(sheet.okButton, Qt::LeftButton);
        QCOMPARE(shell->prompts.alertTitles(),
                 (QStringList{QStringLiteral("Operation Cancelled"), QStringLiteral("Operation Cancelled")}));
        QCOMPARE(folder().elements.size(), styles);
        QVERIFY(!posted.contains(Notification::StyleFolderChanged));

        QTest::mouseClick(boxes().cloneButton, Qt::LeftButton);
        sheet.nameField->clear();
        // "abc" is accepted with no new alert. The clone becomes the current style, and the tools
        // panel shows the folder name before the style name.
        QTest::keyClicks(sheet.nameField, QStringLiteral("abc"));
        QTest::mouseClick(sheet.okButton, Qt::LeftButton);
        QCOMPARE(shell->prompts.alerts.size(), 2);
        QCOMPARE(folder().elements.size(), styles + 1);
        QCOMPARE(QString::fromStdString(style().name), QStringLiteral("abc"));
        QVERIFY(posted.contains(Notification::StyleFolderChanged));
        QCOMPARE(shell->window().toolsPanel().styleName->text(), QStringLiteral("Oil painting: abc"));
    }

    void cancellingTheNameSheetClonesNothing() {
        const std::size_t styles = folder().elements.size();
        QTest::mouseClick(boxes().cloneButton, Qt::LeftButton);
        // Cancelling clones nothing and shows no alert.
        QTest::mouseClick(panel().styleNameSheet().cancelButton, Qt::LeftButton);
        QVERIFY(!panel().styleNameSheet().isVisible());
        QCOMPARE(folder().elements.size(), styles);
        QVERIFY(shell->prompts.alerts.isEmpty());
    }

    void deleteAsksFirstAndNeverEmptiesAFolder() {
        // Folder 3 of the fixture holds two styles.
        QCOMPARE(folder().elements.size(), std::size_t(2));
        QVERIFY(boxes().deleteButton->isEnabled());

        shell->prompts.alertAnswers = {1};  // Cancel
        QTest::mouseClick(boxes().deleteButton, Qt::LeftButton);
        // The first click only asks. The answer queued before it declines, so both styles remain.
        QCOMPARE(shell->prompts.alertTitles(), QStringList{QStringLiteral("Delete current style?")});
        QCOMPARE(shell->prompts.alerts.last().detail, QStringLiteral("Deleted styles cannot be restored."));
        QCOMPARE(folder().elements.size(), std::size_t(2));

        shell->prompts.alertAnswers = {0};  // OK
        QTest::mouseClick(boxes().deleteButton, Qt::LeftButton);
        QCOMPARE(folder().elements.size(), std::size_t(1));
        QVERIFY(posted.contains(Notification::StyleFolderChanged));
        // With one style left, the delete button is disabled.
        QVERIFY(!boxes().deleteButton->isEnabled());

        // One style left: nothing is asked and nothing goes.
        panel().DeleteCurrentStyle();
        QCOMPARE(shell->prompts.alerts.size(), 2);
        QCOMPARE(folder().elements.size(), std::size_t(1));
    }

    void saveClearsTheModifiedMarkAndSaysSo() {
        // An edit first, so there is a modified mark for the save to clear.
        panel().setProperty("alpha", 100.0);
        QVERIFY(style().modified);
        QTest::mouseClick(boxes().saveButton, Qt::LeftButton);
        QVERIFY(!style().modified);
        QCOMPARE(shell->prompts.alertTitles(), QStringList{QStringLiteral("Style succefully saved")});
    }

    void pickedColoursKeepTheirByteOrders() {
        // The fixture's colour prompt answers every pick with pure red.
        shell->prompts.color = QColor::fromRgbF(1, 0, 0);
        openAdvancedWindow();
        panel().setProperty("colorMode", 1);  // duotone shows the fore and back colours
        // Reset here, so only the effects of the fore-colour pick are checked.
        style().modified = false;
        posted.clear();
        QVERIFY(advanced().foreButton->isVisible());
        QTest::mouseClick(advanced().foreButton, Qt::LeftButton);
        // The style stores the picked red in this byte order. The palette further down holds the
        // same red as 0xffff0000, so the two stores differ in order.
        QCOMPARE(style().settings.color.foreColor, 0xff0000ffu);
        // After picking the fore colour, the add-colour button takes it. That is why the palette
        // gains red below.
        QCOMPARE(panel().addColorAction(), int(StyleIntf::ForeColor));
        QCOMPARE(panel().foreColor().pixelColor(5, 5), QColor(255, 0, 0));
        QVERIFY(style().modified);
        QCOMPARE(posted, QStringList{Notification::StyleEdited});  // the sample repaints, the list marks it
        posted.clear();

        QTest::mouseClick(boxes().addColorButton, Qt::LeftButton);
        const auto palette = osk::atelierGlobal->colorsThumbsBrowser();
        QVERIFY(!palette->colors.colors.empty());
        QCOMPARE(palette->colors.colors.back(), 0xffff0000u);
        // Adding a palette colour posts exactly these two notifications, in this order.
        QCOMPARE(posted, (QStringList{Notification::ColorPaletteColorAdded, Notification::SolidColorMixChanged}));
    }

    void multicoloursStopAtTwelve() {
        shell->prompts.color = QColor::fromRgbF(0, 0, 1);
        // Starts from an empty multicolour list.
        style().multicolorReset();
        openAdvancedWindow();
        panel().setProperty("colorMode", 2);
        QVERIFY(advanced().addMultiColorButton->isVisible());
        for (int i = 0; i < 5; ++i) QTest::mouseClick(advanced().addMultiColorButton, Qt::LeftButton);
        QCOMPARE(style().settings.color.multicolorLen(), 5);
        // The picked blue is stored in the same byte order the style uses for the fore colour.
        QCOMPARE(style().settings.color.multicolorAt(0), 0xffff0000u);
        // The multicolorN images and swatches are filled only for used slots: index 4 is the fifth
        // colour, and index 5 is still empty.
        QVERIFY(!panel().property("multicolor4").value<QImage>().isNull());
        QVERIFY(panel().property("multicolor5").value<QImage>().isNull());
        QVERIFY(!advanced().multicolorSwatches[4]->icon().isNull());
        QVERIFY(advanced().multicolorSwatches[5]->icon().isNull());

        // Seven more clicks bring the count to twelve, the cap, and the add button turns off.
        for (int i = 0; i < 7; ++i) QTest::mouseClick(advanced().addMultiColorButton, Qt::LeftButton);
        QCOMPARE(style().settings.color.multicolorLen(), 12);
        QVERIFY(!advanced().addMultiColorButton->isEnabled());
        shell->prompts.color = QColor::fromRgbF(0, 1, 0);
        // The direct call goes around the disabled button, but the cap still holds: the green is
        // dropped and the last entry stays blue.
        panel().addMultiColor();
        QCOMPARE(style().settings.color.multicolorLen(), 12);
        QCOMPARE(style().settings.color.multicolorAt(11), 0xffff0000u);

        // Reset empties the list, clears the slot images and re-enables adding.
        QTest::mouseClick(advanced().resetMultiColorButton, Qt::LeftButton);
        QCOMPARE(style().settings.color.multicolorLen(), 0);
        QVERIFY(panel().property("multicolor0").value<QImage>().isNull());
        QVERIFY(advanced().addMultiColorButton->isEnabled());
    }

    void removingAllColoursAsksFirst() {
        const auto palette = osk::atelierGlobal->colorsThumbsBrowser();
        // The palette holds exactly one colour after this, so the fixture's palette starts empty.
        palette->addCustomColor(0xff123456);
        // The first click is declined, so the colour stays. The second is confirmed and empties
        // the palette.
        shell->prompts.alertAnswers = {1};
        QTest::mouseClick(boxes().removeAllColorsButton, Qt::LeftButton);
        QCOMPARE(palette->colors.count(), std::size_t(1));
        shell->prompts.alertAnswers = {0};
        QTest::mouseClick(boxes().removeAllColorsButton, Qt::LeftButton);
        QCOMPARE(palette->colors.count(), std::size_t(0));
    }

    void slidersAndSteppersTakeTheirRangesFromTheParameterTable() {
        // The hue slider's range and tooltip come from the h_var row of the fixture's parameter
        // table: 0 to 255, "Variation of hue". The width, length, texture-scale and frequency rows
        // give the other ranges checked here.
        QCOMPARE(advanced().hueSlider->minimum(), 0.0);
        QCOMPARE(advanced().hueSlider->maximum(), 255.0);
        QCOMPARE(advanced().hueSlider->toolTip(), QStringLiteral("Variation of hue"));
        QCOMPARE(boxes().widthStepper->minimum(), 1.0);
        QCOMPARE(boxes().widthStepper->maximum(), 100.0);
        QCOMPARE(boxes().lengthStepper->maximum(), 250);
        QCOMPARE(advanced().textureScaleSlider->minimum(), 0.1);
        QCOMPARE(advanced().textureScaleSlider->maximum(), 1.0);
        QCOMPARE(advanced().freqSlider->maximum(), 200.0);

        ValueSlider slider;
        // An unknown parameter name throws, and so does an unknown category on the next call.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, panel().setupSlider(&slider, "basic", "nonesuch"));
        QSpinBox stepper;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, panel().setupStepper(&stepper, "nonesuch", "width"));

        // Without a style the slider form leaves the control alone.
        osk::atelierGlobal->styleFolders().setCurrentById(5);
        panel().setupSlider(&slider, "color", "h_var");
        QCOMPARE(slider.maximum(), 99.0);
    }

    void anEmptyFolderHasNoStyleToEdit() {
        osk::atelierGlobal->styleFolders().setCurrentById(5);
        // Posted by hand, so the panel reloads for the empty folder before the checks.
        NotificationHub::instance().post(Notification::StyleFolderChanged, this);
        posted.clear();
        // Every getter gives zero, empty or null. The setters and actions that follow do nothing,
        // post nothing and ask nothing.
        QCOMPARE(panel().width(), 0.0);
        QVERIFY(panel().currentFullName().isEmpty());
        QVERIFY(panel().currentBrushImage().isNull());
        QVERIFY(!boxes().deleteButton->isEnabled());
        panel().setProperty("width", 5.0);
        panel().setProperty("colorMode", 2);
        panel().CloneCurrentStyle();
        QVERIFY(!panel().styleNameSheet().isVisible());
        panel().StylePreviewBtnClicked();
        QVERIFY(!panel().previewSettingsSheet().isVisible());
        QVERIFY(posted.isEmpty());
        QVERIFY(shell->prompts.alerts.isEmpty());
    }

    void boxesFollowTheToolAndTheToggles() {
        QVERIFY(boxes().patternBox->isHidden());
        tbToolsCtrlr& tools = shell->window().toolBar();
        // The pattern box shows only while the pattern segment is the tool. Its sample image is
        // 128 by 128.
        QTest::mouseClick(tools.toolsControl->segmentButton(tbToolsCtrlr::PatternSegment), Qt::LeftButton);
        QVERIFY(!boxes().patternBox->isHidden());
        QCOMPARE(panel().currentPatternImage().size(), QSize(128, 128));
        QTest::mouseClick(tools.toolsControl->segmentButton(tbToolsCtrlr::AutoSegment), Qt::LeftButton);
        QVERIFY(boxes().patternBox->isHidden());

        // The box's top before hiding the brush box, to compare after the layout has run.
        const int basicTop = boxes().basicBox->y();
        QTest::mouseClick(boxes().showBrushButton, Qt::LeftButton);
        QVERIFY(!panel().groupBrushVisible());
        QVERIFY(boxes().brushBox->isHidden());
        // Lets the layout handle the hide before the position is read.
        QCoreApplication::processEvents();
        QVERIFY(boxes().basicBox->y() < basicTop);  // it takes the brush box's place
        QTest::mouseClick(boxes().showColorsButton, Qt::LeftButton);
        QVERIFY(boxes().colorBox->isHidden());
        // The toggles work independently: showing the brush box again leaves the colour box
        // hidden.
        QTest::mouseClick(boxes().showBrushButton, Qt::LeftButton);
        QVERIFY(!boxes().brushBox->isHidden());
        QVERIFY(boxes().showBrushButton->isChecked());
        QVERIFY(!boxes().showColorsButton->isChecked());
    }

    void theAdvancedWindowFollowsTheBrushMode() {
        // The global flag follows the advanced window's visibility, and it starts cleared.
        QVERIFY(!osk::atelierGlobal->showingAdvancedSettings);
        openAdvancedWindow();
        QVERIFY(osk::atelierGlobal->showingAdvancedSettings);
        QVERIFY(advanced().bristleBox->isHidden());
        QVERIFY(!advanced().relief3DBox->isHidden());
        QVERIFY(!advanced().textureBox->isHidden());
        QVERIFY(advanced().gradientCheck->isEnabled());

        // In bristle mode the bristle box shows, the relief and texture boxes hide, and the
        // gradient check, brush picture and ramp slider are disabled.
        QTest::mouseClick(advanced().bristleModeButton, Qt::LeftButton);
        QCOMPARE(style().settings.basic.brushMode.value(), int(osk::BrushMode::Bristle));
        QVERIFY(!advanced().bristleBox->isHidden());
        QVERIFY(advanced().relief3DBox->isHidden());
        QVERIFY(advanced().textureBox->isHidden());
        QVERIFY(!advanced().gradientCheck->isEnabled());
        QVERIFY(!boxes().brushPicture->isEnabled());
        QVERIFY(!advanced().rampSlider->isEnabled());
        // Pen and ink enables the ramp slider and locks the colour-mode choice.
        QTest::mouseClick(advanced().penAndInkCheck, Qt::LeftButton);
        QVERIFY(advanced().rampSlider->isEnabled());
        QVERIFY(!advanced().colorModeChoice->isEnabled());
        QVERIFY(!advanced().foreButton->isHidden());  // pen and ink inks with the fore and back colours
        // Fits a 1366 x 768 screen with room for the window's frame.
        QVERIFY(advanced().sizeHint().width() < 1300);
        QVERIFY(advanced().sizeHint().height() < 700);

        // Both closing the window and a second click on the advanced button clear the flag.
        advanced().close();
        QVERIFY(!osk::atelierGlobal->showingAdvancedSettings);
        openAdvancedWindow();
        QTest::mouseClick(boxes().advancedButton, Qt::LeftButton);
        QVERIFY(!advanced().isVisible());
        QVERIFY(!osk::atelierGlobal->showingAdvancedSettings);
    }

    void aStyleChangeRefreshesTheControls() {
        // Index 1 of folder 3 is "Broad strokes" in the fixture.
        folder().current(1);
        // StyleChanged refreshes the tools panel's name label and the sliders from the new current
        // style.
        NotificationHub::instance().post(Notification::StyleChanged, this);
        QCOMPARE(shell->window().toolsPanel().styleName->text(), QStringLiteral("Oil painting: Broad strokes"));
        QCOMPARE(boxes().alphaSlider->value(), double(style().settings.basic.alpha));
    }

    void thePreviewSheetEndsWithAnEdit() {
        openAdvancedWindow();
        QTest::mouseClick(advanced().previewSettingsButton, Qt::LeftButton);
        StylePreviewSettingsDialog& sheet = panel().previewSettingsSheet();
        QVERIFY(sheet.isVisible());
        // Turns automatic off whatever the stored sample says, so the angle field can be edited.
        if (sheet.automaticCheck->isChecked()) QTest::mouseClick(sheet.automaticCheck, Qt::LeftButton);
        QVERIFY(sheet.angleField->isEnabled());
        // The typed angle reaches the style's sample at once, before Done.
        retype(sheet.angleField, QStringLiteral("30"));
        QCOMPARE(style().sample()->angle(), 30);
        QTest::mouseClick(sheet.automaticCheck, Qt::LeftButton);
        QVERIFY(style().sample()->automatic());
        QVERIFY(!sheet.angleField->isEnabled());
        // Row 0, because the fixture has one preview image.
        QCOMPARE(panel().previewImageRow(), 0);
        posted.clear();
        // Done hides the sheet and posts exactly one StyleEdited.
        QTest::mouseClick(sheet.doneButton, Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(posted, QStringList{Notification::StyleEdited});
    }

    void theSetUpProgressBarAndTheStatus() {
        QProgressBar* bar = panel().progressBar();
        QVERIFY(bar->isHidden());
        // Posts the progress notification carrying the given value.
        const auto advance = [this](int value) {
            NotificationHub::instance().post(Notification::BottomProgBarAdvanced, this,
                                             {{QStringLiteral("value"), value}});
        };
        advance(40);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->value(), 40);
        // 2 is below the shown 40, so the bar keeps 40 and stays visible. 99 hides it.
        advance(2);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->value(), 40);
        advance(99);
        QVERIFY(bar->isHidden());

        // Cleared first, so the compare shows the notification filled the text again.
        panel().statusText()->clear();
        NotificationHub::instance().post(Notification::UpdateStatusInformation, this);
        QCOMPARE(panel().statusText()->text(), QString::fromStdString(osk::atelierGlobal->statusInfo()));
        QVERIFY(!panel().statusText()->text().isEmpty());
    }

    void thePaintingSettingsAreTheCoresOwn() {
        // These sliders write the core's painting settings directly. The colour-mix slider is
        // divided by 100: 57 becomes 0.57 while the slider still shows 57.
        boxes().densitySlider->slider()->setValue(80);
        QCOMPARE(osk::atelierGlobal->settings.density, 80);
        boxes().colorMixSlider->slider()->setValue(57);
        QCOMPARE(osk::atelierGlobal->settings.colorMix, 0.57);
        QCOMPARE(boxes().colorMixSlider->value(), 57.0);  // the shown value stays where it was put
        QVERIFY(posted.contains(Notification::SolidColorMixChanged));
        boxes().lightnessSlider->slider()->setValue(57);
        QCOMPARE(osk::atelierGlobal->colorsThumbsBrowser()->lightness(), 0.57);
        // The lightness reads back through the panel as a whole number: 0.57 becomes 57.
        QCOMPARE(panel().colorLightness(), 57);
    }
};

// Registers the class with shellTests(), which main walks to run it alone by class name or
// together with the rest.
static RegisterShellTest<StylePanelTest> registration;

#include "StylePanelTest.moc"
