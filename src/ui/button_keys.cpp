#include "ui/button_keys.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace kvilon {

namespace {

// Draws a frame inside the focused push button, whatever moved the focus there (the
// platform styles frame it only after Tab, and not after a field's Enter or a click).
class FocusFrameStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus)) return;
        painter->save();
        QPen pen(option->palette.color(QPalette::Highlight));
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
        painter->restore();
    }
};

// Enter or Return on a focused, enabled push button clicks it; without this a button that
// is not the dialog's default takes Enter for nothing.
class EnterPressesButton : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || key->isAutoRepeat())
            return false;
        button->click();
        return true;
    }
};

}  // namespace

void InstallButtonKeys() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->property("kvilonButtonKeys").toBool()) return;
    app->setProperty("kvilonButtonKeys", true);
    app->installEventFilter(new EnterPressesButton(app));
    QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace kvilon
