#pragma once

// What the route checks find, kept in view: the list window, the marks in the grid's row headers
// and the count on the status line. Checked again whenever the configuration may have changed;
// nothing is ever refused because of a finding.

#include <QObject>

#include <vector>

#include "route_checks.h"

class QWidget;

namespace voskar {

class RouteCheckList;
class RouteGrid;
class StatusLine;
struct ConfigData;

class RouteCheckView final : public QObject {
    Q_OBJECT

public:
    // window: the main window, over which the list opens.
    RouteCheckView(const ConfigData& config, RouteGrid& grid, StatusLine& status, QWidget* window);

    void Recheck();
    void ShowList();  // "Kontrola cest…", and a click on the status line's count

    const std::vector<RouteFinding>& Findings() const { return findings_; }
    RouteCheckList& List() const { return *list_; }

signals:
    void routeChosen(int routeNumber);  // Enter or a double-click on a finding

private:
    const ConfigData& config_;
    RouteGrid& grid_;
    StatusLine& status_;
    RouteCheckList* list_ = nullptr;
    std::vector<RouteFinding> findings_;
};

}  // namespace voskar
