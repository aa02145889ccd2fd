#pragma once

// The cells of the route overview grid: a header row and one row of coded texts per route, as
// core renders them. The grid shows the table as of the last Refresh.

#include <QAbstractTableModel>
#include <QString>

#include <array>

#include "overview.h"
#include "vsk_var1.h"

namespace voskar {

// The mark in a row's header: what the route checks found about the route, which the written
// cells do not show.
struct RowMark {
    enum class Kind { None, Warning, Error };
    Kind Mark = Kind::None;
    QString Findings;  // one a line
};
using RowMarks = std::array<RowMark, RouteCount>;

class RouteOverviewModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RouteOverviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rewrites every cell from routes; row r shows route r + 1. Views keep their selection.
    void Refresh(const RouteTable& routes);

    // The marks of the row headers; the cells stay as they are.
    void SetMarks(const RowMarks& marks);

    const QString& Cell(int row, int column) const { return cells_[row][column]; }

private:
    static QVariant MarkData(const RowMark& mark, int role);

    using Row = std::array<QString, OverviewColumnCount>;
    Row header_;
    std::array<Row, RouteCount> cells_;
    RowMarks marks_;
};

}  // namespace voskar
