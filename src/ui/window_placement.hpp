#pragma once

#include <QWidget>

namespace kvilon {

// Centres a window of fixed size on the screen it is (or its parent is) on.
void CentreOnScreen(QWidget* window);

}  // namespace kvilon
