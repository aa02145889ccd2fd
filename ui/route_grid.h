#pragma once

// The route overview grid: 64 rows of coded route texts under a yellow header, with column
// widths that fit the 768-pixel window. Its selected row is the current route; Enter and a
// double-click ask for that route to be edited.

#include <QTableView>

#include "route_overview_model.h"
#include "vsk_var1.h"

namespace voskar {

class RouteGrid final : public QTableView {
    Q_OBJECT

public:
    static constexpr int RowHeight = 19;

    explicit RouteGrid(QWidget* parent = nullptr);

    // The current route: the top selected row, 1..64.
    int SelectedRoute() const;
    void SelectRoute(int routeNumber);
    // Rewrites every cell from routes and keeps the selection.
    void Refresh(const RouteTable& routes);
    // Marks the rows that the route checks found something in; the row headers show only while
    // a row has a mark.
    void ShowMarks(const RowMarks& marks);

signals:
    void routeActivated();  // Enter, or a double-click anywhere on the grid

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetColumnWidths();

    RouteOverviewModel* model_ = nullptr;
};

}  // namespace voskar
