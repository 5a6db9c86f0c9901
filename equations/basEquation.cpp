/*
 * Runs the dictionary's rules during data entry and turns those that hold into message boxes,
 * stored values, hot-key answers or case-status choices. The main path is the same in most
 * runners: call.startRun takes the data at hand, the RuleTable gives the candidate rules in order,
 * and engine.evaluate_rule decides on them with the shared RuleCall. The save runner acts on every
 * rule that holds, while the other users of the engine stop at the first that settles the matter.
 * The hot-key and case-status runners search the rule's own text instead of asking the engine.
 * Exceptions end a run early and become an ordinary return value.
 */
#include "equations/basEquation.h"

#include "equations/EquationText.h"

#include "platform/clock/Clock.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QString>

#include <stdexcept>

namespace equations {

namespace {

constexpr const char* lineBreak = "\r\n";
// The box of a warning the user may pass by.
constexpr int vbRetryCancel = 5;
constexpr int vbRetry = 4;

// Only the tag is put in upper case, so the keyword must be passed in upper case. Callers include
// the closing ";": "EditMsgOnly;" in a tag counts, but the same word without a ";" does not.
bool hasKeyword(const std::string& tag, const std::string& keyword)
{
    return shell::toUpperAscii(tag).find(keyword) != std::string::npos;
}

std::string nowText()
{
    return platform::clock::now().toString("MM/dd/yyyy HH:mm:ss").toStdString();
}

// The answer a "VARIABLE=" save value names: the current date and time for TODAY, else the
// stored value of that variable in the open case.
std::string variableValue(const std::string& source, RuleCall& call)
{
    // The comparison is exact. Both callers trim the name and put it in upper case first, so
    // "today" in a rule also gives the current time.
    if (source == "TODAY") {
        return nowText();
    }
    return call.values.fieldValue(source);
}

} // namespace

void Add_Debug_Line(const std::string& text, std::vector<std::string>& debugarr)
{
    debugarr.push_back(text);
}

std::string Get_Screen_Views(platform::dao::Database& dictionary, platform::dao::Recordset& MASTER,
                             const std::string& screenname)
{
    try {
        platform::dao::Recordset views = dictionary.OpenRecordset(
            "SELECT fieldname FROM VIEWS WHERE screenname = ? ORDER BY \"order\"", platform::dao::dbOpenSnapshot,
            {platform::dao::Variant(screenname)});
        MASTER.setIndex("FIELDNAME");
        for (; !views.EOF_(); views.MoveNext()) {
            const platform::dao::Variant field = views.Fields("fieldname").Value();
            if (field.isNull()) {
                continue;
            }
            MASTER.Seek("=", field);
            // NoMatch is tested first, so the edit type is read only from a row that was found.
            // With view rows for a heading, a null name and AGE, the heading is passed over here,
            // the null above, and AGE is returned.
            if (MASTER.NoMatch() || MASTER.Fields("edittype").Value().toInteger() != 4) {
                return field.toString();
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return {};
}

// medsPath is joined to the file name as it stands, so it must already end in a path separator,
// while apppath goes through QualifyPath. The answer is a path, "CANCEL" when neither folder has
// the file, or an empty text when the search itself threw.
std::string Find_ICD9_Database(const std::string& medsPath, const std::string& apppath)
{
    try {
        if (shell::fileexists(medsPath + "ICD9.MDB")) {
            return medsPath + "ICD9.MDB";
        }
        const std::string inApplication = shell::QualifyPath(apppath) + "ICD9.MDB";
        if (shell::fileexists(inApplication)) {
            return inApplication;
        }
        return "CANCEL";
    } catch (const std::exception&) {
        return {};
    }
}

bool Run_Equation_Warn(std::int16_t& focusloccontrol, const std::string& locfieldname,
                       const std::string& locscreenname, const std::string& locvalue, std::int16_t locmult,
                       const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    focusloccontrol = 0;
    try {
        // The row in call takes the new value before any rule is evaluated, because the engine is
        // given that same call and would otherwise be handed the previous value.
        if (locmult == -1) {
            Set_Row_Value(locfieldname, locvalue, call.multarrayfield, call.multarrayvalue);
        }
        call.startRun(locvalue);
        for (const EquationRule* rule : rules.rulesFor(locfieldname, "AEWARN", locscreenname)) {
            if (!engine.evaluate_rule(*rule, call)) {
                continue;
            }
            focusloccontrol = -1;
            std::string text = "Warning:";
            if (!hasKeyword(rule->tag, "EDITMSGONLY;")) {
                text += lineBreak + engine.rule_sentence(*rule, call);
            }
            if (!rule->message.empty()) {
                text += std::string(lineBreak) + "(" + rule->message + ")";
            }
            // This mode leaves no choice: one OK box, then back to the field, and later rules are
            // not looked at. In other modes, passing a warning by goes on to the next rule, so one
            // entry can bring up several boxes.
            if (rule->EditMode == "R") {
                shell::VelMsg(text, shell::vbOKOnly, "");
                return true;
            }
            // The spoken form answers Yes or No, so it asks whether to go back instead.
            if (shell::shellState().SpeechEnabled != 0) {
                if (shell::VelYesNoMsg(text + lineBreak + "Return to the field?", shell::vbYesNo, "Warning") ==
                    shell::vbYes) {
                    return true;
                }
            } else if (shell::VelYesNoMsg(text, vbRetryCancel, "Warning") == vbRetry) {
                return true;
            }
        }
    } catch (const std::exception&) {
        // A failure does not hold the user in the field, even after an earlier warning was shown.
        return false;
    }
    return false;
}

// There is no early return, so when two holding rules name the same action field, the later one in
// the list is written last. If a rule throws, values already handed to target stay there, and the
// result tells whether any rule had held by then.
bool Run_Equation_Save(const std::string& locfieldname, const std::string& locscreenname, const std::string& locdata,
                       std::int16_t gl_view_only, RuleValueTarget& target, const KORLArulefire& engine,
                       const RuleTable& rules, RuleCall& call)
{
    bool anyHeld = false;
    try {
        call.startRun(locdata);
        // The index orders a field's rules by kind, so the save rules come before the hot-key ones.
        std::vector<const EquationRule*> saving = rules.rulesFor(locfieldname, "AESAVE", locscreenname);
        // A hot-key rule compares the field with its key. An empty field would match it, as a key
        // that is no value of the field's kind reads as empty: leaving an empty field gives no
        // hot-key value.
        const std::string value = locdata == "GETVALUE" ? call.values.fieldValue(locfieldname) : locdata;
        if (!text::trim(value).empty()) {
            const std::vector<const EquationRule*> hotkeys = rules.rulesFor(locfieldname, "OEHOTKEY", locscreenname);
            saving.insert(saving.end(), hotkeys.begin(), hotkeys.end());
        }
        for (const EquationRule* rule : saving) {
            if (!engine.evaluate_rule(*rule, call)) {
                continue;
            }
            anyHeld = true;
            // A "DERIVED=" value, like a literal one, is stored as written and shown as stored.
            const std::string& savevalue = rule->savevalue;
            const std::string value =
                savevalue.find("VARIABLE=") == std::string::npos
                    ? text::trim(savevalue)
                    : text::trim(variableValue(shell::toUpperAscii(text::trim(savevalue.substr(savevalue.find('=') + 1))),
                                               call));
            if (gl_view_only == 0) {
                target.saveValue(rule->actionfieldname, value);
            }
            target.showValue(rule->actionfieldname, value);
        }
    } catch (const std::exception&) {
        return anyHeld;
    }
    return anyHeld;
}

bool Run_Equation_Exitcase(const std::string&, const std::string&, std::string& locmessage,
                           const std::string& locdata, std::string& locactionfieldname, const KORLArulefire& engine,
                           const RuleTable& rules, RuleCall& call)
{
    // Cleared before the run, so an earlier message does not survive when no rule holds.
    // locactionfieldname is not reset, so it tells something about this run only after true.
    locmessage.clear();
    try {
        call.startRun(locdata);
        for (const EquationRule* rule : rules.rulesOfKind("AEEXIT")) {
            if (!engine.evaluate_rule(*rule, call)) {
                locmessage.clear();
                continue;
            }
            // The text begins with a line break, so it can directly follow other text. The rule's
            // message comes before the engine's sentence, the reverse of the warning box.
            locmessage = std::string(lineBreak) + "Because:";
            if (!rule->message.empty()) {
                locmessage += lineBreak + rule->message;
            }
            if (!hasKeyword(rule->tag, "EDITMSGONLY;")) {
                locmessage += lineBreak + engine.rule_sentence(*rule, call);
            }
            locactionfieldname = rule->actionfieldname;
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

void Set_Row_Value(const std::string& fieldname, const std::string& value, std::vector<std::string>& multarrayfield,
                   std::vector<std::string>& multarrayvalue)
{
    const std::string wanted = shell::toUpperAscii(text::trim(fieldname));
    // The vectors are parallel: entry i of one names the field whose value is entry i of the
    // other. Testing both sizes keeps the index valid when one is shorter. Only the first match is
    // written, so " age " changes the first "AGE" and leaves a second alone.
    for (std::size_t i = 0; i < multarrayfield.size() && i < multarrayvalue.size(); ++i) {
        if (shell::toUpperAscii(text::trim(multarrayfield[i])) == wanted) {
            multarrayvalue[i] = value;
            return;
        }
    }
}

bool Run_Equation_Screenload(const std::string& locscreenname, const std::string& locdata,
                             const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    try {
        call.startRun(locdata);
        // Only the screen's name keys these rules; the screen they are stored under is not read.
        for (const EquationRule* rule : rules.rulesOfField(text::trim(locscreenname))) {
            // The lookup is by name alone, so the kind is checked here, and first, which keeps
            // rules of other kinds away from the engine.
            if (shell::toUpperAscii(rule->eventtype) != "SCRLOAD" || !engine.evaluate_rule(*rule, call)) {
                continue;
            }
            // As every rule message: the sentence unless the author's message is to stand alone,
            // then the author's message.
            std::string text = "Cannot load this screen because: ";
            if (!hasKeyword(rule->tag, "EDITMSGONLY;")) {
                text += std::string(lineBreak) + "(" + engine.rule_sentence(*rule, call) + ")";
            }
            if (!rule->message.empty()) {
                text += std::string(lineBreak) + "(" + rule->message + ")";
            }
            shell::VelMsg(text, shell::vbCritical, "");
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool Run_Equation_Openscreenset(const std::string& locdata, std::string& locscreensetname,
                                const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    try {
        call.startRun(locdata);
        for (const EquationRule* rule : rules.rulesOfKind("OPENSSET")) {
            if (engine.evaluate_rule(*rule, call)) {
                // In a rule of this kind fieldname carries the name of a screen set. The first
                // rule that holds wins; without one the caller's text stays unchanged.
                locscreensetname = rule->fieldname;
                return true;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool Run_Equation_Hotkey(std::int16_t hotkeychar, const std::string& locfieldname, std::string& hotkeydata,
                         bool ismultiple, std::int16_t, const std::string& locscreenname, const RuleTable& rules,
                         RuleCall& call)
{
    if (ismultiple || hotkeychar <= 0) {
        return false;
    }
    try {
        // The typed character is looked for in the equation's text: code 65 gives "=|A", which
        // must occur there exactly. Case counts, so code 97 looks for "=|a" and does not match
        // "=|A".
        const std::string keyClause =
            "=|" + QString(QChar(static_cast<char16_t>(hotkeychar))).toStdString();
        for (const EquationRule* rule : rules.rulesFor(locfieldname, "OEHOTKEY", locscreenname)) {
            const bool matches = rule->equation.find(keyClause) != std::string::npos;
            // -1 stands for on. The trace comes before the skip below, so rules that do not match
            // are traced too, as "id;False;equation;".
            if (call.lgoptionsdebugon == -1 && call.debugarr) {
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line(text::trim(rule->EquationId) + ";" + (matches ? "True" : "False") + ";" +
                                   text::trim(rule->equation) + ";",
                               *call.debugarr);
            }
            if (!matches) {
                continue;
            }
            const std::string marker = "VARIABLE=";
            const std::size_t at = rule->savevalue.find(marker);
            hotkeydata = at == std::string::npos
                             ? rule->savevalue
                             : variableValue(shell::toUpperAscii(text::trim(rule->savevalue.substr(at + marker.size()))),
                                             call);
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return false;
}

bool Run_Equation_CaseStatus(std::vector<bool>& Casestatus_Options, const std::string&, const std::string&,
                             bool casecomplete, platform::dao::Recordset& caseRow, std::int16_t gl_view_only,
                             std::int16_t& gl_view_only_except_casestatus, const RuleTable& rules)
{
    if (gl_view_only != 0) {
        return false;
    }
    bool complete = true;
    try {
        complete = text::trim(caseRow.Fields("adm_comp").Value().toString()) == "Y";
    } catch (const std::exception&) {
        complete = true;
    }
    try {
        // Set before the rules are looked up, so it changes even when the method then returns
        // false for want of a rule. A corr_num of 99 gives -1, and so does one that cannot be
        // read.
        gl_view_only_except_casestatus =
            text::trim(caseRow.Fields("corr_num").Value().toString()) == "99" ? -1 : 0;
    } catch (const std::exception&) {
        gl_view_only_except_casestatus = -1;
    }
    try {
        const std::vector<const EquationRule*>& statusRules = rules.rulesOfKind("CASESTATUS");
        if (statusRules.empty()) {
            return false;
        }
        const std::string& tag = statusRules.front()->tag;
        const std::string key = complete ? "COMPLETE:" : "ADMISSION:";
        const std::size_t at = tag.find(key);
        const std::size_t end = at == std::string::npos ? std::string::npos : tag.find(';', at + key.size());
        if (end == std::string::npos) {
            // The catch below shows this text to the user. Casestatus_Options has not been touched
            // yet.
            throw std::runtime_error("The case status rule has no \"" + key + "\" choices ended by \";\".");
        }
        // One character per choice. In "COMPLETE:101;" the key ends at 9 and ";" is at 12, so
        // choices is "101" and the vector gets four entries. With casecomplete, 1 and 3 become
        // true and 2 false; without it only 1 is true, whatever the digits say.
        const std::string choices = tag.substr(at + key.size(), end - at - key.size());
        Casestatus_Options.assign(choices.size() + 1, false);
        for (std::size_t n = 1; n <= choices.size(); ++n) {
            Casestatus_Options[n] = casecomplete ? choices[n - 1] == '1' : n == 1;
        }
        return true;
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return false;
    }
}

} // namespace equations
