#include "ui/tab_page.hpp"

#include <QAction>
#include <QPushButton>

namespace kvilon {

QPushButton* TabButton(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QAction* TabKeys(QWidget* page, const QList<QKeySequence>& keys, std::function<void()> command) {
    auto* a = new QAction(page);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);  // only a page that shows is active
    QObject::connect(a, &QAction::triggered, page, [command = std::move(command)] { command(); });
    page->addAction(a);
    return a;
}

void ListKeys(QWidget* page, std::function<void()> add, std::function<void()> change,
              std::function<void()> remove) {
    TabKeys(page, {Qt::Key_Insert, Qt::Key_F7}, std::move(add));
    TabKeys(page, {Qt::Key_F4, Qt::Key_Return, Qt::Key_Enter}, std::move(change));
    TabKeys(page, {Qt::Key_Delete, Qt::Key_F8}, std::move(remove));
}

}  // namespace kvilon
