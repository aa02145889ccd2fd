// The cells of the route overview grid, rendered from the route table.

#include "route_overview_model.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace voskar {

// The header texts are converted once here; headerData only reads them.
RouteOverviewModel::RouteOverviewModel(QObject* parent) : QAbstractTableModel(parent)
{
    const OverviewRow& header = OverviewHeaderTexts();
    for (int column = 0; column < OverviewColumnCount; ++column) {
        header_[column] = QString::fromStdString(header[column]);
    }
}

int RouteOverviewModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: an index with a valid parent has no rows or columns under it.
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
    // Display and tooltip give the same text, stored by Refresh; before the first Refresh every
    // cell is an empty string.
    return cells_[index.row()][index.column()];
}

QVariant RouteOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Vertical sections carry the route-check marks in every role; sections outside
        // 0..RouteCount-1 give nothing.
        return section >= 0 && section < RouteCount ? MarkData(marks_[section], role) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return section >= 0 && section < OverviewColumnCount ? QVariant(header_[section]) : QVariant();
}

// A row header is only its mark: the route number already stands in the first column.
QVariant RouteOverviewModel::MarkData(const RowMark& mark, int role)
{
    if (mark.Mark == RowMark::Kind::None) {
        // An unmarked row's header gets an empty string for display and nothing in other roles, so
        // it shows blank.
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    }
    const bool error = mark.Mark == RowMark::Kind::Error;
    switch (role) {
    case Qt::DisplayRole:
        return QString();
    case Qt::DecorationRole:
        // The application's style, since this static function has no widget of its own.
        return QApplication::style()->standardIcon(error ? QStyle::SP_MessageBoxCritical
                                                         : QStyle::SP_MessageBoxWarning);
    case Qt::AccessibleTextRole:
        return error ? QStringLiteral("chyba") : QStringLiteral("upozornění");
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return mark.Findings;
    default:
        return {};
    }
}

void RouteOverviewModel::SetMarks(const RowMarks& marks)
{
    marks_ = marks;
    // The whole vertical range is announced at once, so every row header repaints.
    emit headerDataChanged(Qt::Vertical, 0, RouteCount - 1);
}

Qt::ItemFlags RouteOverviewModel::flags(const QModelIndex& index) const
{
    // No ItemIsEditable: cells can be selected but never edited in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void RouteOverviewModel::Refresh(const RouteTable& routes)
{
    for (int row = 0; row < RouteCount; ++row) {
        // Row r takes route r + 1, and that route number is passed on to the text rendering.
        const OverviewRow texts = OverviewRowTexts(row + 1, routes[row]);
        for (int column = 0; column < OverviewColumnCount; ++column) {
            cells_[row][column] = QString::fromStdString(texts[column]);
        }
    }
    // One change for the whole table: the selection stays where it is.
    emit dataChanged(index(0, 0), index(RouteCount - 1, OverviewColumnCount - 1), {Qt::DisplayRole});
}

}  // namespace voskar
