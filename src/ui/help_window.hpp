#pragma once
// The help window: Russian pages of the program's topics (kHelpTopics), one window reused
// for every call.

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace kvilon {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void ShowTopic(const QString& topic);
    QTextBrowser* browser() const { return browser_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QTextBrowser* browser_;
};

// Shows the topic (the contents page for an empty or unknown one) and returns the window.
HelpWindow* ShowHelpTopic(QWidget* parent, const QString& topic);

}  // namespace kvilon
