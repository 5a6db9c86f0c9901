#include "dataentry/SessionRules.h"

#include "dataentry/basSaveCase.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "shell/shareable.h"

#include <exception>

namespace dataentry {

SessionRuleRun::SessionRuleRun(share_dataentry& session, const std::string& apppath,
                               std::shared_ptr<ScreenChecks> screens)
    : values_(session, std::move(screens)), call_(values_)
{
    const dictionary::ModuleOptions& options = *session.goptions;
    call_.gl_UTDchar = options.UTDCharacter;
    call_.lgoptionsdebugon = options.DebugOn ? -1 : 0;
    call_.debugarr = &session.debugarr;
    if (!session.DAO_RS.empty() && session.DAO_RS[0].isOpen()) {
        call_.MASTER = &session.DAO_RS[0];
    }
    call_.icd9path = equations::Find_ICD9_Database(options.path_meds, apppath);
    std::string dictionaryFile;
    call_.locdir = shell::QualifyPath(shell::split_path(options.conn_dict, dictionaryFile));
    call_.locapppath = shell::QualifyPath(apppath);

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
    call_.gl_view_only = session.gl_view_only;
}

void SessionRuleTarget::saveValue(const std::string& fieldname, const std::string& value)
{
    share_dataentry& s = session_;
    const dictionary::ModuleOptions& o = *s.goptions;
    std::string table;
    try {
        table = s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>()->pcfile;
    } catch (const std::exception&) {
        // A field the module does not have has no table to be saved to.
        return;
    }
    Save_Variable(fieldname, value, table, 0, o.module_id, s.SessionQid.toStringOrEmpty(),
                  s.SessionReabstra.toStringOrEmpty(), o.interface_savevariable, o.path_project, o.conn_data,
                  o.conn_dict, o.conn_meds, o.conn_mmeds, o.conn_employee, o.conn_clindata, o.conn_project,
                  s.fields_collection, s.ado_rs, s.ADO_NAME, o.conn_live_data);
}

void SessionRuleTarget::showValue(const std::string& fieldname, const std::string& value)
{
    if (!session_.colVariables) {
        return;
    }
    try {
        const auto field = session_.colVariables->Item(fieldname).objectAs<dictionary::clsSuperObject>();
        field->DoNotDoSaveRule = true;
        field->setData(value);
        field->DoNotDoSaveRule = false;
    } catch (const std::exception&) {
        // An action field that is not on the screen shown is only saved.
    }
}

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
    const auto index = static_cast<std::size_t>(Find_Table_Index(table, s.ADO_NAME));
    // The one-row tables hold the case itself: only a list table is emptied.
    if (kind != "M" || index >= s.ado_rs.size() || index >= s.ADO_NAME.size() ||
        shell::toUpperAscii(s.ADO_NAME[index]) != shell::toUpperAscii(table)) {
        return;
    }
    platform::dao::Recordset& rows = s.ado_rs[index];
    try {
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
            rows.MoveNext();
        }
    } catch (const std::exception&) {
        // The walk cannot go on; what was deleted is read again below.
    }
    ++s.CaseReadings;
    try {
        rows.Requery();
    } catch (const std::exception&) {
        // The rows are gone from the store; the next requery shows it.
    }
}

} // namespace dataentry
