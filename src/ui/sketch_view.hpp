#pragma once
// The sketch of a kind: the drawing "Image" + picture code from the sketch store.

#include <QWidget>
#include <string>

class QSvgRenderer;

namespace kvilon {

class SketchView : public QWidget {
    Q_OBJECT
  public:
    explicit SketchView(QWidget* parent = nullptr);
    // Empty picture code: nothing is shown.
    void SetPicture(const std::string& picture);
    const std::string& Picture() const { return picture_; }
    QSize sizeHint() const override { return {105, 105}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string picture_;
    QSvgRenderer* renderer_;
};

}  // namespace kvilon
