#pragma once

#include "dictionary/FieldRules.h"

#include <optional>
#include <string>

namespace dataentry {

class dasmain;

// What leaving and changing a field of the data-entry window runs on the session's open case.
class SessionFieldRules : public dictionary::FieldRules {
public:
    explicit SessionFieldRules(dasmain& window) : window_(window) {}

    bool mayWrite(const std::string& fieldname) override;
    bool warnOnLeave(const std::string& fieldname, const std::string& value, std::int16_t multiple,
                     bool runEquations, bool& focusBack) override;
    void saveRules(const std::string& fieldname) override;
    void exitCaseRules(const std::string& actionFieldname) override;
    void deriveDependents(const std::string& fieldname) override;
    void deriveAll() override;
    void showScreenOf(std::int16_t screenIndex, std::int16_t subScreenIndex) override;
    void tellExitCase() override;
    bool hotkeyValue(std::int16_t character, const std::string& fieldname, std::int16_t multiple,
                     std::int16_t edittype, std::string& value) override;
    void enableDisable(const std::string& fieldname, const std::string& value, bool displaywarning, bool& bEDChange,
                       bool& resetvalue) override;
    std::optional<std::string> pickCodes(const dictionary::CodePickRequest& request) override;
    std::optional<std::string> editPicture(const dictionary::PictureRequest& request) override;

private:
    // The warn-variable hook of the module: true when it asks to keep the user in the field.
    bool warnVariableHook(const std::string& fieldname, const std::string& value);

    dasmain& window_;
};

} // namespace dataentry
