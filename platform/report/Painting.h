#pragma once

#include "platform/report/Document.h"

#include <QFont>

class QPainter;
class QPagedPaintDevice;

namespace platform::report {

// The font a design's font prints in. The classic Windows faces map to metric-compatible ones
// ("Courier New" to Liberation Mono, "Arial" to Liberation Sans), so fixed columns line up as
// designed; "MS Sans Serif" maps to the default sans-serif face. The size is in twips, for a
// painter whose unit is the twip.
QFont mapFont(const ReportFont& font);

// The one painting of a page, for the screen, the printer and PDF: the painter's unit must be
// the twip, its origin the paper's top left corner.
void paintPage(QPainter& painter, const Page& page);

// Paints every page onto a paged device (printer, PDF writer) whose resolution is given in dots
// per inch, a new device page per report page. False when painting could not start.
bool paintDocument(QPagedPaintDevice& device, int resolution, const Document& document);

} // namespace platform::report
