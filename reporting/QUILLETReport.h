#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reporting {

// The automation error the report library raises to its caller.
inline constexpr std::int32_t ReportLibraryError = static_cast<std::int32_t>(0x8004238D);

// The report library's class: prints one assessment screen by screen, the screens the user
// picks, with the values of its fixed-width record. It keeps no state between calls.
class QUILLETReport : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvoreport.QUILLETReport",
                                                                     "{2B37FC1E-1636-4A64-B3F9-15D1D08BF58D}"};

    // The whole report: the options window, then the report in the library's viewer until it is
    // closed. Failures are raised as platform::automation::AutomationError (ReportLibraryError).
    void ReportQUILLETScreens(const std::string& datastring, const std::string& dictionary_connectstring,
                              const std::string& data_connectstring, const std::string& dictionary_version,
                              const std::string& AppPath, const std::string& facility_name_FAC_NAME,
                              const std::string& facility_provider_number_FED_ID, const std::string& assessment_status,
                              const std::string& patient_id);

    static void build_header(const std::string& datastring, std::vector<std::string>& headerarr,
                             const std::string& dictionary_connectstring, const std::string& assessment_status,
                             const std::string& patient_id);
    static void build_footer(std::vector<std::string>& footerarr, const std::string& facility_name,
                             const std::string& facility_medicare_provider);
    // The first screen set of module KESH that is not a header set; empty when there is none.
    static std::string GetScreenSetName(const std::string& dictionary_connectstring);

    const platform::automation::MemberTable& members() const override;
};

void registerReportClasses(platform::automation::ClassRegistry& registry);

} // namespace reporting
