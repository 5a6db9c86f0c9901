#pragma once

class QWidget;

namespace platform::ui {

// Positions and sizes in twips, the unit of the designed windows: 15 twips are one pixel.
inline constexpr int twipsPerPixel = 15;

// The nearest whole pixel.
int toPixels(double twips);

// A control's place in twips. The twips given are kept with the control, so that a place set by
// arithmetic in twips reads back as set while the control keeps the pixels it was given; a control
// that was moved or sized otherwise reads as its pixels.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

TwipsRect twipsGeometry(const QWidget& widget);
void setTwipsGeometry(QWidget& widget, const TwipsRect& place);
void setTwipsLeft(QWidget& widget, double left);
void setTwipsTop(QWidget& widget, double top);
void setTwipsWidth(QWidget& widget, double width);
void setTwipsHeight(QWidget& widget, double height);

} // namespace platform::ui
