/*
 * Runs derive rules on the session's open case and keeps the session's recordsets in step with
 * what they write. Both functions build a SessionRuleRun and a SessionDerivedRows on the same
 * session and pass them on with the live connection. Tables reported as written come back through
 * caseRowsChanged, which requeries the matching recordsets.
 */
#include "dataentry/SessionDerive.h"

#include "dataentry/SessionRules.h"

#include "shell/shareable.h"

#include <algorithm>
#include <exception>

namespace dataentry {

void SessionDerivedRows::caseRowsChanged(const std::vector<std::string>& tables)
{
    bool requeried = false;
    // The recordsets and their names are parallel lists, so the walk stops at the end of the
    // shorter one.
    for (std::size_t i = 0; i < session_.ado_rs.size() && i < session_.ADO_NAME.size(); ++i) {
        const std::string name = shell::toUpperAscii(session_.ADO_NAME[i]);
        const bool written = std::any_of(tables.begin(), tables.end(),
                                         [&](const std::string& table) { return shell::toUpperAscii(table) == name; });
        if (!written || !session_.ado_rs[i].isOpen()) {
            continue;
        }
        try {
            session_.ado_rs[i].Requery();
            requeried = true;
        } catch (const std::exception&) {
            // A table that cannot be read again keeps what it had.
        }
    }
    // CaseReadings rises by one per call, however many tables were read: three requeried tables
    // add 1, and none adds 0.
    if (requeried) {
        ++session_.CaseReadings;
    }
}

bool Session_Run_Derive_Updates_Onscreen(share_dataentry& session, const std::string& locopt,
                                         const std::string& currscreen, std::vector<std::string>& arr_fields)
{
    SessionRuleRun run(session, session.SessionAppPath);
    SessionDerivedRows changed(session);
    return equations::Run_Derive_Updates_Onscreen(session.goptions->conn_live_data, locopt, currscreen, arr_fields,
                                                  changed, session.Rules, run.call());
}

bool Session_RunDerivedVariables(share_dataentry& session, const std::string& locfieldnames,
                                 const std::string& currentscreen, std::vector<std::string>& arr_fields)
{
    SessionRuleRun run(session, session.SessionAppPath);
    SessionDerivedRows changed(session);
    return equations::RunDerivedVariables(locfieldnames, currentscreen, arr_fields, session.goptions->conn_live_data,
                                          changed, session.Rules, run.call());
}

} // namespace dataentry
