// Connects the pattern browser window and the pattern editor to the engine's
// editor: makes an editor for the pattern to add or edit, forwards the buttons to
// it, shows the pictures it draws and asks its questions, and tells the windows
// which variants exist through its properties.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "image/ImageRGBA.h"

class QDialog;
class QWidget;
class PatternEditorView;
class ThumbnailGridView;
class Prompts;
namespace osk {
class Pattern;
namespace PatternEditor {
class DialogController;
}
}  // namespace osk

class patternEditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage thumb1 READ thumb1 NOTIFY thumbsChanged)
    Q_PROPERTY(QImage thumb2 READ thumb2 NOTIFY thumbsChanged)
    Q_PROPERTY(QImage thumb3 READ thumb3 NOTIFY thumbsChanged)
    Q_PROPERTY(QImage thumb4 READ thumb4 NOTIFY thumbsChanged)
    Q_PROPERTY(QImage thumb5 READ thumb5 NOTIFY thumbsChanged)
    Q_PROPERTY(bool thumb1Hidden READ thumb1Hidden NOTIFY variantsChanged)
    Q_PROPERTY(bool thumb2Hidden READ thumb2Hidden NOTIFY variantsChanged)
    Q_PROPERTY(bool thumb3Hidden READ thumb3Hidden NOTIFY variantsChanged)
    Q_PROPERTY(bool thumb4Hidden READ thumb4Hidden NOTIFY variantsChanged)
    Q_PROPERTY(bool thumb5Hidden READ thumb5Hidden NOTIFY variantsChanged)
    Q_PROPERTY(bool canAddVariant READ canAddVariant NOTIFY variantsChanged)
    Q_PROPERTY(bool canEraseVariant READ canEraseVariant NOTIFY variantsChanged)

public:
    static constexpr int kThumbCount = 5;
    static constexpr int kCanvasSide = 300;
    static constexpr int kThumbSide = 64;

    explicit patternEditorController(Prompts& prompts, QObject* parent = nullptr);
    ~patternEditorController() override;

    // The windows it works with.
    QPointer<PatternEditorView> patternEditorView;
    QPointer<QWidget> patternBrowserWindow;
    QPointer<QDialog> patternEditorWindow;
    QPointer<ThumbnailGridView> patternTHumbBrowserView;

    QImage thumb(int index) const { return m_thumbs[static_cast<size_t>(index)]; }
    QImage thumb1() const { return thumb(0); }
    QImage thumb2() const { return thumb(1); }
    QImage thumb3() const { return thumb(2); }
    QImage thumb4() const { return thumb(3); }
    QImage thumb5() const { return thumb(4); }
    bool thumbHidden(int index) const;
    bool thumb1Hidden() const { return thumbHidden(0); }
    bool thumb2Hidden() const { return thumbHidden(1); }
    bool thumb3Hidden() const { return thumbHidden(2); }
    bool thumb4Hidden() const { return thumbHidden(3); }
    bool thumb5Hidden() const { return thumbHidden(4); }
    bool canAddVariant() const;
    bool canEraseVariant() const;
    // The editor this object made, while it is the application's editor.
    osk::PatternEditor::DialogController* editor() const;

    void createOskController(const std::shared_ptr<osk::Pattern>& pattern);
    // Drops the editor without saving (the core it belongs to goes away).
    void forgetEditor();

    // A folder keeps at least this many patterns.
    static constexpr int kFewestPatterns = 2;

public slots:
    void addNewPatternClicked();
    void EditSelectedPatternClicked();
    void removeSelectedPatternClicked();
    void alertDeletepatternEnded(bool confirmed);
    void pencilClick();
    void arrowClick();
    void thumbClick(int index);
    void thumb1Click() { thumbClick(0); }
    void thumb2Click() { thumbClick(1); }
    void thumb3Click() { thumbClick(2); }
    void thumb4Click() { thumbClick(3); }
    void thumb5Click() { thumbClick(4); }
    void addFrameClick();
    void removeFrameClick();
    void closeWindowClick();
    void repaintThumbnails();

signals:
    void thumbsChanged();
    void variantsChanged();
    // The editor was opened (true) or closed (false).
    void editorSheetChanged(bool open);

private:
    bool alertDeletepattern();
    void openEditorSheet();
    void closeEditorSheet();
    void updateMainScreen(const osk::ImageRGBA& picture);
    void repaintThumb(const osk::ImageRGBA& picture, unsigned index);
    void updateVariantCaption(const std::string& caption);
    bool showYesNoDialogWithMessage(const std::string& message, const std::string& question);
    bool currentFolderHasPattern() const;
    void clearThumbs();

    Prompts& prompts_;
    std::array<QImage, kThumbCount> m_thumbs;
    std::weak_ptr<osk::PatternEditor::DialogController> mine_;
};
