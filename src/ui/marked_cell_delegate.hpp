#pragma once
// The cells of a grid that carry a colour mark (the yellow and red heads) keep it in the
// selected row: they are drawn as unselected, inside a frame of the selection's colour.

#include <QStyledItemDelegate>

namespace kvilon {

class MarkedCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace kvilon
