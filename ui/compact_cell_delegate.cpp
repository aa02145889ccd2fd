// Paints the overview grid's cells with narrow margins and measures the width a column needs.

#include "compact_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace voskar {

namespace {

constexpr int GridLineWidth = 1;
// Advances are fractional and round down; eliding measures exactly.
constexpr int RoundingSlack = 1;

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return (option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

}  // namespace

void CompactCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString text = item.text;

    // The style draws the background, the selection and the focus; the text comes on top.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect textRect = item.rect.adjusted(CellMargin, 0, -CellMargin, 0);
    const QPalette::ColorRole role = (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(ColorGroupOf(item), role));
    painter->drawText(textRect, static_cast<int>(item.displayAlignment),
                      item.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QSize CompactCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    return {ColumnWidthFor(item.fontMetrics, item.text), item.fontMetrics.height()};
}

int CompactCellDelegate::ColumnWidthFor(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text) + 2 * CellMargin + GridLineWidth + RoundingSlack;
}

}  // namespace voskar
