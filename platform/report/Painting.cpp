/*
 * Draws laid-out pages with a QPainter whose unit is the twip. paintDocument sets up that unit on
 * a paged device and calls paintPage for each page, which draws the controls in the order they
 * were placed. Since fonts, pen and check boxes are all sized in twips, the scale of the painter
 * alone fits them to a device.
 */
#include "platform/report/Painting.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace platform::report {

QFont mapFont(const ReportFont& font)
{
    QFont mapped;
    if (font.family == "Courier New") {
        mapped.setFamily(QStringLiteral("Liberation Mono"));
        mapped.setStyleHint(QFont::TypeWriter);
    } else if (font.family == "Arial") {
        mapped.setFamily(QStringLiteral("Liberation Sans"));
        mapped.setStyleHint(QFont::SansSerif);
    } else if (font.family == "MS Sans Serif") {
        mapped.setFamily(QStringLiteral("Sans Serif"));
        mapped.setStyleHint(QFont::SansSerif);
    } else {
        mapped.setFamily(QString::fromStdString(font.family));
    }
    // A pixel here is one painter unit, so 8 points become 160; a size in points would be
    // converted with the device's resolution on top of the painter's scale. Qt takes only sizes
    // above zero, hence the lower bound of 1.
    mapped.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * twipsPerPoint))));
    mapped.setBold(font.bold);
    return mapped;
}

namespace {

// The largest side of the box and the space between box and caption, in twips.
constexpr double checkBoxSide = 150;
constexpr double captionGap = 60;

void paintText(QPainter& painter, const PlacedControl& control, double left, double width)
{
    painter.setFont(mapFont(control.font));
    double top = control.top;
    for (const std::string& line : control.lines) {
        // The width can come in negative when a check box is narrower than its box and gap.
        const QRectF box(left, top, std::max(0.0, width), control.height);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(line));
        top += control.height;
    }
}

void paintCheckBox(QPainter& painter, const PlacedControl& control)
{
    // A low control shrinks its box; in a higher one the box is centred, so a height of 240 puts a
    // box of 150 at 45 below the top.
    const double side = std::min(checkBoxSide, control.height);
    const QRectF box(control.left, control.top + (control.height - side) / 2, side, side);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    if (control.checked) {
        const double inset = side / 5;
        QPolygonF tick;
        // For a side of 150 the tick runs from (30, 75) down to (63, 120) and up to (120, 30)
        // within the box.
        tick << QPointF(box.left() + inset, box.center().y())
             << QPointF(box.left() + side * 0.42, box.bottom() - inset)
             << QPointF(box.right() - inset, box.top() + inset);
        painter.drawPolyline(tick);
    }
    if (control.showCaption) {
        paintText(painter, control, box.right() + captionGap, control.width - side - captionGap);
    }
}

} // namespace

void paintPage(QPainter& painter, const Page& page)
{
    painter.save();
    QPen pen(Qt::black);
    // In twips, so three quarters of a point at any resolution.
    pen.setWidthF(15);
    painter.setPen(pen);
    for (const PlacedControl& control : page.controls) {
        switch (control.kind) {
        case ControlKind::Label:
        case ControlKind::TextBox:
            paintText(painter, control, control.left, control.width);
            break;
        case ControlKind::CheckBox:
            paintCheckBox(painter, control);
            break;
        case ControlKind::Line:
            painter.drawLine(QPointF(control.left, control.top),
                             QPointF(control.left + control.width, control.top + control.height));
            break;
        }
    }
    painter.restore();
}

bool paintDocument(QPagedPaintDevice& device, int resolution, const Document& document)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // At 1200 dots per inch a twip is 1200 / 1440, about 0.83 dots.
    const double scale = resolution / twipsPerInch;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        // The device starts with its first page open, so asking for one before index 0 would print
        // a blank sheet.
        if (index > 0 && !device.newPage()) {
            painter.end();
            return false;
        }
        // Saved and restored around each page so that the scales do not multiply from page to
        // page.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, document.pages[index]);
        painter.restore();
    }
    return painter.end();
}

} // namespace platform::report
