/*
 * Runs the painting-tool bar and its menu and turns a chosen segment into the facade's tool type.
 * The bar has five segments. The menu has four actions; only Auto, Pattern and Free-hand take
 * check marks and Ctrl+1 to Ctrl+3, and Band has no menu item. Every path ends in selectToolInt.
 * It sets the tool through the facade when both globals exist and posts ToolChanged in any case.
 * Menu handlers move the bar first, then set the tool, then set the check marks.
 */
#include "tbToolsCtrlr.h"

#include <QAction>

#include "NotificationHub.h"
#include "SegmentedControl.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"

tbToolsCtrlr::tbToolsCtrlr(QObject* parent) : QObject(parent) {
    toolsControl = new SegmentedControl;
    toolsControl->addSegment(QStringLiteral("Auto"), QStringLiteral("Strokes around the pointer"));
    toolsControl->addSegment(QStringLiteral("Pattern"), QStringLiteral("Stamps of the current pattern"));
    toolsControl->addSegment(QStringLiteral("Free-hand"), QStringLiteral("One stroke along your hand"));
    toolsControl->addSegment(QStringLiteral("Band"), QStringLiteral("A band of strokes along a curve"));
    toolsControl->addSegment(QStringLiteral("Eraser"), QStringLiteral("No painting tool"));
    connect(toolsControl, &SegmentedControl::segmentSelected, this, &tbToolsCtrlr::selectTool);

    itemMenuAuto = new QAction(QStringLiteral("Auto"), this);
    itemMenuPattern = new QAction(QStringLiteral("Pattern"), this);
    itemMenuFree = new QAction(QStringLiteral("Free-hand"), this);
    itemMenuEraser = new QAction(QStringLiteral("Eraser"), this);
    for (QAction* item : {itemMenuAuto, itemMenuPattern, itemMenuFree}) item->setCheckable(true);
    itemMenuAuto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    itemMenuPattern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    itemMenuFree->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    connect(itemMenuAuto, &QAction::triggered, this, &tbToolsCtrlr::selectAutoTool);
    connect(itemMenuPattern, &QAction::triggered, this, &tbToolsCtrlr::selectPatternTool);
    connect(itemMenuFree, &QAction::triggered, this, &tbToolsCtrlr::selectFreehandTool);
    connect(itemMenuEraser, &QAction::triggered, this, &tbToolsCtrlr::selectEraserTool);

    // Starting with Auto posts ToolChanged while the controller is being built.
    selectAutoTool();
}

// Eraser (4), -1 and any other segment outside 0 to 3 all map to NoToolType.
int tbToolsCtrlr::toolTypeOfSegment(int segment) {
    switch (segment) {
        case AutoSegment:
            return osk::PaintTools::AutoType;
        case PatternSegment:
            return osk::PaintTools::PatternType;
        case FreehandSegment:
            return osk::PaintTools::FreeHandType;
        case BandSegment:
            return osk::PaintTools::BandType;
        default:
            return osk::PaintTools::NoToolType;
    }
}

// The bar path leaves the menu's check marks as they are.
void tbToolsCtrlr::selectTool() { selectToolInt(toolsControl->selectedSegment()); }

void tbToolsCtrlr::selectToolInt(int segment) {
    // ToolChanged is posted even without a core or facade, so listeners still follow the bar.
    if (osk::atelierGlobal && osk::atelierIntfGlobal) osk::atelierIntfGlobal->setTool(toolTypeOfSegment(segment));
    NotificationHub::instance().post(Notification::ToolChanged, this);
}

void tbToolsCtrlr::selectAutoTool() {
    toolsControl->setSelectedSegment(AutoSegment);
    selectToolInt(AutoSegment);
    checkMenuItem(itemMenuAuto);
}

void tbToolsCtrlr::selectPatternTool() {
    toolsControl->setSelectedSegment(PatternSegment);
    selectToolInt(PatternSegment);
    checkMenuItem(itemMenuPattern);
}

void tbToolsCtrlr::selectFreehandTool() {
    toolsControl->setSelectedSegment(FreehandSegment);
    selectToolInt(FreehandSegment);
    checkMenuItem(itemMenuFree);
}

void tbToolsCtrlr::selectEraserTool() {
    toolsControl->setSelectedSegment(EraserSegment);
    selectToolInt(EraserSegment);
    checkMenuItem(itemMenuAuto);
}

// With no segment selected, the -1 maps to NoToolType.
void tbToolsCtrlr::reapplyTool() { selectToolInt(toolsControl->selectedSegment()); }

void tbToolsCtrlr::checkMenuItem(QAction* item) {
    // Only these three actions take marks; an item that is none of them leaves all three
    // unchecked.
    for (QAction* each : {itemMenuAuto, itemMenuFree, itemMenuPattern}) each->setChecked(each == item);
}
