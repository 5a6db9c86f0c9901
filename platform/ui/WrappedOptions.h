#pragma once

#include <QCheckBox>
#include <QRadioButton>

namespace platform::ui {

// An option button and a check box whose captions wrap onto as many lines as the control's
// height holds, beside their indicator at the top, as the designed windows' option controls do;
// a click anywhere on the control takes. The check box's grayed state is set by its owner only:
// a click turns a box checked or unchecked, a grayed one checked.
class WrappedRadioButton : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

class WrappedCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace platform::ui
