#include "ui/help_window.hpp"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "support/help_topics.hpp"
#include "support/program_info.hpp"

namespace kvilon {

namespace {

QUrl TopicUrl(const QString& topic) {
    return QUrl(QStringLiteral("qrc:/help/") +
                QString::fromStdString(HelpTopicPage(topic.toStdString())));
}

QPushButton* NewButton(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle(QString::fromUtf8(kHelpCaption));
    resize(680, 600);

    QPushButton* back = NewButton(kHelpBack, "BackButton", this);
    QPushButton* forward = NewButton(kHelpForward, "ForwardButton", this);
    QPushButton* contents = NewButton(kHelpContents, "ContentsButton", this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("Browser");
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(QString()); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
}

void HelpWindow::ShowTopic(const QString& topic) {
    browser_->setSource(TopicUrl(topic));
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

namespace {

// A modal dialog blocks every window but its own: the help shown from it becomes its window
// for as long as it is open, so that it can be scrolled and closed with Escape, and goes back
// to `home` when the dialog is done.
void KeepUsableBeside(HelpWindow* window, QWidget* home) {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal != window ? modal : home;
    if (window->parentWidget() == owner) return;
    const QRect geometry = window->geometry();
    window->setParent(owner, Qt::Window);
    window->setGeometry(geometry);
    auto* dialog = qobject_cast<QDialog*>(owner);
    if (!dialog) return;  // goes with that window; the next call makes another
    const QPointer<HelpWindow> guarded(window);
    const QPointer<QWidget> homeGuarded(home);
    QObject::connect(dialog, &QDialog::finished, window, [guarded, homeGuarded, dialog] {
        if (!guarded || !homeGuarded || guarded->parentWidget() != dialog) return;
        const bool shown = guarded->isVisible();
        const QRect where = guarded->geometry();
        guarded->setParent(homeGuarded, Qt::Window);
        guarded->setGeometry(where);
        // A box over a dialog gives it back to the dialog, still modal.
        if (QWidget* outer = QApplication::activeModalWidget(); outer && outer != dialog)
            KeepUsableBeside(guarded, homeGuarded);
        if (shown) guarded->show();
    });
}

}  // namespace

HelpWindow* ShowHelpTopic(QWidget* parent, const QString& topic) {
    // One window for the whole program; it lives until its parent goes.
    static QPointer<HelpWindow> window;
    if (!window) window = new HelpWindow(parent);
    KeepUsableBeside(window, parent);
    window->ShowTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace kvilon
