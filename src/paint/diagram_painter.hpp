#pragma once
// Draws the diagram of a scheme: the faults and the legend above the tree. Needs a
// QGuiApplication (the offscreen platform will do) for its fonts.

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "diagram/network_diagram.hpp"

namespace kvilon {

// The painters' font, the same in the window, the files and the reports.
QFont PaintFont(bool bold = false);

// The sizes and text widths of the painter's fonts, for BuildDiagram.
DiagramMetrics PaintMetrics();

// The whole picture: margins, fault lines, legend and tree.
QSizeF DiagramPictureSize(const Diagram& diagram);
// Where the tree's own coordinates (the items' boxes) start in the picture.
QPointF DiagramTreeOrigin(const Diagram& diagram);
void PaintDiagram(QPainter& painter, const Diagram& diagram);

// False when the file cannot be written.
bool WriteDiagramSvg(const Diagram& diagram, const QString& path, const QString& title);
// The PNG painted at `scale` (FitPictureFile says which).
bool WriteDiagramPng(const Diagram& diagram, const QString& path, double scale = 1);

}  // namespace kvilon
