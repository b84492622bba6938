/*
 * Shows the styles of the core's current style folder in a list view and keeps the view's
 * selection in step with the folder's current style. The model holds no rows of its own: rowCount
 * and data ask currentStyleFolder on every call, so a reset or dataChanged simply makes the view
 * read the folder again. The controller builds the view and model, then wires three paths.
 * StyleFolderChanged reloads the list and reselects the current style. StyleEdited and
 * StyleChanged repaint the rows, and a user's selection makes that row current and posts
 * StyleChanged.
 */
#include "styleListCtrlr.h"

#include <QItemSelectionModel>
#include <QListView>
#include <stdexcept>

#include "NotificationHub.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "objects/style.h"

// Both a missing core and a runtime_error from currentFolder() come out as null, so every caller
// needs only one null test.
std::shared_ptr<osk::Folder<osk::Style>> currentStyleFolder() {
    if (!osk::atelierGlobal) return nullptr;
    try {
        return osk::atelierGlobal->styleFolders().currentFolder();
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// A valid parent means a child row was asked for; the list is flat, so it has none.
int StyleListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const auto folder = currentStyleFolder();
    return folder ? static_cast<int>(folder->elements.size()) : 0;
}

QVariant StyleListModel::data(const QModelIndex& index, int role) const {
    const auto folder = currentStyleFolder();
    // The row is checked against the folder as it is now, because the folder can change between a
    // reset and the view's next call.
    if (!folder || !index.isValid() || index.row() >= static_cast<int>(folder->elements.size())) return QVariant();
    const std::shared_ptr<osk::Style> style = folder->elementAtPos(index.row());
    switch (role) {
        case Qt::DisplayRole:
            // Names are stored as UTF-8.
            return QString::fromStdString(style->name) + (style->modified ? QStringLiteral("*") : QString());
        // The font is a copy of baseFont_ with only the weight changed, so rows keep the view's
        // own font, which the constructor passes in.
        case Qt::FontRole: {
            QFont font = baseFont_;
            font.setBold(style->modified);
            return font;
        }
        default:
            return QVariant();
    }
}

// Nothing sits between begin and end because the model stores nothing; the reset alone makes views
// drop their rows and read the current folder again.
void StyleListModel::reload() {
    beginResetModel();
    endResetModel();
}

void StyleListModel::refreshRows() {
    // The row count stays the same, so only the two roles repaint; with four rows this covers rows
    // 0 to 3, and an empty folder sends no signal.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole, Qt::FontRole});
}

styleListCtrlr::styleListCtrlr(QObject* parent) : QObject(parent) {
    stylesView = new QListView;
    stylesView->setObjectName(QStringLiteral("stylesView"));
    stylesView->setSelectionMode(QAbstractItemView::SingleSelection);
    stylesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stylesView->setUniformItemSizes(true);
    // Ten rows at most, so that the style's settings below stay in sight.
    const int rowHeight = stylesView->fontMetrics().height() + 2;
    stylesView->setMinimumHeight(5 * rowHeight);
    stylesView->setMaximumHeight(10 * rowHeight + 2 * stylesView->frameWidth());
    model_ = new StyleListModel(this);
    model_->setBaseFont(stylesView->font());
    stylesView->setModel(model_);
    // Connected before reloadData so that the first selection also goes through
    // selectionIsChanging, which returns early for it.
    connect(stylesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &styleListCtrlr::selectionIsChanging);

    NotificationHub& hub = NotificationHub::instance();
    hub.observe(Notification::StyleFolderChanged, this, [this](QObject*, const QVariantMap&) { reloadData(); });
    // Edits and saves change the names and marks the rows show.
    for (const QString& name : {Notification::StyleEdited, Notification::StyleChanged})
        hub.observe(name, this, [this](QObject*, const QVariantMap&) { model_->refreshRows(); });
    reloadData();
}

void styleListCtrlr::reloadData() {
    model_->reload();
    const auto folder = currentStyleFolder();
    // A negative currentIndex means the folder has no current style, and the freshly reset list
    // stays with nothing selected.
    if (!folder || folder->currentIndex < 0) return;
    // Selecting the current style announces nothing (see selectionIsChanging).
    const QModelIndex current = model_->index(folder->currentIndex);
    stylesView->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    stylesView->scrollTo(current);
}

int styleListCtrlr::selectedRow() const {
    const QModelIndexList rows = stylesView->selectionModel()->selectedRows();
    // Single selection leaves at most one row here.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void styleListCtrlr::selectionIsChanging() {
    const int row = selectedRow();
    const auto folder = currentStyleFolder();
    // An equal row means the selection came from reloadData or repeats the current style, so
    // nothing is posted. The StyleChanged below also reaches this object's own observer, which
    // repaints the rows.
    if (!folder || row < 0 || row == folder->currentIndex) return;
    folder->current(row);
    NotificationHub::instance().post(Notification::StyleChanged, this);
}
