#pragma once
// Draws the diagram of a scheme: the faults and the legend above the tree. Needs a
// QGuiApplication (the offscreen platform will do) for its fonts.

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

#include "diagram/network_diagram.hpp"
#include "support/safe_file.hpp"

namespace kvilon {

// The painters' font, the same in the window, the files and the reports.
QFont PaintFont(bool bold = false);

// The sizes and text widths of the painter's fonts, for BuildDiagram.
DiagramMetrics PaintMetrics();

// The whole picture: margins, fault lines, legend and tree.
QSizeF DiagramPictureSize(const Diagram& diagram);
// Where the tree's own coordinates (the items' boxes) start in the picture.
QPointF DiagramTreeOrigin(const Diagram& diagram);
// Only what may fall in `exposed` (picture coordinates; empty: the whole picture).
void PaintDiagram(QPainter& painter, const Diagram& diagram, const QRectF& exposed = {});

// A picture painted into the bytes of a file (empty when it cannot be made): a PNG on white,
// an SVG whose view box is `size`.
QByteArray PaintedPng(QSize size, const std::function<void(QPainter&)>& paint);
QByteArray PaintedSvg(QSizeF size, const QString& title,
                      const std::function<void(QPainter&)>& paint);
// A picture file: made in memory, then written safely as every file is (no bytes: the
// picture could not be made).
WriteResult WritePictureFile(const QString& path, const QByteArray& bytes);
WriteResult WriteDiagramSvg(const Diagram& diagram, const QString& path, const QString& title);
// The PNG painted at `scale` (FitPictureFile says which).
WriteResult WriteDiagramPng(const Diagram& diagram, const QString& path, double scale = 1);

}  // namespace kvilon
