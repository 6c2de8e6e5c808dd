#include "ui/sketch_view.hpp"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace kvilon {

SketchView::SketchView(QWidget* parent) : QWidget(parent), renderer_(new QSvgRenderer(this)) {
    setObjectName("sketch");
    setFixedSize(105, 105);
}

void SketchView::SetPicture(const std::string& picture) {
    picture_ = picture;
    const QString path = QString(":/sketches/Image%1.svg").arg(QString::fromStdString(picture));
    if (picture.empty() || !QFile::exists(path))
        renderer_->load(QByteArray());
    else
        renderer_->load(path);
    update();
}

void SketchView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (renderer_->isValid()) renderer_->render(&p, QRectF(rect()));
}

}  // namespace kvilon
