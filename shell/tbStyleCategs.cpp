/*
 * Runs the painting-category bar and its matching menu, both built from one table that links each
 * segment to a style folder id. The segment index, the Segment enum value and the position in
 * menuItems() are the same number, because the table, the actions and the enum share one order.
 * Bar clicks go through selectStyleCateg, and menu choices go through selectFromMenu, which also
 * moves the bar and sets the check marks. Both paths end in selectStyleCategByID. It asks the core
 * to make the folder current, shows the folder the core then holds, and posts StyleFolderChanged
 * only when the change succeeded.
 */
#include "tbStyleCategs.h"

#include <QAction>
#include <QToolButton>
#include <stdexcept>

#include "NotificationHub.h"
#include "SegmentedControl.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"

namespace {

struct Category {
    const char* segmentLabel;  // "&&" shows one ampersand
    const char* menuTitle;
    int folderId;  // row of table folders; must match the template
};

// The order must follow the Segment enum, since tagOfSegment indexes this table by segment; here
// segment s stands for folder s + 3, so PenInkSegment 4 gives folder 7.
const Category kCategories[tbStyleCategs::kSegmentCount] = {
    {"Oil", "Oil Painting", 3},  {"Watercolor", "Watercolor", 4}, {"Crayon", "Crayon", 5},
    {"Pastel", "Pastel", 6},     {"Pen && Ink", "Pen and Ink", 7}, {"Bristle", "Bristle", 8},
    {"Various", "Various", 9},
};

}  // namespace

tbStyleCategs::tbStyleCategs(QObject* parent) : QObject(parent) {
    stylesCategControl = new SegmentedControl;
    QList<QAction*> items;
    for (const Category& category : kCategories) {
        stylesCategControl->addSegment(QString::fromUtf8(category.segmentLabel), QString::fromUtf8(category.menuTitle));
        auto* item = new QAction(QString::fromUtf8(category.menuTitle), this);
        item->setCheckable(true);
        items << item;
    }
    itemMenuOil = items[OilSegment];
    itemMenuWatercolor = items[WatercolorSegment];
    itemMenuCrayon = items[CrayonSegment];
    itemMenuPastel = items[PastelSegment];
    itemMenuPenInk = items[PenInkSegment];
    itemMenuBristle = items[BristleSegment];
    itemMenuVarious = items[VariousSegment];
    connect(stylesCategControl, &SegmentedControl::segmentSelected, this, &tbStyleCategs::selectStyleCateg);
    connect(itemMenuOil, &QAction::triggered, this, &tbStyleCategs::selectOilPainting);
    connect(itemMenuWatercolor, &QAction::triggered, this, &tbStyleCategs::selectWatercolor);
    connect(itemMenuCrayon, &QAction::triggered, this, &tbStyleCategs::selectCrayon);
    connect(itemMenuPastel, &QAction::triggered, this, &tbStyleCategs::selectPastel);
    connect(itemMenuPenInk, &QAction::triggered, this, &tbStyleCategs::selectPenInk);
    connect(itemMenuBristle, &QAction::triggered, this, &tbStyleCategs::selectBristle);
    connect(itemMenuVarious, &QAction::triggered, this, &tbStyleCategs::selectVarious);

    // This sets the core's folder, and posts StyleFolderChanged, while the bar is being built, if
    // a core already exists.
    selectStyleCategByID(kStartFolderId);
}

// Any segment outside 0 to 6, such as the -1 for no selected segment, gives -1.
int tbStyleCategs::tagOfSegment(int segment) {
    return segment >= 0 && segment < kSegmentCount ? kCategories[segment].folderId : -1;
}

QList<QAction*> tbStyleCategs::menuItems() const {
    return {itemMenuOil, itemMenuWatercolor, itemMenuCrayon, itemMenuPastel, itemMenuPenInk, itemMenuBristle,
            itemMenuVarious};
}

void tbStyleCategs::selectStyleCateg() { selectStyleCategByID(tagOfSegment(stylesCategControl->selectedSegment())); }

void tbStyleCategs::selectOilPainting() { selectFromMenu(OilSegment); }
void tbStyleCategs::selectWatercolor() { selectFromMenu(WatercolorSegment); }
void tbStyleCategs::selectCrayon() { selectFromMenu(CrayonSegment); }
void tbStyleCategs::selectPastel() { selectFromMenu(PastelSegment); }
void tbStyleCategs::selectPenInk() { selectFromMenu(PenInkSegment); }
void tbStyleCategs::selectBristle() { selectFromMenu(BristleSegment); }
void tbStyleCategs::selectVarious() { selectFromMenu(VariousSegment); }

// The bar moves before the core is asked; if the core refuses, showCurrentFolder moves it back to
// the folder kept. checkedSegment_ changes only on success, so a failed choice brings back the
// earlier mark. For example, with Oil checked, a failed Pastel leaves Oil checked, and before any
// successful choice no item is checked.
void tbStyleCategs::selectFromMenu(int segment) {
    stylesCategControl->setSelectedSegment(segment);
    if (selectStyleCategByID(tagOfSegment(segment))) checkedSegment_ = segment;
    // A checkable item checks itself when chosen: set every mark, also when the choice failed.
    const QList<QAction*> items = menuItems();
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == checkedSegment_);
}

bool tbStyleCategs::selectStyleCategByID(int folderId) {
    // Without a core nothing changes: the bar, marks and notifications stay as they were.
    if (!osk::atelierGlobal) return false;
    try {
        osk::atelierGlobal->styleFolders().setCurrentById(folderId);
    } catch (const std::runtime_error&) {
        // A database without this category keeps the folder it had, and the bar shows it.
        showCurrentFolder();
        return false;
    }
    // The bar is set from the core's answer, not from the id asked for, so it always shows the
    // folder that really is current.
    showCurrentFolder();
    NotificationHub::instance().post(Notification::StyleFolderChanged, this);
    return true;
}

void tbStyleCategs::reapplyCategory() {
    const int segment = stylesCategControl->selectedSegment();
    // With no segment selected, the start folder is used instead of the -1 that tagOfSegment would
    // give.
    selectStyleCategByID(segment >= 0 ? tagOfSegment(segment) : kStartFolderId);
}

void tbStyleCategs::showCurrentFolder() {
    if (!osk::atelierGlobal) return;
    int folderId = -1;
    try {
        folderId = osk::atelierGlobal->styleFolders().currentFolder()->id;
    } catch (const std::runtime_error&) {
        return;  // no folder is current: the bar keeps what it shows
    }
    // A folder id found in no table row leaves the bar as it was.
    for (int segment = 0; segment < kSegmentCount; ++segment)
        if (tagOfSegment(segment) == folderId) stylesCategControl->setSelectedSegment(segment);
}
