#include "ui/marked_cell_delegate.hpp"

#include <QPainter>

namespace kvilon {

void MarkedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const bool marked = index.data(Qt::BackgroundRole).canConvert<QBrush>() ||
                        index.data(kColouredTextRole).toBool();
    if (!(option.state & QStyle::State_Selected) || !marked)
        return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem unselected(option);
    unselected.state &= ~QStyle::State_Selected;
    // The view has filled the selected row already; a cell without a background of its own
    // needs the plain one back.
    painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    QStyledItemDelegate::paint(painter, unselected, index);
    painter->save();
    QPen frame(option.palette.color(QPalette::Active, QPalette::Highlight), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

}  // namespace kvilon
