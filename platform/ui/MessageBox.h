#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

// Button sets, icons and default buttons with the classic message-box style numbers; a style
// number is their sum (36 = YesNo + Question).
enum class Buttons : int { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Icon : int { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class DefaultButton : int { First = 0, Second = 256, Third = 512 };

// The pressed button, with the classic answer numbers.
enum class Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxStyle {
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
    friend bool operator==(const MessageBoxStyle&, const MessageBoxStyle&) = default;
};

// The parts of a style number; a part with a value it does not know counts as its default (OK,
// no icon, first button), other bits (modality, help button) are ignored.
MessageBoxStyle splitStyle(int style);

// Whether the box with these buttons has this one.
bool hasButton(Buttons buttons, Answer answer);

// What a box answers when it is closed without a button: Cancel where it has one, else No for
// Yes/No, Ignore for Abort/Retry/Ignore and OK for OK.
Answer closeAnswer(Buttons buttons);

// The one function through which every message box of the program passes. Shows a modal box
// over the active window and returns the pressed button; the texts are UTF-8 plain text. While
// a Responder is installed, the responder answers instead and nothing is shown. Without a
// running QApplication nothing can be shown and the box answers closeAnswer.
Answer show(std::string_view title, std::string_view text, Buttons buttons, Icon icon,
            DefaultButton defaultButton = DefaultButton::First);
Answer show(std::string_view title, std::string_view text, int style);

// The one free-text input box: a modal prompt with a line of text to type. The typed text on
// OK, nothing on Cancel. Answered by the Responder the same way when one is installed.
std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                    std::string_view defaultText = {});

class Responder;

namespace detail {
// Makes the responder the one that answers, or none again for nullptr; returns the one installed
// before. For Responder.
Responder* install(Responder* responder);
} // namespace detail

} // namespace platform::ui
