#pragma once

#include "dataentry/ScreenTabs.h"
#include "dataentry/SessionValues.h"
#include "dataentry/share_dataentry.h"

#include "equations/KORLArulefire.h"
#include "equations/ScreenStates.h"
#include "equations/basEquation.h"

#include <memory>
#include <string>

namespace dataentry {

// One rule run over the open case: the case's values as the evaluator reads them and what every
// runner shares, taken from the session: its options' trace and unable-to-determine character,
// the trace lines, MASTER and the folders and ICD-9 database the wording of a rule needs, the
// module's variables, screens and field objects and the case key. Screen tokens are answered by
// screens; without them, by the screens' own rules without writing anything.
class SessionRuleRun {
public:
    SessionRuleRun(share_dataentry& session, const std::string& apppath,
                   std::shared_ptr<ScreenChecks> screens = nullptr,
                   std::shared_ptr<equations::ScreenStates> evaluating = nullptr);
    SessionRuleRun(const SessionRuleRun&) = delete;
    SessionRuleRun& operator=(const SessionRuleRun&) = delete;

    equations::RuleCall& call() { return call_; }

private:
    SessionRuleRun(share_dataentry& session, const std::string& apppath, std::shared_ptr<ScreenChecks> screens,
                   std::shared_ptr<equations::ScreenStates> evaluating, int);

    SessionValues values_;
    equations::RuleCall call_;
};

// Writes a variable's value into the session's open case (Save_Variable with the session's
// module, key, hook option and connections); false when it could not be written (told).
bool saveSessionVariable(share_dataentry& session, const std::string& fieldname, const std::string& value,
                         const std::string& table);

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

// The state of the set's screens from their own rules over the open case: whether a screen holds
// data, its enable and disable rules, and what its post-processing finds. With writes, as for the
// tab colours, the enable and disable rules clear what they disable and post-processing empties
// the disabled columns of grid rows; without, as for the evaluator's screen tokens, nothing is
// stored. A screen token met while that screen's state is being computed for a token counts as
// not filled and not empty.
class SessionScreenChecks : public ScreenChecks {
public:
    SessionScreenChecks(share_dataentry& session, std::string apppath, bool writes,
                        std::shared_ptr<equations::ScreenStates> evaluating = nullptr);

    std::string Check_If_Screen_Empty(const std::string& screenname) override;
    void Run_Equation_Enable_Disable(const std::string& screenname) override;
    // The empty mandatory findings; -1 when the screen could not be checked through.
    std::int32_t Post_Process_Screen(const std::string& screenname) override;

private:
    void eraseTrace();

    share_dataentry& session_;
    std::string apppath_;
    bool writes_;
    std::shared_ptr<equations::ScreenStates> evaluating_;
};

} // namespace dataentry
