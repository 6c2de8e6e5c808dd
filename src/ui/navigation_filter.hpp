#pragma once
// Enter, Down and Up move the focus between a dialog's fields (NavigateFields and
// NavigateTabOrder): installed on each field as an event filter.

#include <QObject>
#include <QStringList>
#include <QWidget>

namespace kvilon {

class NavigationFilter : public QObject {
  public:
    // With names: those fields in that order; without: the window's focus chain.
    NavigationFilter(QWidget* window, QStringList names = {});
    // Installs the filter on every named field (or every focusable child).
    void Install();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QWidget*> Fields() const;

    QWidget* window_;
    QStringList names_;
};

}  // namespace kvilon
