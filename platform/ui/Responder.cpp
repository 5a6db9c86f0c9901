/*
 * Answers message and input boxes from a script queued in advance. A test fills the queue with
 * chained calls; each box then goes through respond or respondInput, which records it, checks the
 * front answer and takes it off the queue. Both kinds of answer share one queue, so the order
 * between message and input boxes is checked too.
 */
#include "platform/ui/Responder.h"

#include <QtGlobal>

#include <utility>

namespace platform::ui {

Responder::Responder()
    : previous_(detail::install(this))
{
}

Responder::~Responder()
{
    // Puts back what install returned on construction, so nested responders must end in reverse
    // order of their creation.
    detail::install(previous_);
}

Responder& Responder::answer(Answer button)
{
    script_.emplace_back(button);
    return *this;
}

Responder& Responder::type(std::string text)
{
    script_.emplace_back(InputAnswer(std::move(text)));
    return *this;
}

Responder& Responder::cancelInput()
{
    // An empty optional means Cancel, while type("") queues an optional holding an empty string,
    // which means OK on an empty field.
    script_.emplace_back(InputAnswer());
    return *this;
}

void Responder::unexpected(const ShownBox& box, const char* why)
{
    qFatal("Responder: unexpected %s box (%s): title \"%s\", text \"%s\"",
           box.kind == ShownBox::Kind::Message ? "message" : "input", why, box.title.c_str(), box.text.c_str());
}

Answer Responder::respond(const ShownBox& box)
{
    shown_.push_back(box);
    if (script_.empty()) {
        unexpected(box, "the script is empty");
    }
    const Answer* button = std::get_if<Answer>(&script_.front());
    if (button == nullptr) {
        unexpected(box, "the script expects an input box");
    }
    if (!hasButton(box.buttons, *button)) {
        unexpected(box, "the scripted button is not on the box");
    }
    // Copied before pop_front, because button points into the element that is about to be
    // destroyed.
    const Answer result = *button;
    script_.pop_front();
    return result;
}

std::optional<std::string> Responder::respondInput(const ShownBox& box)
{
    shown_.push_back(box);
    if (script_.empty()) {
        unexpected(box, "the script is empty");
    }
    InputAnswer* input = std::get_if<InputAnswer>(&script_.front());
    if (input == nullptr) {
        unexpected(box, "the script expects a message box");
    }
    InputAnswer result = std::move(*input);
    script_.pop_front();
    return result;
}

} // namespace platform::ui
