// The category bar: one segment per painting category, each standing for a style
// folder, mirrored by check-marked menu items. Choosing a category makes its folder
// current in the core and announces "styleFolderChanged".
#pragma once

#include <QList>
#include <QObject>

class QAction;
class SegmentedControl;

class tbStyleCategs : public QObject {
    Q_OBJECT
public:
    enum Segment {
        OilSegment = 0,
        WatercolorSegment = 1,
        CrayonSegment = 2,
        PastelSegment = 3,
        PenInkSegment = 4,
        BristleSegment = 5,
        VariousSegment = 6,
    };
    static constexpr int kSegmentCount = 7;
    // The folder current when the application starts.
    static constexpr int kStartFolderId = 3;

    // Makes folder 3 current, as at start-up.
    explicit tbStyleCategs(QObject* parent = nullptr);

    // The style folder a segment stands for.
    static int tagOfSegment(int segment);

    // The bar's action: leaves the menu's check marks alone.
    void selectStyleCateg();
    void selectOilPainting();
    void selectWatercolor();
    void selectCrayon();
    void selectPastel();
    void selectPenInk();
    void selectBristle();
    void selectVarious();
    // False, changing nothing, when no style folder has this id.
    bool selectStyleCategByID(int folderId);
    // A new core starts at its first folder: the bar gives it the category shown.
    void reapplyCategory();

    SegmentedControl* stylesCategControl;  // owned by the window it is placed in
    QAction* itemMenuOil;
    QAction* itemMenuWatercolor;
    QAction* itemMenuCrayon;
    QAction* itemMenuPastel;
    QAction* itemMenuPenInk;
    QAction* itemMenuBristle;
    QAction* itemMenuVarious;
    // In segment order.
    QList<QAction*> menuItems() const;

private:
    void selectFromMenu(int segment);
    // Shows the segment of the core's current folder.
    void showCurrentFolder();

    int checkedSegment_ = -1;  // the menu item last chosen successfully
};
