#pragma once
// The wait and progress windows: small frameless windows on top that a long loop shows,
// steps and hides. Escape (anywhere in the program while one is shown) and the cancel
// button set the cancel flag that the next step reports.

#include <QFrame>
#include <string>

#include "support/wait_windows.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kvilon {

class AnimatedPicture;

class WaitWindow : public QFrame {
    Q_OBJECT
  public:
    explicit WaitWindow(QWidget* parent = nullptr);
    // mode above 0 shows, 0 steps (false once cancelled), below 0 hides.
    bool Run(int mode, const QString& text);
    const WaitWindowModel& model() const { return model_; }

  private:
    WaitWindowModel model_;
    QLabel* text_;
};

class ProgressWindow : public QFrame {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    // Modes 1, 2, 3 show, 0 steps to the position (false once cancelled), below 0 hides.
    bool Run(int mode, int position, int maximum, const QString& text, bool showCancel);
    const ProgressWindowModel& model() const { return model_; }

  private:
    void ApplyLayout();

    ProgressWindowModel model_;
    AnimatedPicture* animation_;
    QLabel* text_;
    QFrame* line_;
    QProgressBar* gauge_;
    QPushButton* cancel_;
};

}  // namespace kvilon
