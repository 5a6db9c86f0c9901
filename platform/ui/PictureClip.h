#pragma once

#include <QObject>
#include <QPixmap>

namespace platform::ui {

// One picture cut into a grid of equal cells, numbered from 0 left to right and row by row; a
// window keeps it as a child so that other windows find it by name.
class PictureClip : public QObject {
    Q_OBJECT

public:
    PictureClip(const QPixmap& picture, int rows, int columns, QObject* parent = nullptr);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int cellCount() const { return rows_ * columns_; }
    // An empty picture for a number outside the grid.
    QPixmap GraphicCell(int index) const;

private:
    QPixmap picture_;
    int rows_;
    int columns_;
};

} // namespace platform::ui
