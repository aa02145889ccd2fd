// The cells of the route overview grid, rendered from the route table.

#include "route_overview_model.h"

namespace voskar {

RouteOverviewModel::RouteOverviewModel(QObject* parent) : QAbstractTableModel(parent)
{
    const OverviewRow& header = OverviewHeaderTexts();
    for (int column = 0; column < OverviewColumnCount; ++column) {
        header_[column] = QString::fromStdString(header[column]);
    }
}

int RouteOverviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RouteCount;
}

int RouteOverviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : OverviewColumnCount;
}

QVariant RouteOverviewModel::data(const QModelIndex& index, int role) const
{
    // The tooltip shows a cell that its column is too narrow for.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return cells_[index.row()][index.column()];
}

QVariant RouteOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < OverviewColumnCount ? QVariant(header_[section]) : QVariant();
    }
    return section + 1;
}

Qt::ItemFlags RouteOverviewModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void RouteOverviewModel::Refresh(const RouteTable& routes)
{
    for (int row = 0; row < RouteCount; ++row) {
        const OverviewRow texts = OverviewRowTexts(row + 1, routes[row]);
        for (int column = 0; column < OverviewColumnCount; ++column) {
            cells_[row][column] = QString::fromStdString(texts[column]);
        }
    }
    // One change for the whole table: the selection stays where it is.
    emit dataChanged(index(0, 0), index(RouteCount - 1, OverviewColumnCount - 1), {Qt::DisplayRole});
}

}  // namespace voskar
