#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Variant.h"

#include <memory>
#include <string>

namespace validation {

// The checks for outside programs, self-contained: each member loads the layouts itself and
// reports through plain arrays or a listing file. While a member runs the library is silent: no
// message box is shown, and a failure is reported as a finding instead. Members in interface order.
class EasyValidate : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvovalidation.EasyValidate",
                                                                     "{2CD72ADD-D431-4728-A806-BD08DA0F3533}"};

    // Checks the submission file into the error listing (see CheckExportFile).
    virtual void Error_Check_TARVO_File(std::string Input_Data_Path_FileName, std::string Output_Error_Path_FileName,
                                        bool Include_Warnings, std::string& Application_Path) = 0;
    virtual void Error_Check_TARVO_File_Ver2(std::string Input_Data_Path_FileName,
                                             std::string Output_Error_Path_FileName, bool Include_Warnings,
                                             std::string& Application_Path, bool SkipHeaderCheck,
                                             bool IgnoreExtraData) = 0;

    // Checks one record, header or trailer (by its first two characters) against the layouts of
    // KESHDICT.MDB in the folder Path_To_TARVODICT_MDB, and appends each finding's text and type to
    // the two arrays, after what they held.
    virtual platform::automation::Variant EasyTARVOErrorCheck(
        std::string DataString, std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application,
        bool& Ignored_Values_Not_Blank_That_Should_Be, bool& Include_Warnings,
        platform::automation::StringArray& Return_Array_Error_Text,
        platform::automation::StringArray& Return_Array_Error_Type) = 0;
    // As EasyTARVOErrorCheck; SkipHeaderCheck leaves a header unchecked.
    virtual platform::automation::Variant EasyTARVOErrorCheck2(
        std::string DataString, std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application,
        bool& Ignored_Values_Not_Blank_That_Should_Be, bool& Include_Warnings,
        platform::automation::StringArray& Return_Array_Error_Text,
        platform::automation::StringArray& Return_Array_Error_Type, bool SkipHeaderCheck, bool IgnoreExtraData) = 0;

protected:
    EasyValidate() = default;
};

std::shared_ptr<EasyValidate> newEasyValidate();

} // namespace validation
