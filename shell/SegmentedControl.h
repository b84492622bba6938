// A row of buttons of which exactly one is selected, each carrying a tag.
#pragma once

#include <QButtonGroup>
#include <QWidget>

class QToolButton;

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void addSegment(const QString& label, int tag, const QString& toolTip = QString());
    // -1 when none is selected.
    int selectedSegment() const;
    // Selects without emitting segmentSelected.
    void setSelectedSegment(int segment);
    int tagOfSegment(int segment) const;
    QToolButton* segmentButton(int segment) const;
    int segmentCount() const { return static_cast<int>(group_.buttons().size()); }

signals:
    // The user chose a segment.
    void segmentSelected(int segment);

private:
    QButtonGroup group_;
    QVector<int> tags_;
};
