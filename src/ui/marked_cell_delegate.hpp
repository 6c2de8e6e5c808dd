#pragma once
// The cells of a grid that carry a colour mark (the yellow and red heads, the green or red
// word of sufficiency) keep it in the selected row: they are drawn as unselected, inside a
// frame of the selection's colour.

#include <QStyledItemDelegate>

namespace kvilon {

// True for a cell whose text colour is its mark (a background mark is seen by itself).
inline constexpr int kColouredTextRole = Qt::UserRole + 1;

class MarkedCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace kvilon
