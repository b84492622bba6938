// The tools panel: the tool bar and the style controls in two scrolling areas, in a
// panel beside the canvas that can float on its own; floating, it takes the height
// of the screen.
#pragma once

#include <QObject>

class QDockWidget;
class QLabel;
class QMainWindow;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class ToolsPanelController : public QObject {
    Q_OBJECT
public:
    // The style area never grows taller than this.
    static constexpr int kMaxStyleAreaHeight = 1563;

    ToolsPanelController(QMainWindow& window, QWidget* toolBar);

    void resizeToolbar();
    static void scrollToTop(QScrollArea* scrollView);
    // Shows the current style of the core.
    void refreshStyle();
    // The category bar goes under the tool bar, the style list at the top of the style area.
    void addStyleChooser(QWidget* categoryBar, QWidget* styleList);
    // Adds a section under those of the style area.
    void addStyleSection(QWidget* section);

    QDockWidget* toolsPanel;
    QScrollArea* scrollViewTools;
    QScrollArea* scrollViewStyle;
    QWidget* scrolledView;
    QLabel* styleName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidResize();

    QVBoxLayout* panelLayout_;
    QVBoxLayout* styleLayout_;
};
