#pragma once
// Keeps a grid's first column in place when the grid scrolls sideways: a second view
// over the same model shows that column on top of the grid.

#include <QTableView>

namespace kvilon {

class FrozenColumnView : public QTableView {
    Q_OBJECT
  public:
    explicit FrozenColumnView(QTableView* grid);
    void Sync();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTableView* grid_;
};

}  // namespace kvilon
