#pragma once

// The route dialog: every field of one route on three tabs. It takes a route in and gives the
// accepted route out; the caller copies it into the table.

#include <QDialog>

#include "route_def.h"
#include "window_context.h"

namespace voskar {

class TCestaForm1 final : public QDialog {
    Q_OBJECT

public:
    explicit TCestaForm1(const WindowContext& context, QWidget* parent = nullptr);

    // Before showing: the route and its number (for the caption), and the roles of relays R15
    // and R16 (RelayRole values), which decide whether their boxes belong to routes.
    void SetRoute(int routeNumber, const TRouteDef& route, int relay15Role, int relay16Role);
    // The route as OK accepted it; the route given while the dialog was not accepted.
    const TRouteDef& Route() const { return route_; }

private:
    MessagePresenter& presenter_;
    TRouteDef route_;
    int relay15Role_ = 0;
    int relay16Role_ = 0;
};

}  // namespace voskar
