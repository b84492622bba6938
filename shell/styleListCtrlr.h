// The style list: the styles of the current style folder in one column, a modified
// style shown bold with "*" after its name. Selecting a style makes it current and
// announces "styleChanged"; a new current folder reloads the list.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QObject>
#include <memory>

#include "domain/Folder.h"

class QListView;

namespace osk {
class Style;
}

class StyleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Rebuilds every row.
    void reload();
    // The rows are the same styles; their names or modified marks may differ.
    void refreshRows();
    void setBaseFont(const QFont& font) { baseFont_ = font; }

private:
    QFont baseFont_;
};

class styleListCtrlr : public QObject {
    Q_OBJECT
public:
    // Shows the current folder with its current style selected.
    explicit styleListCtrlr(QObject* parent = nullptr);

    // Reloads the rows and selects the current folder's current style.
    void reloadData();
    // -1 when no row is selected.
    int selectedRow() const;

    QListView* stylesView;  // owned by the window it is placed in

private:
    void selectionIsChanging();

    StyleListModel* model_;
};

// The core's current style folder; null without a core or folder.
std::shared_ptr<osk::Folder<osk::Style>> currentStyleFolder();
