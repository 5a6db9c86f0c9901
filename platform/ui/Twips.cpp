/*
 * Converts between twips and pixels and keeps the exact twips in a dynamic property of the widget.
 * setTwipsGeometry writes property and pixels together; twipsGeometry compares the two to decide
 * which to trust. The single-side setters read the whole place, change one value and write it
 * back.
 */
#include "platform/ui/Twips.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace platform::ui {

namespace {

constexpr const char* twipsProperty = "platformTwipsGeometry";

QRect pixelsOf(const TwipsRect& place)
{
    // Position and size are rounded separately: left 8 and width 8 give 1 pixel each, so the right
    // edge is at pixel 2, though 16 twips alone round to 1.
    return {toPixels(place.left), toPixels(place.top), toPixels(place.width), toPixels(place.height)};
}

} // namespace

int toPixels(double twips)
{
    // Halves round away from zero: 22 twips give 1 pixel, 23 give 2, and -7.5 gives -1.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

TwipsRect twipsGeometry(const QWidget& widget)
{
    const QRect pixels = widget.geometry();
    // The fallback is whole pixels. A left of 100 twips is put at pixel 7 and reads back as 100;
    // once the widget is moved to pixel 9 it reads as 135.
    TwipsRect place{static_cast<double>(pixels.x()) * twipsPerPixel, static_cast<double>(pixels.y()) * twipsPerPixel,
                    static_cast<double>(pixels.width()) * twipsPerPixel,
                    static_cast<double>(pixels.height()) * twipsPerPixel};
    const QVariant kept = widget.property(twipsProperty);
    if (kept.isValid()) {
        const QRectF twips = kept.toRectF();
        // Each side reads as kept while its pixels are still those it was given.
        if (toPixels(twips.x()) == pixels.x()) {
            place.left = twips.x();
        }
        if (toPixels(twips.y()) == pixels.y()) {
            place.top = twips.y();
        }
        if (toPixels(twips.width()) == pixels.width()) {
            place.width = twips.width();
        }
        if (toPixels(twips.height()) == pixels.height()) {
            place.height = twips.height();
        }
    }
    return place;
}

void setTwipsGeometry(QWidget& widget, const TwipsRect& place)
{
    // Stored before the geometry changes, so that move and resize handlers run by setGeometry
    // already read the new twips.
    widget.setProperty(twipsProperty, QRectF(place.left, place.top, place.width, place.height));
    widget.setGeometry(pixelsOf(place));
}

void setTwipsLeft(QWidget& widget, double left)
{
    TwipsRect place = twipsGeometry(widget);
    place.left = left;
    setTwipsGeometry(widget, place);
}

void setTwipsTop(QWidget& widget, double top)
{
    TwipsRect place = twipsGeometry(widget);
    place.top = top;
    setTwipsGeometry(widget, place);
}

void setTwipsWidth(QWidget& widget, double width)
{
    TwipsRect place = twipsGeometry(widget);
    place.width = width;
    setTwipsGeometry(widget, place);
}

void setTwipsHeight(QWidget& widget, double height)
{
    TwipsRect place = twipsGeometry(widget);
    place.height = height;
    setTwipsGeometry(widget, place);
}

} // namespace platform::ui
