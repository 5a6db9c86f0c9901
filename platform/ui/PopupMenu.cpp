/*
 * Sends each popUp either to QMenu::exec or, while one is installed, to the PopupMenuResponder in
 * the process-wide slot. The constructor saves the previous responder and the destructor puts it
 * back, so nested responders must be destroyed in reverse order of creation. The script is filled
 * through choose and dismiss before the menus appear; respond then takes one entry per menu from
 * the front.
 */
#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <cstdlib>

namespace platform::ui {

namespace detail {

// One slot per process, as the other responders'.
[[gnu::visibility("default")]] inline PopupMenuResponder*& popupMenuResponderSlot()
{
    static PopupMenuResponder* installed = nullptr;
    return installed;
}

} // namespace detail

namespace {

[[noreturn]] void unexpected(const QMenu& menu, const char* why)
{
    std::fprintf(stderr, "Unexpected pop-up menu %s: %s\n", menu.objectName().toStdString().c_str(), why);
    std::abort();
}

} // namespace

QAction* popUp(QMenu& menu, const QPoint& position)
{
    if (PopupMenuResponder* responder = detail::popupMenuResponderSlot()) {
        return responder->respond(menu);
    }
    return menu.exec(position);
}

PopupMenuResponder::PopupMenuResponder() : previous_(detail::popupMenuResponderSlot())
{
    detail::popupMenuResponderSlot() = this;
}

PopupMenuResponder::~PopupMenuResponder()
{
    detail::popupMenuResponderSlot() = previous_;
}

PopupMenuResponder& PopupMenuResponder::choose(std::string itemText)
{
    script_.push_back(std::move(itemText));
    return *this;
}

PopupMenuResponder& PopupMenuResponder::dismiss()
{
    // An empty string stands for a dismissal, so choose with an empty text means the same.
    script_.emplace_back();
    return *this;
}

QAction* PopupMenuResponder::respond(QMenu& menu)
{
    std::vector<std::string> items;
    for (QAction* action : menu.actions()) {
        if (action->isVisible()) {
            items.push_back(action->isSeparator() ? std::string("-") : action->text().toStdString());
        }
    }
    shown_.push_back(items);
    if (script_.empty()) {
        unexpected(menu, "no answer is scripted");
    }
    const std::string choice = script_.front();
    script_.pop_front();
    if (choice.empty()) {
        return nullptr;
    }
    for (QAction* action : menu.actions()) {
        // The text must match exactly, including any "&" that marks a shortcut letter; the first
        // visible match wins.
        if (action->isVisible() && !action->isSeparator() && action->text().toStdString() == choice) {
            // QMenu::exec also triggers the chosen action before it returns, so callers of popUp
            // meet the same order either way.
            action->trigger();
            return action;
        }
    }
    unexpected(menu, ("the menu does not show " + choice).c_str());
}

} // namespace platform::ui
