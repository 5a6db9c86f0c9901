/*
 * Keeps the controls of a window in a list whose positions are the tab indexes. The list holds
 * guarded pointers, which turn null when a control is deleted, so the methods drop or skip null
 * entries before they count places.
 */
#include "platform/ui/TabOrder.h"

#include <algorithm>

namespace platform::ui {

void TabOrder::dropDeleted()
{
    std::erase_if(order_, [](const QPointer<QWidget>& control) { return control.isNull(); });
}

void TabOrder::setTabIndex(QWidget& control, int index)
{
    dropDeleted();
    // The control leaves its old place before the range is worked out, so it is held once. With A,
    // B, C, giving A index 1 leaves B, C and then yields B, A, C; index 9 is clamped to 2 and
    // yields B, C, A.
    std::erase_if(order_, [&](const QPointer<QWidget>& held) { return held.data() == &control; });
    const auto place = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(order_.size())));
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(place), QPointer<QWidget>(&control));
}

int TabOrder::tabIndex(const QWidget& control) const
{
    int index = 0;
    for (const QPointer<QWidget>& held : order_) {
        // A const method cannot erase, so deleted controls are passed over uncounted, giving the
        // index that dropDeleted would leave.
        if (held.isNull()) {
            continue;
        }
        if (held.data() == &control) {
            return index;
        }
        ++index;
    }
    return -1;
}

void TabOrder::apply()
{
    dropDeleted();
    // Links neighbours pairwise from the front, each pair building on the one before; fewer than
    // two controls leave the focus chain alone.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        QWidget::setTabOrder(order_[i - 1], order_[i]);
    }
}

std::vector<QWidget*> TabOrder::controls() const
{
    std::vector<QWidget*> controls;
    for (const QPointer<QWidget>& held : order_) {
        if (!held.isNull()) {
            controls.push_back(held.data());
        }
    }
    return controls;
}

} // namespace platform::ui
