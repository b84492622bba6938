/*
 * Builds the tools dock from two scroll areas stacked vertically. The first holds the tool bar in
 * a "Tool" group, and the second holds the "Style" page, which gets all remaining height. The
 * style page starts with the bold style name. addStyleChooser and addStyleSection extend it later,
 * and both depend on the layouts stored by the constructor and on the stretch that ends each
 * grouped page. Resizing the dock or floating it scrolls both areas back to the top. Floating also
 * stretches the dock to the screen's available height less 100 pixels.
 */
#include "ToolsPanelController.h"

#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "objects/style.h"

namespace {

QScrollArea* scrollArea(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidget(content);
    // The content is resized to fill the area, and scrolling appears only when the content's
    // minimum size no longer fits.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// The box comes first and a stretch comes last. The stretch keeps the box at its natural height at
// the top of the page, and addStyleSection expects the stretch to remain the page layout's last
// item.
QWidget* grouped(const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(box);
    pageLayout->addStretch();
    return page;
}

}  // namespace

ToolsPanelController::ToolsPanelController(QMainWindow& window, QWidget* toolBar) : QObject(&window) {
    styleName = new QLabel;
    styleName->setWordWrap(true);
    QFont bold = styleName->font();
    bold.setBold(true);
    styleName->setFont(bold);
    auto* styleContent = new QWidget;
    // The style layout is stored so that addStyleChooser can put the style list above the name.
    auto* styleLayout = styleLayout_ = new QVBoxLayout(styleContent);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->addWidget(styleName);

    scrolledView = grouped(QStringLiteral("Style"), styleContent);
    scrolledView->setMaximumHeight(kMaxStyleAreaHeight);
    scrollViewTools = scrollArea(grouped(QStringLiteral("Tool"), toolBar));
    scrollViewStyle = scrollArea(scrolledView);
    // The tool area is capped at its content's height hint plus 4 pixels, taken once here. Any
    // extra height goes to the style area, which has stretch 1.
    scrollViewTools->setMaximumHeight(scrollViewTools->widget()->sizeHint().height() + 4);

    auto* content = new QWidget;
    auto* layout = panelLayout_ = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollViewTools);
    layout->addWidget(scrollViewStyle, 1);

    toolsPanel = new QDockWidget(QStringLiteral("Tools"), &window);
    toolsPanel->setObjectName(QStringLiteral("toolsPanel"));
    toolsPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    toolsPanel->setWidget(content);
    // The filter sees the dock's resize events, and windowDidResize reacts to them.
    toolsPanel->installEventFilter(this);
    window.addDockWidget(Qt::RightDockWidgetArea, toolsPanel);
    connect(toolsPanel, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // Only a change to floating resizes the dock; docking it again leaves the size to the main
        // window.
        if (floating) resizeToolbar();
    });
    // Until the core has a current style, the name shows "-".
    refreshStyle();
}

void ToolsPanelController::resizeToolbar() {
    if (toolsPanel->isFloating()) {
        const QScreen* screen = toolsPanel->screen();
        // Without a screen, 800 pixels is assumed, giving a height of 700. Position and width are
        // kept.
        const int height = (screen ? screen->availableGeometry().height() : 800) - 100;
        const QRect frame = toolsPanel->geometry();
        toolsPanel->setGeometry(frame.x(), frame.y(), frame.width(), height);
    }
    scrollToTop(scrollViewTools);
    scrollToTop(scrollViewStyle);
}

void ToolsPanelController::addStyleSection(QWidget* section) {
    // The page is the widget built by grouped, so its layout is the QVBoxLayout made there.
    auto* page = static_cast<QVBoxLayout*>(scrolledView->layout());
    // Above the stretch that closes the page.
    page->insertWidget(page->count() - 1, section);
    // As wide as the sections need: no sideways scrolling.
    scrollViewStyle->setMinimumWidth(scrolledView->minimumSizeHint().width() +
                                     scrollViewStyle->verticalScrollBar()->sizeHint().width());
}


void ToolsPanelController::scrollToTop(QScrollArea* scrollView) {
    scrollView->verticalScrollBar()->setValue(scrollView->verticalScrollBar()->minimum());
}

void ToolsPanelController::refreshStyle() {
    QString name = QStringLiteral("-");
    if (osk::atelierGlobal) {
        try {
            // The name is taken only when there is a current folder that has a current style.
            // Otherwise, or on any exception, "-" is shown.
            if (auto folder = osk::atelierGlobal->styleFolders().currentFolder(); folder && folder->current())
                name = QString::fromStdString(folder->currentFullName());
        } catch (const std::exception&) {
            // A core without style folders paints with nothing to show here.
        }
    }
    styleName->setText(name);
}

void ToolsPanelController::addStyleChooser(QWidget* categoryBar, QWidget* styleList) {
    // The category group goes directly below the tool area, and the style list takes index 0,
    // above the bold name.
    panelLayout_->insertWidget(panelLayout_->indexOf(scrollViewTools) + 1, grouped(QStringLiteral("Category"), categoryBar));
    styleLayout_->insertWidget(0, styleList);
}

bool ToolsPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolsPanel && event->type() == QEvent::Resize) windowDidResize();
    // The filter only observes: every event is passed on to the base class unchanged.
    return QObject::eventFilter(watched, event);
}

void ToolsPanelController::windowDidResize() {
    scrollToTop(scrollViewTools);
    scrollToTop(scrollViewStyle);
}
