#include "ui/window_placement.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace kvilon {

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace kvilon
