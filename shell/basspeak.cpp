/*
 * Turns the shell's prompts, messages and questions into speech, message boxes or both, steered by
 * shellState().SpeechEnabled. The entry prompts and VelMsg pass through SpeakItem, which checks
 * the setting before calling Speak; Speak_Entry_Item2 calls Speak directly. The voice is kept in
 * the shell state and shared by all calls. The two question functions choose between the frmyesno
 * window and the standard box, but answer with the same codes either way.
 */
#include "shell/basspeak.h"

#include "shell/ShellState.h"
#include "shell/frmyesno.h"
#include "shell/shareable.h"

#include "platform/speech/Voice.h"
#include "platform/ui/MessageBox.h"

namespace shell {

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "ba" into "baa". The searched text must not be empty, or
// the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string checkBoxPrompt(const std::string& label, bool checked)
{
    return "Select " + label + (checked ? " checked" : " unchecked");
}

std::string withValue(std::string prompt, const std::string& value)
{
    if (!trimBlanks(value).empty()) {
        prompt += " value is " + value;
    }
    return prompt;
}

} // namespace

void Speak(const std::string& text)
{
    try {
        ShellState& state = shellState();
        const std::string spoken = replaceAll(replaceAll(text, "(Ostrel)", "(O S T R E L)"), "<", "");
        if (!state.SpeechVoice) {
            state.SpeechVoice = platform::speech::createVoice();
        }
        // The voice stays unset when none could be created, so the next call tries again.
        if (!state.SpeechVoice) {
            return;
        }
        // The empty purging call must come first; it clears running speech before the new text
        // starts. The text itself is spoken asynchronously, so the caller does not wait.
        state.SpeechVoice->speak("", platform::speech::PurgeBeforeSpeak);
        state.SpeechVoice->speak(spoken, platform::speech::SpeakAsync);
    } catch (...) {
        // Speech is never an error: the program stays silent.
    }
}

void SpeakItem(const std::string& text)
{
    if (shellState().SpeechEnabled == -1) {
        Speak(text);
    }
}

std::string SpeakSpaced(const std::string& text)
{
    if (trimBlanks(text).empty()) {
        return "not entered";
    }
    std::string spaced;
    spaced.reserve(text.size() * 2);
    for (const char c : text) {
        spaced += c;
        spaced += ' ';
    }
    return spaced;
}

void Speak_Entry_Item(std::int16_t kind, const std::string& value, const std::string& label)
{
    // Kind 1 takes its state as the word "true" in either case, kind 2 as "1"; other values read
    // as unchecked.
    switch (kind) {
    case 1:
        SpeakItem(checkBoxPrompt(label, toLowerAscii(value) == "true"));
        break;
    case 2:
        SpeakItem(checkBoxPrompt(label, value == "1"));
        break;
    case 18:
        SpeakItem(withValue("Enter " + label, value));
        break;
    case 19:
        SpeakItem(withValue("Select " + label, value));
        break;
    case 20:
        SpeakItem(withValue(label, value));
        break;
    default:
        break;
    }
}

void Speak_Entry_Item2(std::int16_t kind, const std::string& value, const std::string& caption)
{
    if (kind == 2) {
        Speak(checkBoxPrompt(caption, value == "1"));
    }
}

std::string GetSAPIHelpFileMsg()
{
    return "The help file is available at " + QualifyPath(shellState().AppPath) + "keshhelp32.hlp" +
           ". This is a standard help file and can be opened and read using a 3rd party reader software tool such "
           "as JAWS.";
}

void VelMsg(const std::string& prompt, int buttons, const std::string& title)
{
    SpeakItem(prompt + ". ok to continue");
    if (title.empty()) {
        platform::ui::show("Warning", prompt, vbOKOnly);
    } else {
        platform::ui::show(title, prompt, buttons);
    }
}

int VelYesNoMsg(const std::string& prompt, int buttons, const std::string& title)
{
    if (shellState().SpeechEnabled != 0) {
        return frmyesno::load_form(prompt, title);
    }
    return static_cast<int>(platform::ui::show(title, prompt, buttons));
}

// In the standard box the low four bits of the buttons value are replaced: vbYesNo with
// vbCritical, 20, becomes 16 and then 17.
int VelOKCancelMsg(const std::string& prompt, int buttons, const std::string& title)
{
    if (shellState().SpeechEnabled != 0) {
        // The form answers in Yes/No terms, so vbYes is mapped to vbOK and anything else to
        // vbCancel.
        return frmyesno::load_form(prompt, title, frmyesno::Choice::OkCancel) == vbYes ? vbOK : vbCancel;
    }
    // Whatever buttons were asked for, the box offers OK and Cancel; the icon stays.
    return static_cast<int>(platform::ui::show(title, prompt, (buttons & ~0x0F) | vbOKCancel));
}

} // namespace shell
