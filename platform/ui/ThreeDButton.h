#pragma once

#include <QPixmap>
#include <QPushButton>

namespace platform::ui {

// A raised command button that shows a picture in place of its caption when it has one. It
// reports the keys released on it (key code and shift state, see KeyCodes.h), as the designed
// windows' button bars use them.
class ThreeDButton : public QPushButton {
    Q_OBJECT

public:
    explicit ThreeDButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

signals:
    void keyReleased(int keyCode, int shift);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace platform::ui
