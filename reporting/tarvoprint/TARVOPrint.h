#pragma once

// The printing library's public class: prints one fixed-width record or a whole submission file
// onto the assessment form. Reached by its identities through the class registry and called by
// member name; every operation answers a Boolean.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace printing {

class TARVOPrint final : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvoprint.TARVOPrint",
                                                                     "{EB56DE55-FDE7-4698-A141-04A01A3AEC06}"};
    static inline const char* interfaceId = "{9BF89EEC-B3EB-47B8-8FE7-E2E304BB38A1}";

    bool Print_TARVO_from_1260Data(std::string& DataString, std::string& Path_To_TARVODICT_MDB,
                                   std::string& Path_To_Application, bool& ShowProgress, bool& AttestationOnly,
                                   std::string& CurrentPatientLastName, std::string& CurrentAssessmentID,
                                   std::string& AcrobatPathFilename, bool& PrintSilent,
                                   std::string& Temporary_or_PDF_File_Path);
    bool Print_TARVO_from_File(std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application,
                               std::string& Print_Path_File_Name, std::int32_t& Number_Of_Valid_Records,
                               std::int32_t& Total_Number_Of_Records, std::string& AcrobatPathFilename,
                               bool& PrintSilent, std::string& Temporary_or_PDF_File_Path);
    bool quilletONLY_Print_TARVO_from_1260Data(
        std::shared_ptr<platform::automation::Collection>& iTARVO_vars, std::string& locexportstring,
        std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application, bool& ShowProgress,
        bool& AttestationOnly, std::string& CurrentPatientLastName, std::string& CurrentAssessmentID,
        std::string& AcrobatPathFilename, bool& PrintSilent, std::string& Temporary_or_PDF_File_Path,
        std::string& PathFileName_of_quillet_TARVO_MDB, std::string& caseid);
    bool QUILLETONLYPrint_TARVO_from_File(std::shared_ptr<platform::automation::Collection>& iTARVO_vars,
                                          std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application,
                                          std::string& Print_Path_File_Name, std::int32_t& Number_Of_Valid_Records,
                                          std::int32_t& Total_Number_Of_Records, std::string& AcrobatPathFilename,
                                          bool& PrintSilent, std::string& Temporary_or_PDF_File_Path,
                                          std::string& PathFileName_of_quillet_TARVO_MDB);

    // True when the last file printing of this object ended by the cancel request.
    bool PrintCancelled() const { return cancelled_; }

    const platform::automation::MemberTable& members() const override;

private:
    bool cancelled_ = false;
};

// Registers TARVOPrint under its ProgID and class identifier.
void registerPrintingClasses(platform::automation::ClassRegistry& registry);

} // namespace printing
