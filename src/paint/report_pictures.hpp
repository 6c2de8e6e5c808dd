#pragma once
// The pictures the full report ends with: the network diagram and the pressure profile of
// the main line, as the calculated tables give them. Needs a QGuiApplication.

#include <vector>

#include "reports/documents.hpp"

namespace kvilon {

std::vector<ReportPicture> PaintReportPictures(const Workspace& ws);

}  // namespace kvilon
