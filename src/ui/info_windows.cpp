#include "ui/info_windows.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>

#include "support/program_info.hpp"
#include "support/system_facts.hpp"
#include "ui/animated_picture.hpp"
#include "ui/window_placement.hpp"

namespace kvilon {

namespace {

// Text drawn twice: a dark copy one step down-right, then the text itself.
void DrawShadowedText(QPainter& painter, const QRect& box, int flags, const QString& text,
                      const QColor& color, int offset) {
    painter.setPen(QColor(0, 0, 0, 150));
    painter.drawText(box.translated(offset, offset), flags, text);
    painter.setPen(color);
    painter.drawText(box, flags, text);
}

QLabel* NewLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void AddShadow(QWidget* widget) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(120, 120, 120));
    widget->setGraphicsEffect(shadow);
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("Splash");
    setFixedSize(436, 340);
    CentreOnScreen(this);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QStringLiteral(":/pictures/splash.svg")).render(&painter, QRectF(rect()));

    QFont title = font();
    title.setPointSize(40);
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 112);
    painter.setFont(title);
    DrawShadowedText(painter, QRect(0, 30, width(), 64), Qt::AlignCenter,
                     QString::fromUtf8(kProgramTitle), Qt::white, 3);

    QFont subtitle = font();
    subtitle.setPointSize(12);
    painter.setFont(subtitle);
    DrawShadowedText(painter, QRect(0, 94, width(), 26), Qt::AlignCenter,
                     QString::fromUtf8(kSplashSubtitle), QColor(0xd8, 0xef, 0xff), 1);

    QFont version = font();
    version.setPointSize(13);
    version.setBold(true);
    version.setItalic(true);
    painter.setFont(version);
    DrawShadowedText(painter, QRect(0, 300, width() - 20, 30), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromUtf8(kSplashVersion), QColor(0xff, 0xe0, 0x8a), 2);
}

std::unique_ptr<SplashWindow> ShowSplash() {
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    return splash;
}

void WaitProcessingEvents(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        const int left = milliseconds - static_cast<int>(clock.elapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(left, 1));
    }
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("AboutBox");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    setFixedSize(474, 309);
    setFocusPolicy(Qt::StrongFocus);

    picture_ = new AnimatedPicture(PictureFrames("about", 4), 220, this);
    picture_->setObjectName("Picture");
    picture_->setGeometry(12, 12, 176, 220);

    constexpr int kLeft = 196, kWidth = 270;
    const QColor blue(0x10, 0x30, 0xb0);
    QLabel* heading = NewLabel(QString::fromUtf8(kProgramTitle), "Heading", this);
    QFont headingFont = font();
    headingFont.setPointSize(22);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("color: %1").arg(blue.name()));
    heading->setGeometry(kLeft, 14, kWidth, 40);
    AddShadow(heading);
    QLabel* version = NewLabel(QString::fromUtf8(kAboutVersion), "Version", this);
    QFont versionFont = font();
    versionFont.setPointSize(12);
    versionFont.setBold(true);
    version->setFont(versionFont);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(heading->styleSheet());
    version->setGeometry(kLeft, 56, kWidth, 24);
    AddShadow(version);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(kLeft, 90, kWidth, 2);

    const AboutFacts facts = GatherAboutFacts();
    QFont factsFont = font();
    factsFont.setPointSize(8);  // a memory line fits the column on one line
    QLabel* system = NewLabel(QString::fromStdString(facts.systemLine), "SystemLine", this);
    system->setFont(factsFont);
    system->setWordWrap(true);
    system->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    system->setGeometry(kLeft, 100, kWidth, 72);
    QLabel* memory1 = NewLabel(QString::fromStdString(facts.memoryLine1), "MemoryLine1", this);
    memory1->setFont(factsFont);
    memory1->setWordWrap(true);
    memory1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    memory1->setGeometry(kLeft, 184, kWidth, 30);
    QLabel* memory2 = NewLabel(QString::fromStdString(facts.memoryLine2), "MemoryLine2", this);
    memory2->setFont(factsFont);
    memory2->setWordWrap(true);
    memory2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    memory2->setGeometry(kLeft, 214, kWidth, 30);

    auto* ok = new QPushButton(QString::fromUtf8(kAboutButton), this);
    ok->setObjectName("OkButton");
    ok->setFocusPolicy(Qt::NoFocus);  // every key goes to the box itself
    ok->setGeometry(kLeft + (kWidth - 84) / 2, 264, 84, 28);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    CentreOnScreen(this);
    picture_->Start();
}

void AboutBox::keyPressEvent(QKeyEvent*) {
    close();
}

void AboutBox::mousePressEvent(QMouseEvent*) {
    close();
}

void AboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            wasActive_ = true;
        else if (wasActive_)
            QTimer::singleShot(0, this, [this] { close(); });
    }
    QDialog::changeEvent(event);
}

AboutBox* ShowAboutBox(QWidget* parent) {
    auto* box = new AboutBox(parent);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace kvilon
