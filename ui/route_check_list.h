#pragma once

// "Kontrola cest": the findings of the route checks, one a row (severity, routes, sentence),
// ordered by route. A window beside the main one: Enter or a double-click on a finding asks for
// its first route to be edited, and the list follows every change of the configuration.

#include <QDialog>

#include <vector>

#include "route_checks.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace voskar {

class RouteCheckList final : public QDialog {
    Q_OBJECT

public:
    explicit RouteCheckList(QWidget* parent = nullptr);

    // Rewrites the rows; the finding that was current stays current while it is still found.
    void ShowFindings(const std::vector<RouteFinding>& findings);
    QTreeWidget& List() const { return *LVnalezy1; }

signals:
    void routeChosen(int routeNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(const QTreeWidgetItem* item);

    std::vector<RouteFinding> findings_;
    QLabel* LBsouhrn1 = nullptr;
    QTreeWidget* LVnalezy1 = nullptr;
};

}  // namespace voskar
