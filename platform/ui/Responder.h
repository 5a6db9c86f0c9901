#pragma once

#include "platform/ui/MessageBox.h"

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {

// One box that was shown: a message box or an input box.
struct ShownBox {
    enum class Kind { Message, Input };
    Kind kind = Kind::Message;
    std::string title;
    std::string text; // the prompt of an input box
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
    std::string defaultText; // input boxes only
};

// The test seam of message and input boxes: while a responder lives, every box is recorded here
// and answered from the script instead of being shown. A box that the script does not expect
// (the script is empty, its next answer is for the other kind of box or names a button the box
// does not have) ends the test program loudly, naming the box.
class Responder {
public:
    Responder();
    ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The script: answers for the coming boxes, in order.
    Responder& answer(Answer button);      // a message box: this button is pressed
    Responder& type(std::string text);     // an input box: the text is typed and OK pressed
    Responder& cancelInput();              // an input box: Cancel is pressed

    const std::vector<ShownBox>& shown() const { return shown_; }
    // Answers of the script not yet used.
    std::size_t pending() const { return script_.size(); }

    // Called by show and inputBox.
    Answer respond(const ShownBox& box);
    std::optional<std::string> respondInput(const ShownBox& box);

private:
    using InputAnswer = std::optional<std::string>;
    [[noreturn]] static void unexpected(const ShownBox& box, const char* why);

    std::deque<std::variant<Answer, InputAnswer>> script_;
    std::vector<ShownBox> shown_;
    Responder* previous_;
};

} // namespace platform::ui
