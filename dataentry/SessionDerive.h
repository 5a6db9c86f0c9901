#pragma once

#include "dataentry/share_dataentry.h"

#include "equations/DerivedValues.h"

#include <string>
#include <vector>

namespace dataentry {

// Where the session hears that derive statements wrote to its case: the case's recordsets of
// those tables are requeried, so what the rules and fields read of the case is current again.
class SessionDerivedRows : public equations::DerivedCaseRows {
public:
    explicit SessionDerivedRows(share_dataentry& session) : session_(session) {}

    void caseRowsChanged(const std::vector<std::string>& tables) override;

private:
    share_dataentry& session_;
};

// The derive rules of one variable, or of all with "ALL", run on the session's open case (its
// rules, case-data file, key, variables and view-only flag); the case is read again afterwards.
// arr_fields receives the screens as equations::Run_Derive_Updates_Onscreen says.
bool Session_Run_Derive_Updates_Onscreen(share_dataentry& session, const std::string& locopt,
                                         const std::string& currscreen, std::vector<std::string>& arr_fields);

// The same for every variable of a rederive list (names each followed by ";").
bool Session_RunDerivedVariables(share_dataentry& session, const std::string& locfieldnames,
                                 const std::string& currentscreen, std::vector<std::string>& arr_fields);

} // namespace dataentry
