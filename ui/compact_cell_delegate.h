#pragma once

// Paints the overview grid's cells with narrower margins than the style's own. Nineteen columns
// of short codes share a 768-pixel window; the style's margins alone would take a tenth of it.

#include <QStyledItemDelegate>

namespace voskar {

class CompactCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int CellMargin = 2;  // pixels left and right of the text

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The width a column needs to show text unclipped, its grid line included.
    static int ColumnWidthFor(const QFontMetrics& metrics, const QString& text);
};

}  // namespace voskar
