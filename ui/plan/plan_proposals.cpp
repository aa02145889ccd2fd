/*
 * Lists the routes proposed from the plan against the configuration's current routes and builds
 * the route table the user ticks. proposals_ is built from the copied plan_, and placement_ from
 * the proposals and the given routes, in member order, before Fill lays out the table.
 * ChosenRoutes reads the tick boxes back row by row, so table rows stay in the order of
 * placement_.Placed.
 */
#include "plan_proposals.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "overview.h"

namespace voskar {

namespace {

constexpr int CheckColumn = 0;
constexpr int StateColumn = 1;
constexpr int FirstField = 2;
const QColor DifferenceColour(255, 230, 150);

QString Qs(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

ProposalDialog::ProposalDialog(const TrackPlan& plan, const RouteTable& routes, int maxRoutes, QWidget* parent)
    : QDialog(parent),
      plan_(plan),
      proposals_(ProposeRoutes(plan_)),
      placement_(PlaceProposals(routes, maxRoutes, proposals_)),
      routes_(routes)
{
    setObjectName(QStringLiteral("ProposalForm1"));
    setWindowTitle(QStringLiteral("Navrhnout cesty"));
    setSizeGripEnabled(true);
    resize(900, 420);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("ProposalTable1"));
    table_->setAccessibleName(QStringLiteral("Navržené cesty"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    Fill();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Navržené cesty: stávající hodnota → navržená. Zaškrtnuté se použijí.")));
    layout->addWidget(table_, 1);
    // Proposals that got no route number are listed by their push-buttons, for example "TL3 →
    // TL7".
    if (!placement_.Unplaced.empty()) {
        QStringList pairs;
        for (const std::size_t index : placement_.Unplaced) {
            pairs << QStringLiteral("TL%1 → TL%2").arg(proposals_[index].ButtonFrom).arg(proposals_[index].ButtonTo);
        }
        auto* unplaced = new QLabel(QStringLiteral("Bez volného čísla cesty: ") + pairs.join(QStringLiteral(", ")));
        unplaced->setObjectName(QStringLiteral("ProposalUnplaced1"));
        unplaced->setWordWrap(true);
        layout->addWidget(unplaced);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(QStringLiteral("&Použít vybrané"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("BTpouzit1"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Zavřít"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BTzavrit1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ProposalDialog::Fill()
{
    // The grid's columns in which some proposal changes something, with the push-buttons always.
    const OverviewRow& header = OverviewHeaderTexts();
    // Both sides of each placed proposal are kept as the grid's texts, row for row with
    // placement_.Placed.
    std::vector<OverviewRow> before;
    std::vector<OverviewRow> after;
    for (const PlacedProposal& placed : placement_.Placed) {
        before.push_back(OverviewRowTexts(placed.Number, placed.Before));
        after.push_back(OverviewRowTexts(placed.Number, placed.After));
    }
    std::vector<int> columns;
    // Column 0 is skipped. Columns 1 and 2 are kept without comparing; any other column is kept
    // only if some row's before and after texts differ there.
    for (int column = 1; column < OverviewColumnCount; ++column) {
        bool shown = column <= 2;
        for (std::size_t row = 0; row < before.size() && !shown; ++row) {
            shown = before[row][static_cast<std::size_t>(column)] != after[row][static_cast<std::size_t>(column)];
        }
        if (shown) {
            columns.push_back(column);
        }
    }

    // The table's own two columns (number with tick box, state) come first, and the kept grid
    // columns follow from FirstField.
    QStringList labels{QStringLiteral("Cesta"), QStringLiteral("Stav")};
    for (const int column : columns) {
        labels << Qs(header[static_cast<std::size_t>(column)]);
    }
    table_->setColumnCount(static_cast<int>(labels.size()));
    table_->setHorizontalHeaderLabels(labels);
    table_->setRowCount(static_cast<int>(placement_.Placed.size()));
    for (std::size_t row = 0; row < placement_.Placed.size(); ++row) {
        const PlacedProposal& placed = placement_.Placed[row];
        const RouteProposal& proposal = proposals_[placed.Proposal];
        // A new route never counts as equal, even when its texts match.
        const bool equal = !placed.New && placed.Before == placed.After;
        const int r = static_cast<int>(row);

        auto* check = new QTableWidgetItem(QString::number(placed.Number));
        check->setData(Qt::UserRole, placed.Number);
        // A route that would not change gets no tick box, so it can be neither chosen nor
        // selected.
        if (equal) {
            check->setFlags(Qt::ItemIsEnabled);
        } else {
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            check->setCheckState(Qt::Checked);
        }
        table_->setItem(r, CheckColumn, check);
        const QString state = placed.New ? QStringLiteral("nová")
                              : equal    ? QStringLiteral("stejná")
                                         : QStringLiteral("rozdílná");
        table_->setItem(r, StateColumn, new QTableWidgetItem(state));

        QStringList notes{Qs(DescribePlanPath(plan_, proposal.Path))};
        for (const std::string& note : proposal.Notes) {
            notes << Qs(note);
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::size_t field = static_cast<std::size_t>(columns[c]);
            const QString was = Qs(before[row][field]);
            const QString will = Qs(after[row][field]);
            // An unchanged field shows one value; a changed one shows "was → will".
            auto* item = new QTableWidgetItem(was == will ? will : was + QStringLiteral(" → ") + will);
            if (was != will) {
                item->setBackground(DifferenceColour);
                item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("změna"));
            }
            // Every field cell of a row carries the same tooltip: the described path, then the
            // proposal's notes, one per line.
            item->setToolTip(notes.join(QLatin1Char('\n')));
            table_->setItem(r, FirstField + static_cast<int>(c), item);
        }
    }
    table_->resizeColumnsToContents();
}

// Starts from the configuration's routes and, for each ticked row, overwrites the route at Number
// - 1; for example, route 5 replaces index 4. Rows without a tick box fail the flag test and are
// skipped.
RouteTable ProposalDialog::ChosenRoutes() const
{
    RouteTable routes = routes_;
    for (std::size_t row = 0; row < placement_.Placed.size(); ++row) {
        const QTableWidgetItem* check = table_->item(static_cast<int>(row), CheckColumn);
        if ((check->flags() & Qt::ItemIsUserCheckable) && check->checkState() == Qt::Checked) {
            const PlacedProposal& placed = placement_.Placed[row];
            routes[static_cast<std::size_t>(placed.Number - 1)] = placed.After;
        }
    }
    return routes;
}

}  // namespace voskar
