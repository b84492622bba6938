// A row of buttons of which exactly one is selected.
#pragma once

#include <QButtonGroup>
#include <QWidget>

class QToolButton;

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void addSegment(const QString& label, const QString& toolTip = QString());
    // -1 when none is selected.
    int selectedSegment() const;
    // Selects without emitting segmentSelected.
    void setSelectedSegment(int segment);
    QToolButton* segmentButton(int segment) const;

signals:
    // The user chose a segment.
    void segmentSelected(int segment);

private:
    QButtonGroup group_;
};
