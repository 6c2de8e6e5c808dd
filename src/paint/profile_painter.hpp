#pragma once
// Draws the pressure profile: the head along the path above, each section's friction and
// local losses as stacked bars below, on one length axis.

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include "diagram/pressure_profile.hpp"
#include "paint/chart_picture.hpp"

namespace kvilon {

void PaintProfile(QPainter& painter, const PressureProfile& profile, const QRectF& area);
// The picture as PNG bytes (empty when it cannot be made).
QByteArray ProfilePng(const PressureProfile& profile, QSize size = ChartPictureSize());
WriteResult WriteProfileImage(const PressureProfile& profile, const QString& path);

}  // namespace kvilon
