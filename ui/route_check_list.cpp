// The list of the route checks' findings.

#include "route_check_list.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace voskar {

namespace {

// Column indexes of the tree, with ColumnCount last so that it equals the number of columns the
// constructor sets.
enum Column { SeverityColumn, RoutesColumn, TextColumn, ColumnCount };

// Stored in column 0 of each item, and valid only until the next ShowFindings replaces findings_.
constexpr int FindingRole = Qt::UserRole;  // the row's index into the findings shown

QString FromUtf8(std::string_view text)
{
    // Built from pointer and length, so the view needs no terminating zero.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Joins the finding's route numbers with commas, e.g. routes 3 and 17 give "3, 17"; a finding with
// no routes gives empty text.
QString RoutesText(const RouteFinding& finding)
{
    QStringList numbers;
    for (int route : finding.Routes) {
        numbers << QString::number(route);
    }
    return numbers.join(QStringLiteral(", "));
}

}  // namespace

RouteCheckList::RouteCheckList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KontrolaCest1"));
    setWindowTitle(QStringLiteral("Kontrola cest"));
    setModal(false);
    // Beside the main window, not minimised or maximised on its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LBsouhrn1 = new QLabel(this);
    LBsouhrn1->setObjectName(QStringLiteral("LBsouhrn1"));

    LVnalezy1 = new QTreeWidget(this);
    LVnalezy1->setObjectName(QStringLiteral("LVnalezy1"));
    LVnalezy1->setAccessibleName(QStringLiteral("Nálezy kontroly cest"));
    LVnalezy1->setColumnCount(ColumnCount);
    LVnalezy1->setHeaderLabels({QStringLiteral("Závažnost"), QStringLiteral("Cesta"), QStringLiteral("Popis")});
    LVnalezy1->setRootIsDecorated(false);
    LVnalezy1->setUniformRowHeights(true);
    LVnalezy1->setSelectionMode(QAbstractItemView::SingleSelection);
    LVnalezy1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVnalezy1->setSortingEnabled(false);  // the order is the routes'
    LVnalezy1->setWordWrap(false);
    LVnalezy1->header()->setStretchLastSection(true);
    LVnalezy1->header()->setSectionResizeMode(SeverityColumn, QHeaderView::ResizeToContents);
    LVnalezy1->header()->setSectionResizeMode(RoutesColumn, QHeaderView::ResizeToContents);
    LVnalezy1->installEventFilter(this);
    // A double-clicked row asks for its first route, the same as Enter does through eventFilter.
    connect(LVnalezy1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { Choose(item); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("BTzavrit1"));
    close->setText(QStringLiteral("Zavřít"));
    close->setAutoDefault(false);  // Enter belongs to the list
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LBsouhrn1);
    layout->addWidget(LVnalezy1, 1);
    layout->addWidget(buttons);
    resize(720, 240);
    // Fills the summary label from an empty list, so the dialog has its text before any check has
    // run.
    ShowFindings({});
}

void RouteCheckList::ShowFindings(const std::vector<RouteFinding>& findings)
{
    // The current finding is copied out of the old findings_ before they are replaced and before
    // clear() deletes the items; either step would lose it.
    std::optional<RouteFinding> current;
    int currentRow = -1;
    if (QTreeWidgetItem* item = LVnalezy1->currentItem()) {
        currentRow = LVnalezy1->indexOfTopLevelItem(item);
        current = findings_[static_cast<std::size_t>(item->data(0, FindingRole).toInt())];
    }
    findings_ = findings;
    LBsouhrn1->setText(QString::fromStdString(FindingSummary(CountFindings(findings_))));

    LVnalezy1->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const RouteFinding& finding = findings_[i];
        auto* item = new QTreeWidgetItem;
        item->setText(SeverityColumn, FromUtf8(SeverityText(finding.Severity)));
        item->setIcon(SeverityColumn, finding.Severity == FindingSeverity::Error ? errorIcon : warningIcon);
        item->setText(RoutesColumn, RoutesText(finding));
        item->setText(TextColumn, QString::fromStdString(finding.Text));
        item->setToolTip(TextColumn, item->text(TextColumn));
        // The index into findings_ that Choose reads back, independent of the row's position.
        item->setData(0, FindingRole, static_cast<int>(i));
        items << item;
    }
    LVnalezy1->addTopLevelItems(items);
    if (items.isEmpty()) {
        return;
    }
    // The old row clamped into the new list, kept when the old finding is gone: e.g. row 5 with
    // three new findings gives row 2, and no current row before gives row 0.
    int row = std::min(std::max(currentRow, 0), static_cast<int>(items.size()) - 1);
    if (current) {
        // A finding equal to the old current one wins over the clamped row; among duplicates the
        // first equal one is taken.
        const auto same = std::find(findings_.begin(), findings_.end(), *current);
        if (same != findings_.end()) {
            row = static_cast<int>(same - findings_.begin());
        }
    }
    LVnalezy1->setCurrentItem(items[row]);
}

void RouteCheckList::Choose(const QTreeWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    const RouteFinding& finding = findings_[static_cast<std::size_t>(item->data(0, FindingRole).toInt())];
    // A finding without routes asks for nothing; otherwise only its first route is sent.
    if (!finding.Routes.empty()) {
        emit routeChosen(finding.Routes.front());
    }
}

bool RouteCheckList::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the list is handled here and returns true, so neither the tree nor the dialog sees
    // it; with no current item the key is still taken and nothing is emitted.
    if (watched == LVnalezy1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose(LVnalezy1->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace voskar
