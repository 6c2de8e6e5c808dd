#pragma once
// The splash shown while the program starts, and the About box.

#include <QDialog>
#include <QWidget>
#include <memory>

namespace kvilon {

class AnimatedPicture;

// Frameless 436 x 340 picture with the program's name and version.
class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Shows the splash centred and paints it at once; destroy it to hide it.
std::unique_ptr<SplashWindow> ShowSplash();
// Waits while still letting window events run (the start-up pause after the splash).
void WaitProcessingEvents(int milliseconds);

// "О программе": closes itself on a click anywhere, on any key and when it loses the focus.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    AnimatedPicture* picture_;
    bool wasActive_ = false;
};

// Creates the About box, shows it (not modal) and returns it; it deletes itself on close.
AboutBox* ShowAboutBox(QWidget* parent);

}  // namespace kvilon
