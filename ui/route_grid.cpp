// The route overview grid: its look, its column widths, the current route, and Enter and
// double-click as the request to edit it.

#include "route_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>
#include <array>

#include "compact_cell_delegate.h"
#include "look.h"
#include "overview.h"
#include "route_overview_model.h"

namespace voskar {

namespace {

constexpr int GridFontPixels = 11;
constexpr int MarkWidth = RouteGrid::RowHeight + 1;  // a row header that holds the mark of the route checks
constexpr int SignalColumn2 = 11;                    // "Nav 2"
constexpr int SignalColumn1 = 12;                    // "Nav 1"

// The widest text of each column for routes whose fields lie in their usual ranges.
constexpr std::array<const char*, OverviewColumnCount> WidestCell{"64",
                                                                  "TL 15",
                                                                  "TL 15",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "O",
                                                                  "N12:přivol/O",
                                                                  "N12:přivol/O",
                                                                  "VOLNO",
                                                                  "1111**** 11******",
                                                                  "ANO ",
                                                                  "R:d8",
                                                                  "/R:s8",
                                                                  "C P:7<"};

// Nineteen columns of short codes share 768 pixels: a semi-condensed face keeps them legible.
QFont GridFont()
{
    QFont font = WindowFont(GridFontPixels);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

}  // namespace

RouteGrid::RouteGrid(QWidget* parent) : QTableView(parent), model_(new RouteOverviewModel(this))
{
    setObjectName(QStringLiteral("Table1"));
    setModel(model_);
    setItemDelegate(new CompactCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setFont(GridFont());
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);  // Tab leaves the grid; arrows move in it
    verticalHeader()->hide();    // until a route check marks a row
    verticalHeader()->setObjectName(QStringLiteral("Table1Marks"));
    verticalHeader()->setFixedWidth(MarkWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(RowHeight);
    verticalHeader()->setDefaultSectionSize(RowHeight);

    QHeaderView* header = horizontalHeader();
    header->setObjectName(QStringLiteral("Table1Header"));
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(8);
    header->setFont(font());
    header->setFixedHeight(RowHeight + 2);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: yellow; color: black; padding: 0px 2px;"
                       " border: none; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }"));
    SetColumnWidths();

    // A double-click anywhere on the grid, the header included, edits the selected route; the
    // view's own doubleClicked would miss the header and the empty area below the rows.
    viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
}

void RouteGrid::SetColumnWidths()
{
    // Each column is as wide as its header or its widest cell for routes in the usual ranges.
    // Widths in pixels from another platform's font would clip some columns and waste others, and
    // all 19 must fit the window side by side. Cells of unusual data that would still not fit are
    // elided and show in full as a tooltip.
    const QFontMetrics metrics(font());
    const OverviewRow& headerTexts = OverviewHeaderTexts();
    for (int column = 0; column < OverviewColumnCount; ++column) {
        horizontalHeader()->resizeSection(
            column, std::max(CompactCellDelegate::ColumnWidthFor(metrics, QString::fromStdString(headerTexts[column])),
                             CompactCellDelegate::ColumnWidthFor(metrics, QString::fromUtf8(WidestCell[column]))));
    }
    // The marks of the route checks take their room from the two signal columns, whose widest
    // texts are rare; the written columns keep fitting the window.
    if (!verticalHeader()->isHidden()) {
        const int share = (MarkWidth + 1) / 2;
        for (int column : {SignalColumn2, SignalColumn1}) {
            horizontalHeader()->resizeSection(column, horizontalHeader()->sectionSize(column) - share);
        }
    }
}

int RouteGrid::SelectedRoute() const
{
    const QItemSelectionModel* selection = selectionModel();
    int row = RouteCount;
    for (const QModelIndex& index : selection->selectedRows()) {
        row = std::min(row, index.row());
    }
    if (row == RouteCount) {
        // Nothing selected (a control-click can clear the selection): the row of the cursor.
        const QModelIndex current = selection->currentIndex();
        row = current.isValid() ? current.row() : 0;
    }
    return row + 1;
}

void RouteGrid::SelectRoute(int routeNumber)
{
    selectRow(std::clamp(routeNumber, 1, RouteCount) - 1);
}

void RouteGrid::Refresh(const RouteTable& routes)
{
    model_->Refresh(routes);
}

void RouteGrid::ShowMarks(const RowMarks& marks)
{
    model_->SetMarks(marks);
    const bool shown =
        std::any_of(marks.begin(), marks.end(), [](const RowMark& mark) { return mark.Mark != RowMark::Kind::None; });
    if (shown == verticalHeader()->isHidden()) {
        verticalHeader()->setVisible(shown);
        SetColumnWidths();
    }
}

void RouteGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit routeActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool RouteGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == viewport() || watched == horizontalHeader()->viewport() ||
         watched == verticalHeader()->viewport())) {
        // The first click of the two has already selected the row under it.
        emit routeActivated();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace voskar
