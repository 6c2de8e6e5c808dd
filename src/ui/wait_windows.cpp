#include "ui/wait_windows.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "ui/animated_picture.hpp"
#include "ui/window_placement.hpp"

namespace kvilon {

namespace {

constexpr Qt::WindowFlags kFloatingFlags =
    Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// While its window is shown, Escape anywhere in the program cancels the long work.
class EscapeCancels : public QObject {
  public:
    EscapeCancels(QWidget* window, std::function<void()> cancel)
        : QObject(window), window_(window), cancel_(std::move(cancel)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) qApp->installEventFilter(this);
        if (watched == window_ && event->type() == QEvent::Hide) qApp->removeEventFilter(this);
        if (window_->isVisible() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancel_();
            return true;
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> cancel_;
};

void LetEventsRun() {
    QCoreApplication::processEvents();
}

void ShowOnTop(QWidget* window) {
    CentreOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

WaitWindow::WaitWindow(QWidget* parent) : QFrame(parent, kFloatingFlags) {
    new EscapeCancels(this, [this] { model_.Cancel(); });
    setObjectName("WaitWindow");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(kWaitWidth, kWaitHeight);
    auto* picture = new AnimatedPicture({QStringLiteral(":/pictures/hourglass.svg")}, 0, this);
    picture->setObjectName("Picture");
    picture->setGeometry(14, 13, 40, 40);
    text_ = new QLabel(QString::fromUtf8(model_.text()), this);
    text_->setObjectName("Text");
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setGeometry(60, 8, kWaitWidth - 68, kWaitHeight - 16);
}

bool WaitWindow::Run(int mode, const QString& text) {
    switch (WaitCallOf(mode)) {
        case WaitCall::Show:
            model_.Show(text.toStdString());
            text_->setText(text);
            ShowOnTop(this);
            LetEventsRun();
            repaint();
            return true;
        case WaitCall::Step: {
            LetEventsRun();
            const bool goOn = model_.Step(text.toStdString());
            text_->setText(text);
            return goOn;
        }
        case WaitCall::Hide:
            LetEventsRun();
            model_.Hide();
            hide();
            return true;
        case WaitCall::Nothing:
            break;
    }
    return true;
}

ProgressWindow::ProgressWindow(QWidget* parent) : QFrame(parent, kFloatingFlags) {
    new EscapeCancels(this, [this] { model_.Cancel(); });
    setObjectName("ProgressWindow");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFixedSize(kProgressWidth, kProgressHeight);

    animation_ = new AnimatedPicture(PictureFrames("fan", 4), 120, this);
    animation_->setObjectName("Animation");
    animation_->setGeometry(kAnimationLeft, kAnimationTop, kAnimationWidth, kAnimationHeight);
    text_ = new QLabel(this);
    text_->setObjectName("Text");
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    line_ = new QFrame(this);
    line_->setObjectName("Line");
    line_->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("Gauge");
    gauge_->setAlignment(Qt::AlignCenter);
    gauge_->setStyleSheet(
        "QProgressBar { border: 1px solid #7a8590; background: white; color: black; }"
        "QProgressBar::chunk { background: #1c4fc4; }");
    cancel_ = new QPushButton(QString::fromUtf8(kProgressCancelCaption), this);
    cancel_->setObjectName("CancelButton");
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.Cancel(); });
    ApplyLayout();
}

void ProgressWindow::ApplyLayout() {
    const ProgressLayout& layout = model_.layout();
    animation_->setVisible(layout.animation);
    if (layout.animation)
        animation_->Start();
    else
        animation_->Stop(ProgressWindowModel::kStoppedFrame);
    text_->setGeometry(layout.textLeft, layout.textTop, layout.textWidth, 20);
    line_->setGeometry(layout.lineLeft, layout.lineTop, layout.lineWidth, 2);
    gauge_->setGeometry(layout.gaugeLeft, layout.gaugeTop, layout.gaugeWidth, layout.gaugeHeight);
    gauge_->setVisible(layout.gauge);
    const int buttonWidth = std::max(cancel_->sizeHint().width(), 150);
    cancel_->setGeometry(layout.textLeft + (layout.textWidth - buttonWidth) / 2, kCancelTop,
                         buttonWidth, kCancelHeight);
    cancel_->setVisible(model_.cancelShown());
}

bool ProgressWindow::Run(int mode, int position, int maximum, const QString& text,
                         bool showCancel) {
    switch (ProgressCallOf(mode)) {
        case WaitCall::Show:
            model_.Show(mode, maximum, text.toStdString(), showCancel);
            text_->setText(text);
            gauge_->setRange(0, model_.maximum());
            gauge_->setValue(model_.position());
            ApplyLayout();
            ShowOnTop(this);
            LetEventsRun();
            repaint();
            return true;
        case WaitCall::Step: {
            LetEventsRun();
            const bool goOn = model_.Step(position);
            gauge_->setValue(model_.position());
            return goOn;
        }
        case WaitCall::Hide:
            LetEventsRun();
            model_.Hide();
            animation_->Stop(ProgressWindowModel::kStoppedFrame);
            hide();
            return true;
        case WaitCall::Nothing:
            break;
    }
    return true;
}

}  // namespace kvilon
