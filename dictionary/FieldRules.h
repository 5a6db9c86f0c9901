#pragma once

// What leaving and changing a field runs beyond showing and writing its value: the open case's
// warning, save, exit, derive, enable and hot-key rules, the window's tab strips and the code
// picker and picture entry. The data-entry session implements it; a field host without a session
// has none.

#include <cstdint>
#include <optional>
#include <string>

namespace dictionary {

// What the code picker is asked for.
struct CodePickRequest {
    std::string fieldname;
    // "icd9diag", "icd9proc" or "cpt90".
    std::string FormMode;
    // 1 one code (ICD9Code), 2 several (CodeList).
    std::int16_t FormStyle = 1;
    std::int16_t MaxSelect = 1;
    bool pubicd9decimal = false;
    // The "ICD9FILT:" filter; empty for the unfiltered picker.
    std::string FilterDef;
};

// What the picture entry is given.
struct PictureRequest {
    std::string fieldname;
    std::string storedValue;
    std::string fieldvalue;
    std::string itemText;
    std::int16_t listIndex = -1;
};

class FieldRules {
public:
    virtual ~FieldRules() = default;

    // Whether the case may be written: never for a view-only case, except its case status where
    // the case allows that.
    virtual bool mayWrite(const std::string& fieldname) = 0;

    // The warning step of a leave: the warn-variable hook when the module names one, else (with
    // runEquations) the field's warning rules. True when a warning keeps the user in the field;
    // focusBack when the focus must go back to it.
    virtual bool warnOnLeave(const std::string& fieldname, const std::string& value, std::int16_t multiple,
                             bool runEquations, bool& focusBack) = 0;
    // The save rules of the field on the screen of the focused field.
    virtual void saveRules(const std::string& fieldname) = 0;
    // The exit rules of the case; their message is kept for tellExitCase.
    virtual void exitCaseRules(const std::string& actionFieldname) = 0;
    // The derive rules of the variables whose value depends on the field.
    virtual void deriveDependents(const std::string& fieldname) = 0;
    // The derive rules of every variable.
    virtual void deriveAll() = 0;
    // Shows the tab (and sub-tab, -1 for none) of the field's screen again.
    virtual void showScreenOf(std::int16_t screenIndex, std::int16_t subScreenIndex) = 0;
    // Shows the exit message the exit rules left, unless the case-status screen is shown.
    virtual void tellExitCase() = 0;

    // The hot-key rules of the field for the typed character; true with the value when one holds.
    virtual bool hotkeyValue(std::int16_t character, const std::string& fieldname, std::int16_t multiple,
                             std::int16_t edittype, std::string& value) = 0;
    // The enable and disable rules after the field's value changed. displaywarning asks before
    // disabling; resetvalue comes back true when the user refused. bEDChange comes back true when
    // the window must apply enabled states.
    virtual void enableDisable(const std::string& fieldname, const std::string& value, bool displaywarning,
                               bool& bEDChange, bool& resetvalue) = 0;

    // The code picker: the codes chosen, "CANCEL" when cancelled; nothing when it failed.
    virtual std::optional<std::string> pickCodes(const CodePickRequest& request) = 0;
    // The picture entry: the text entered; nothing when it failed.
    virtual std::optional<std::string> editPicture(const PictureRequest& request) = 0;
};

} // namespace dictionary
