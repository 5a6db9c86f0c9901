#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The one way to show a message and the one way to speak. With the speaking feature on, every
// message speaks its text, controls speak their prompts and questions are asked in the spoken
// yes/no window; with it off, the standard boxes are used and nothing is spoken. Speech never
// fails to the caller.

// Message-box style values and answers of the callers.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Speaks the text at once, whatever the speaking feature says, cutting off what is still spoken.
void Speak(const std::string& text);
// Speaks only while the speaking feature is on (-1).
void SpeakItem(const std::string& text);
// Every character followed by one blank; "not entered" for an empty or all-blank text.
std::string SpeakSpaced(const std::string& text);
// The focus prompt of a control: kind 1 and 2 check boxes, 18 text entry, 19 a choice, 20 the
// label alone; other kinds speak nothing.
void Speak_Entry_Item(std::int16_t kind, const std::string& value, const std::string& label);
// The check-box prompt (kind 2 only), spoken even while the speaking feature is off.
void Speak_Entry_Item2(std::int16_t kind, const std::string& value, const std::string& caption);
// The spoken note on the help file.
std::string GetSAPIHelpFileMsg();

// Speaks the prompt (when speech is on) and shows a message box. An empty title gives an OK-only
// box titled "Warning" whatever the buttons value.
void VelMsg(const std::string& prompt, int buttons, const std::string& title);
// 6 for Yes, 7 for No. With speech on the question is asked in frmyesno (the buttons value is
// not used); otherwise in the standard box with the buttons and title given.
int VelYesNoMsg(const std::string& prompt, int buttons, const std::string& title);
// 1 for OK, 2 for Cancel: the OK/Cancel form of VelYesNoMsg.
int VelOKCancelMsg(const std::string& prompt, int buttons, const std::string& title);

} // namespace shell
