#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform::ui {

// The tab order of a window as the designed windows set it: each control has a tab index, and
// giving a control index n puts it at place n and moves the controls from there on one place back.
// apply() hands the order to the window's focus chain; controls deleted meanwhile drop out.
class TabOrder {
public:
    void setTabIndex(QWidget& control, int index);
    // The tab index of a control; -1 for one the order does not hold.
    int tabIndex(const QWidget& control) const;
    void apply();
    // The controls in order.
    std::vector<QWidget*> controls() const;

private:
    void dropDeleted();

    std::vector<QPointer<QWidget>> order_;
};

} // namespace platform::ui
