#pragma once

#include <QPoint>

#include <deque>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace platform::ui {

// The one way to show a pop-up menu: modal at the position until it closes, the chosen item
// triggered before this returns. The item chosen, nullptr when the menu was dismissed. While a
// PopupMenuResponder lives, it answers instead and nothing is shown.
QAction* popUp(QMenu& menu, const QPoint& position);

// The test seam of pop-up menus: while it lives, every menu shown is recorded (the texts of its
// visible items, separators as "-") and answered from the script. A menu the script does not
// expect, or an item it names that the menu does not show, ends the test program loudly.
class PopupMenuResponder {
public:
    PopupMenuResponder();
    ~PopupMenuResponder();
    PopupMenuResponder(const PopupMenuResponder&) = delete;
    PopupMenuResponder& operator=(const PopupMenuResponder&) = delete;

    // The script: answers for the coming menus, in order.
    PopupMenuResponder& choose(std::string itemText); // the item is chosen
    PopupMenuResponder& dismiss();                    // the menu is closed without a choice

    const std::vector<std::vector<std::string>>& shown() const { return shown_; }
    std::size_t pending() const { return script_.size(); }

    // Called by popUp.
    QAction* respond(QMenu& menu);

private:
    std::deque<std::string> script_; // empty text: dismissed
    std::vector<std::vector<std::string>> shown_;
    PopupMenuResponder* previous_;
};

} // namespace platform::ui
