#include "ui/animated_picture.hpp"

#include <QPainter>
#include <QSvgRenderer>

namespace kvilon {

AnimatedPicture::AnimatedPicture(const QStringList& frames, int interval, QWidget* parent)
    : QWidget(parent) {
    for (const QString& path : frames) renderers_.push_back(std::make_unique<QSvgRenderer>(path));
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % frameCount();
        update();
    });
}

AnimatedPicture::~AnimatedPicture() = default;

void AnimatedPicture::Start() {
    if (frameCount() > 1) timer_.start();
}

void AnimatedPicture::Stop(int frame) {
    timer_.stop();
    if (frameCount() > 0) frame_ = std::clamp(frame, 0, frameCount() - 1);
    update();
}

QSize AnimatedPicture::sizeHint() const {
    return renderers_.empty() ? QSize() : renderers_.front()->defaultSize();
}

void AnimatedPicture::paintEvent(QPaintEvent*) {
    if (renderers_.empty()) return;
    QPainter painter(this);
    renderers_[frame_]->render(&painter, QRectF(rect()));
}

QStringList PictureFrames(const QString& base, int count) {
    QStringList frames;
    for (int i = 0; i < count; ++i)
        frames << QStringLiteral(":/pictures/%1_%2.svg").arg(base).arg(i);
    return frames;
}

AnimatedPicture* NewMessageBoxPicture(Picture picture, QWidget* parent) {
    const int code = static_cast<int>(picture);
    if (code >= 0 && code <= 10)
        return new AnimatedPicture(
            {QStringLiteral(":/pictures/still_%1.svg").arg(code, 2, 10, QLatin1Char('0'))}, 0,
            parent);
    if (picture == Picture::Information)
        return new AnimatedPicture(PictureFrames("note", 4), 180, parent);
    if (picture == Picture::Stop)
        return new AnimatedPicture(PictureFrames("badge", 4), 160, parent);
    return nullptr;
}

}  // namespace kvilon
