#pragma once
// A picture drawn from SVG frames; one frame is a still, several run as an animation.

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "support/message.hpp"

class QSvgRenderer;

namespace kvilon {

class AnimatedPicture : public QWidget {
    Q_OBJECT
  public:
    AnimatedPicture(const QStringList& frames, int interval, QWidget* parent = nullptr);
    ~AnimatedPicture() override;

    void Start();
    // Stops and shows the given frame.
    void Stop(int frame = 0);
    bool running() const { return timer_.isActive(); }
    int frame() const { return frame_; }
    int frameCount() const { return static_cast<int>(renderers_.size()); }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<std::unique_ptr<QSvgRenderer>> renderers_;
    QTimer timer_;
    int frame_ = 0;
};

// The pictures of our resources.
QStringList PictureFrames(const QString& base, int count);
// Message box picture; nullptr for Picture::None and values outside the pictures.
AnimatedPicture* NewMessageBoxPicture(Picture picture, QWidget* parent);

}  // namespace kvilon
