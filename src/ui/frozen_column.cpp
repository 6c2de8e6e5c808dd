#include "ui/frozen_column.hpp"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace kvilon {

FrozenColumnView::FrozenColumnView(QTableView* grid) : QTableView(grid), grid_(grid) {
    setObjectName("frozenColumn");
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    setFocusPolicy(Qt::NoFocus);
    setSelectionBehavior(grid->selectionBehavior());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFont(grid->horizontalHeader()->font());
    horizontalHeader()->setDefaultAlignment(grid->horizontalHeader()->defaultAlignment());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet("QTableView { border: none; background-color: #e0ffff; }");
    viewport()->stackUnder(grid->viewport());
    raise();
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Sync(); });
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    connect(this, &QTableView::doubleClicked, grid, &QTableView::doubleClicked);
    grid->installEventFilter(this);
    Sync();
    show();
}

void FrozenColumnView::Sync() {
    for (int c = 0; c < model()->columnCount(); ++c) setColumnHidden(c, c != 0);
    setColumnWidth(0, grid_->columnWidth(0));
    verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setFixedHeight(grid_->horizontalHeader()->height());
    const int x = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    setGeometry(grid_->frameWidth() + x, grid_->frameWidth(), grid_->columnWidth(0),
                grid_->viewport()->height() + grid_->horizontalHeader()->height());
}

bool FrozenColumnView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Sync();
    return QTableView::eventFilter(watched, event);
}

}  // namespace kvilon
