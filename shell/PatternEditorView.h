// The pattern editor's drawing area: shows the picture the editor draws and hands
// the mouse to it, with y measured down from the top of the area.
#pragma once

#include <QImage>
#include <QWidget>

class PatternEditorView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage patternImage READ patternImage WRITE setPatternImage)
public:
    explicit PatternEditorView(QWidget* parent = nullptr);

    QImage patternImage() const { return m_patternImage; }
    void setPatternImage(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_patternImage;
};
