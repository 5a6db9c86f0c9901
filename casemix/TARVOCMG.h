#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"

#include <string>

namespace casemix {

// The case-mix library's class: computes the case-mix group of one assessment record through the
// grouper of its discharge date, and shows the values. It keeps the caller's application folder
// from its last call; the speech setting is read again at every call. Members in interface order;
// by name, the arguments after the first are passed by reference.
class TARVOCMG : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvocmg.TARVOCMG",
                                                                     "{FAA42C90-B18F-4CBC-8564-618527681D1B}"};

    // True when the grouper ran and all seven values were read.
    bool Run_QUILLET_CMG(std::string sStringIn, std::string& locCMG, std::string& locCMGVer,
                         std::string& locCMGErrorcode, std::string& locMotor, std::string& locCognitive,
                         std::string& locAge, std::string& apppath, std::string& locDLLVer);
    // Shows the values in the case-mix view until it is closed.
    void View_QUILLET_CMG(std::string locCMG, std::string locCMGVer, std::string locCMGErrorcode, std::string locMotor,
                          std::string locCognitive, std::string locAge, std::string& apppath, std::string locDLLVer);

    // The application folder of the last call, with its trailing "/".
    const std::string& applicationFolder() const { return appPath_; }

    const platform::automation::MemberTable& members() const override;

private:
    // Keeps the folder, reads the speech setting and, with speech off, names the help file.
    void takeCallerSettings(const std::string& apppath);

    std::string appPath_;
};

// Registers TARVOCMG under its identity.
void registerCaseMixClasses(platform::automation::ClassRegistry& registry);

} // namespace casemix
