#pragma once
// Draws the pressure profile: the head along the path above, each section's friction and
// local losses as stacked bars below, on one length axis.

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include "diagram/pressure_profile.hpp"
#include "support/safe_file.hpp"

namespace kvilon {

// The size a profile is drawn at in files and reports.
QSize ProfilePictureSize();
void PaintProfile(QPainter& painter, const PressureProfile& profile, const QRectF& area);
// The picture as PNG bytes (empty when it cannot be made).
QByteArray ProfilePng(const PressureProfile& profile, QSize size = ProfilePictureSize());
WriteResult WriteProfileImage(const PressureProfile& profile, const QString& path);

}  // namespace kvilon
