/*
 * Ties the session to the equations engine: it fills the call that rules read from, stores and
 * shows the values they set, and answers questions about whole screens. SessionRuleRun copies or
 * points to session data for one run, and SessionRuleTarget carries values back.
 * SessionScreenChecks builds a new run for each check, and a run given no checks makes its own,
 * non-writing ones. One ScreenStates object is handed down through these nested runs, so they
 * share it.
 */
#include "dataentry/SessionRules.h"

#include "dataentry/ValueDisplay.h"
#include "dataentry/basSaveCase.h"

#include "equations/EnableDisable.h"
#include "equations/GridRules.h"
#include "equations/PostProcess.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "shell/shareable.h"

#include <exception>

namespace dataentry {

namespace {

// Where the rules of a run that stores nothing put their values: nowhere.
class NoWrites : public equations::RuleValueTarget {
public:
    // The empty bodies let rules run to their end with their values dropped, so a screen can be
    // checked without changing the case.
    void saveValue(const std::string&, const std::string&) override {}
    void showValue(const std::string&, const std::string&) override {}
    void clearList(const std::string&) override {}
};

// A null pointer means an outermost run, which starts its own states; a nested run keeps those it
// was given.
std::shared_ptr<equations::ScreenStates> sharedOrNew(std::shared_ptr<equations::ScreenStates> evaluating)
{
    return evaluating ? std::move(evaluating) : std::make_shared<equations::ScreenStates>();
}

// Own checks are built with writes at false, so a rule that asks about another screen stores
// nothing there. Their constructor builds no run; that waits until a check is made, which keeps
// runs and checks from creating each other without end.
std::shared_ptr<ScreenChecks> checksOrOwn(std::shared_ptr<ScreenChecks> screens, share_dataentry& session,
                                          const std::string& apppath,
                                          const std::shared_ptr<equations::ScreenStates>& evaluating)
{
    return screens ? std::move(screens) : std::make_shared<SessionScreenChecks>(session, apppath, false, evaluating);
}

} // namespace

// Settles the states before anything else is built, since the checks and values_ need the same
// object. The extra 0 picks the second constructor.
SessionRuleRun::SessionRuleRun(share_dataentry& session, const std::string& apppath,
                               std::shared_ptr<ScreenChecks> screens,
                               std::shared_ptr<equations::ScreenStates> evaluating)
    : SessionRuleRun(session, apppath, std::move(screens), sharedOrNew(std::move(evaluating)), 0)
{
}

// evaluating is copied into both uses and not moved, because the order in which the arguments are
// evaluated is not fixed.
SessionRuleRun::SessionRuleRun(share_dataentry& session, const std::string& apppath,
                               std::shared_ptr<ScreenChecks> screens,
                               std::shared_ptr<equations::ScreenStates> evaluating, int)
    : values_(session, checksOrOwn(std::move(screens), session, apppath, evaluating), evaluating), call_(values_)
{
    const dictionary::ModuleOptions& options = *session.goptions;
    call_.gl_UTDchar = options.UTDCharacter;
    call_.lgoptionsdebugon = options.DebugOn ? -1 : 0;
    call_.debugarr = &session.debugarr;
    // MASTER is set only when the first recordset is open; otherwise the call keeps the value it
    // was built with.
    if (!session.DAO_RS.empty() && session.DAO_RS[0].isOpen()) {
        call_.MASTER = &session.DAO_RS[0];
    }
    call_.icd9path = equations::Find_ICD9_Database(options.path_meds, apppath);
    std::string dictionaryFile;
    call_.locdir = shell::QualifyPath(shell::split_path(options.conn_dict, dictionaryFile));
    call_.locapppath = shell::QualifyPath(apppath);

    // These are borrowed addresses, so the run must not outlive the session or the replacement of
    // one of its shared objects, such as goptions.
    call_.goptions = session.goptions.get();
    call_.views = &session.Views;
    call_.fields_collection = session.fields_collection.get();
    call_.colVariables = session.colVariables.get();
    call_.colScreens = session.colScreens.get();
    call_.gdbdiction = &session.gdbdiction;
    call_.gdbmmeds = &session.gdbmmeds;
    call_.medsPath = options.path_meds;
    call_.module_id = options.module_id;
    call_.currentcase = session.SessionQid.toStringOrEmpty();
    call_.reabstraction = session.SessionReabstra.toStringOrEmpty();
    // The flag is a copy, so SessionScreenChecks can set it to -1 for one run without making the
    // session view-only.
    call_.gl_view_only = session.gl_view_only;
}

bool saveSessionVariable(share_dataentry& s, const std::string& fieldname, const std::string& value,
                         const std::string& table)
{
    const dictionary::ModuleOptions& o = *s.goptions;
    return Save_Variable(fieldname, value, table, 0, o.module_id, s.SessionQid.toStringOrEmpty(),
                         s.SessionReabstra.toStringOrEmpty(), o.interface_savevariable, o.path_project, o.conn_data,
                         o.conn_dict, o.conn_meds, o.conn_mmeds, o.conn_employee, o.conn_clindata, o.conn_project,
                         s.fields_collection, s.ado_rs, s.ADO_NAME, o.conn_live_data);
}

void SessionRuleTarget::saveValue(const std::string& fieldname, const std::string& value)
{
    std::string table;
    try {
        table = session_.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>()->pcfile;
    } catch (const std::exception&) {
        // A field the module does not have has no table to be saved to.
        return;
    }
    saveSessionVariable(session_, fieldname, value, table);
}

void SessionRuleTarget::showValue(const std::string& fieldname, const std::string& value)
{
    if (!session_.colVariables) {
        return;
    }
    try {
        const auto field = session_.colVariables->Item(fieldname).objectAs<dictionary::clsSuperObject>();
        // The flag goes up before setData and comes down after it, so the field is marked while a
        // rule sets its value.
        field->DoNotDoSaveRule = true;
        field->setData(value);
        field->DoNotDoSaveRule = false;
    } catch (const std::exception&) {
        // An action field that is not on the screen shown is only saved.
    }
}

// Deletes the rows of the list table behind a field one by one, then reads the table again. A
// view-only session is left alone.
void SessionRuleTarget::clearList(const std::string& fieldname)
{
    share_dataentry& s = session_;
    if (s.gl_view_only != 0 || !s.goptions) {
        return;
    }
    std::string table;
    try {
        table = s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>()->pcfile;
    } catch (const std::exception&) {
        // A field the module does not have has no list.
        return;
    }
    std::string kind;
    Get_Table_Kind(table, s.goptions->module_id, kind);
    // The cast turns a negative index into a huge number, which fails the size test below. The
    // name comparison then confirms that the entry found really is this table.
    const auto index = static_cast<std::size_t>(Find_Table_Index(table, s.ADO_NAME));
    // The one-row tables hold the case itself: only a list table is emptied.
    if (kind != "M" || index >= s.ado_rs.size() || index >= s.ADO_NAME.size() ||
        shell::toUpperAscii(s.ADO_NAME[index]) != shell::toUpperAscii(table)) {
        return;
    }
    platform::dao::Recordset& rows = s.ado_rs[index];
    try {
        // BOF and EOF both true mean the table has no rows, so there is no first row to move to.
        if (!rows.isOpen() || (rows.BOF() && rows.EOF_())) {
            return;
        }
        rows.MoveFirst();
        while (!rows.EOF_()) {
            try {
                rows.Delete();
            } catch (const std::exception&) {
                // A row another user holds stays; the others are still deleted.
            }
            // The move stands outside the inner try, so a row that could not be deleted is passed
            // over instead of being tried forever.
            rows.MoveNext();
        }
    } catch (const std::exception&) {
        // The walk cannot go on; what was deleted is read again below.
    }
    // Counted before the requery and whether or not it works, since rows may already be gone from
    // the store.
    ++s.CaseReadings;
    try {
        rows.Requery();
    } catch (const std::exception&) {
        // The rows are gone from the store; the next requery shows it.
    }
}

// The states live as long as this object, so separate checks made through it share them.
SessionScreenChecks::SessionScreenChecks(share_dataentry& session, std::string apppath, bool writes,
                                         std::shared_ptr<equations::ScreenStates> evaluating)
    : session_(session), apppath_(std::move(apppath)), writes_(writes), evaluating_(sharedOrNew(std::move(evaluating)))
{
}

std::string SessionScreenChecks::Check_If_Screen_Empty(const std::string& screenname)
{
    // The null makes the run build its own non-writing checks, tied to the same states.
    SessionRuleRun run(session_, apppath_, nullptr, evaluating_);
    return equations::Check_If_Screen_Empty(screenname, run.call());
}

void SessionScreenChecks::Run_Equation_Enable_Disable(const std::string& screenname)
{
    SessionRuleRun run(session_, apppath_, nullptr, evaluating_);
    SessionRuleTarget stores(session_);
    NoWrites storesNothing;
    // Without writes two guards work together: this run is marked view-only, and its values go to
    // NoWrites instead of the session.
    if (!writes_) {
        run.call().gl_view_only = -1;
    }
    bool changed = false;
    bool resetvalue = false;
    // The field name is blank because the rules are run for a screen, not for one field. The cast
    // gives both branches of the choice the common base type, which the conditional needs.
    equations::Run_Equation_Enable_Disable("", screenname, false, changed, "GETVALUE", false, false, resetvalue,
                                           writes_ ? static_cast<equations::RuleValueTarget&>(stores) : storesNothing,
                                           session_.RuleEngine, session_.Rules, run.call());
    eraseTrace();
}

std::int32_t SessionScreenChecks::Post_Process_Screen(const std::string& screenname)
{
    SessionRuleRun run(session_, apppath_, nullptr, evaluating_);
    SessionRuleTarget stores(session_);
    NoWrites storesNothing;
    if (!writes_) {
        run.call().gl_view_only = -1;
    }
    std::vector<std::string> lines;
    std::int32_t findings = 0;
    const bool checked = equations::Post_Process_Screen(
        lines, screenname, findings, false, "", false, session_.RuleEngine, session_.Rules, run.call(),
        writes_ ? static_cast<equations::RuleValueTarget&>(stores) : storesNothing);
    eraseTrace();
    // A result of -1 tells a check that did not succeed apart from 0, a checked screen without
    // warnings. Three warnings on a checked screen give 3.
    return checked ? findings : -1;
}

// writes_ stands for this difference: the checks a run makes for itself have it false and so leave
// debugarr to the outer rule.
void SessionScreenChecks::eraseTrace()
{
    // The tab colours' runs stand alone; a screen token's run is part of its rule's trace.
    if (writes_) {
        Erase_Array(session_.debugarr);
    }
}

} // namespace dataentry
