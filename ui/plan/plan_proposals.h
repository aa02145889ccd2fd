#pragma once

// "Navrhnout cesty": the routes that the plan gives, each beside the route of the same
// push-buttons in the configuration, field by field in the grid's texts with the differences
// marked. New routes and routes that differ are checked; "Použít vybrané" takes the checked ones,
// "Zavřít" nothing.

#include <QDialog>

#include <vector>

#include "route_proposal.h"

class QTableWidget;

namespace voskar {

class ProposalDialog final : public QDialog {
    Q_OBJECT

public:
    ProposalDialog(const TrackPlan& plan, const RouteTable& routes, int maxRoutes, QWidget* parent = nullptr);

    const ProposalPlacement& Placement() const { return placement_; }
    QTableWidget& Table() const { return *table_; }
    // The configuration's routes with the checked proposals applied.
    RouteTable ChosenRoutes() const;

private:
    void Fill();

    TrackPlan plan_;
    std::vector<RouteProposal> proposals_;
    ProposalPlacement placement_;
    RouteTable routes_;
    QTableWidget* table_ = nullptr;
};

}  // namespace voskar
