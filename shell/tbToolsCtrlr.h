// The tool bar: Auto, Pattern, Free-hand, Band and Eraser, mirrored by check-marked
// menu items, turned into the facade's tool types.
#pragma once

#include <QObject>

class QAction;
class SegmentedControl;

class tbToolsCtrlr : public QObject {
    Q_OBJECT
public:
    enum Segment { AutoSegment = 0, PatternSegment = 1, FreehandSegment = 2, BandSegment = 3, EraserSegment = 4 };

    explicit tbToolsCtrlr(QObject* parent = nullptr);

    // The facade's tool type of a segment (the eraser is "no tool").
    static int toolTypeOfSegment(int segment);

    void selectTool();
    void selectToolInt(int segment);
    void selectAutoTool();
    void selectPatternTool();
    void selectFreehandTool();
    void selectEraserTool();
    // A new core starts with the Auto tool: the tool bar gives it the tool shown.
    void reapplyTool();

    SegmentedControl* toolsControl;  // owned by the window it is placed in
    QAction* itemMenuAuto;
    QAction* itemMenuFree;
    QAction* itemMenuPattern;
    QAction* itemMenuEraser;

private:
    void checkMenuItem(QAction* item);
};
