#include "ui/navigation_filter.hpp"

#include <QKeyEvent>

#include "support/navigation.hpp"

namespace kvilon {

NavigationFilter::NavigationFilter(QWidget* window, QStringList names)
    : QObject(window), window_(window), names_(std::move(names)) {}

QList<QWidget*> NavigationFilter::Fields() const {
    QList<QWidget*> fields;
    if (!names_.isEmpty()) {
        for (const auto& n : names_)
            if (auto* w = window_->findChild<QWidget*>(n)) fields << w;
        return fields;
    }
    // The focus chain is the tab order.
    QWidget* first = window_->nextInFocusChain();
    for (QWidget* w = first; w && w != window_; w = w->nextInFocusChain()) {
        if (fields.contains(w)) break;
        // Inner parts of compound widgets (a spin box's line edit) are named "qt_...".
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith("qt_") && (w->focusPolicy() & Qt::TabFocus) &&
            window_->isAncestorOf(w))
            fields << w;
    }
    return fields;
}

void NavigationFilter::Install() {
    for (QWidget* w : Fields()) w->installEventFilter(this);
}

bool NavigationFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    NavKey k = NavKey::Other;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) k = NavKey::Enter;
    if (key->key() == Qt::Key_Down) k = NavKey::Down;
    if (key->key() == Qt::Key_Up) k = NavKey::Up;
    if (k == NavKey::Other) return false;
    // Buttons take Enter as a press.
    if (k == NavKey::Enter && watched->inherits("QAbstractButton") &&
        !watched->inherits("QCheckBox") && !watched->inherits("QRadioButton"))
        return false;
    const QList<QWidget*> fields = Fields();
    std::vector<NavField> nav;
    for (QWidget* w : fields)
        nav.push_back({w->objectName().toStdString(), w->isVisibleTo(window_) && w->isEnabled()});
    auto target = NavigateTarget(k, nav, watched->objectName().toStdString());
    if (!target) return false;
    fields[static_cast<int>(*target)]->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace kvilon
