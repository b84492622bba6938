/*
 * Builds a horizontal row of checkable tool buttons held in an exclusive button group, so checking
 * one unchecks the rest. Each added segment takes the next id, counting from 0 in the order
 * addSegment is called. A user's click reaches segmentSelected through the group's idClicked
 * signal, while setSelectedSegment blocks the group so a selection made in code is not reported.
 */
#include "SegmentedControl.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idClicked, this, &SegmentedControl::segmentSelected);
}

void SegmentedControl::addSegment(const QString& label, const QString& toolTip) {
    auto* button = new QToolButton;
    button->setText(label);
    button->setToolTip(toolTip);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The id is the number of buttons added before this one, so the first segment is 0 and the
    // third is 2.
    group_.addButton(button, static_cast<int>(group_.buttons().size()));
    layout()->addWidget(button);
}

int SegmentedControl::selectedSegment() const { return group_.checkedId(); }

void SegmentedControl::setSelectedSegment(int segment) {
    const QSignalBlocker blocker(group_);
    // An id with no button gives null, and then nothing changes.
    if (QAbstractButton* button = group_.button(segment)) button->setChecked(true);
}

QToolButton* SegmentedControl::segmentButton(int segment) const {
    return qobject_cast<QToolButton*>(group_.button(segment));
}
