#pragma once

#include "dataentry/ScreenTabs.h"
#include "dataentry/SessionValues.h"
#include "dataentry/share_dataentry.h"

#include "equations/KORLArulefire.h"
#include "equations/basEquation.h"

#include <memory>
#include <string>

namespace dataentry {

// One rule run over the open case: the case's values as the evaluator reads them and what every
// runner shares, taken from the session: its options' trace and unable-to-determine character,
// the trace lines, MASTER and the folders and ICD-9 database the wording of a rule needs.
class SessionRuleRun {
public:
    SessionRuleRun(share_dataentry& session, const std::string& apppath,
                   std::shared_ptr<ScreenChecks> screens = nullptr);
    SessionRuleRun(const SessionRuleRun&) = delete;
    SessionRuleRun& operator=(const SessionRuleRun&) = delete;

    equations::RuleCall& call() { return call_; }

private:
    SessionValues values_;
    equations::RuleCall call_;
};

// Where the session's rules put their values: written through to the open case with
// Save_Variable (nothing in a view-only session), and shown in the field object of the screen on
// display without running that field's own save rules again.
class SessionRuleTarget : public equations::RuleValueTarget {
public:
    explicit SessionRuleTarget(share_dataentry& session) : session_(session) {}

    void saveValue(const std::string& fieldname, const std::string& value) override;
    void showValue(const std::string& fieldname, const std::string& value) override;
    // Deletes the case's rows of the variable's list table through its recordset, which is then
    // read again; a row that cannot be deleted is passed by. Nothing in a view-only session, nor
    // for a variable not stored in a list table of the case.
    void clearList(const std::string& fieldname) override;

private:
    share_dataentry& session_;
};

} // namespace dataentry
