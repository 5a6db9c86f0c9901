/*
 * Cuts cells out of a stored pixmap on request; row and column counts below 1 are raised to 1, so
 * the divisions never meet zero.
 */
#include "platform/ui/PictureClip.h"

#include <algorithm>

namespace platform::ui {

PictureClip::PictureClip(const QPixmap& picture, int rows, int columns, QObject* parent)
    : QObject(parent), picture_(picture), rows_(std::max(rows, 1)), columns_(std::max(columns, 1))
{
}

QPixmap PictureClip::GraphicCell(int index) const
{
    if (index < 0 || index >= cellCount() || picture_.isNull()) {
        return {};
    }
    // Leftover pixels are dropped: a width of 100 in 3 columns gives cells of 33. Index 4 is then
    // column 1, row 1, starting at x = 33.
    const int width = picture_.width() / columns_;
    const int height = picture_.height() / rows_;
    return picture_.copy((index % columns_) * width, (index / columns_) * height, width, height);
}

} // namespace platform::ui
