// The route checks' findings on the list, the grid's row headers and the status line.

#include "route_check_view.h"

#include <QString>
#include <QStringList>

#include "route_check_list.h"
#include "route_grid.h"
#include "status_line.h"
#include "vsk_var1.h"

namespace voskar {

// The list is a child of window, so it opens over the main window and is deleted with it, as this
// object is.
RouteCheckView::RouteCheckView(const ConfigData& config, RouteGrid& grid, StatusLine& status, QWidget* window)
    : QObject(window), config_(config), grid_(grid), status_(status), list_(new RouteCheckList(window))
{
    // Forwarded signal to signal: a chosen finding reaches whoever listens to this view.
    connect(list_, &RouteCheckList::routeChosen, this, &RouteCheckView::routeChosen);
    connect(&status_, &StatusLine::checksRequested, this, &RouteCheckView::ShowList);
}

void RouteCheckView::Recheck()
{
    std::vector<RouteFinding> findings = CheckRoutes(config_);
    // Unchanged findings leave the grid, the status line and the list alone, so the list keeps its
    // rows and current item.
    if (findings == findings_) {
        return;
    }
    findings_ = std::move(findings);

    RowMarks marks;
    for (int n = 1; n <= RouteCount; ++n) {
        QStringList lines;
        RowMark& mark = marks[static_cast<std::size_t>(n - 1)];
        for (const RouteFinding& finding : FindingsOfRoute(findings_, n)) {
            lines << QString::fromStdString(FormatFinding(finding));
            // An error marks the row as Error whatever came before; a warning only lifts None, so
            // warning then error, or error then warning, both end as Error.
            if (finding.Severity == FindingSeverity::Error) {
                mark.Mark = RowMark::Kind::Error;
            } else if (mark.Mark == RowMark::Kind::None) {
                mark.Mark = RowMark::Kind::Warning;
            }
        }
        mark.Findings = lines.join(QLatin1Char('\n'));
    }
    grid_.ShowMarks(marks);
    status_.ShowChecks(findings_.empty() ? QString()
                                         : QString::fromStdString(FindingSummary(CountFindings(findings_))));
    list_->ShowFindings(findings_);
}

void RouteCheckView::ShowList()
{
    list_->show();
    list_->raise();
    list_->activateWindow();
}

}  // namespace voskar
