/*
 * Applies the outcome of rules to stored data: it disables a grid column and empties its value,
 * clears lists and single variables, and tests whether a screen holds data. Variables are looked
 * up by name in the module's collection, and isListVariable separates those kept as rows of a grid
 * table from single values. Clear_Variables_After gets a question from Run_Equation_Exitcase and
 * clears what follows it in collection order, using Clear_Grid for lists. A non-zero gl_view_only
 * holds back the changes to stored data.
 */
#include "equations/GridRules.h"

#include "equations/EquationText.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/StorageLayout.h"

#include "platform/dao/DaoError.h"

#include <exception>
#include <memory>

namespace equations {

namespace {

namespace dao = platform::dao;
using dictionary::ModuleVariable;

// A write that met another user's change is repeated this often before it counts as failed.
constexpr int changedRowAttempts = 3;

// Callers make this lookup inside a try block, where a failure takes them to their default
// outcome.
std::shared_ptr<ModuleVariable> variableOf(const platform::automation::Collection& fields_collection,
                                           const std::string& fieldname)
{
    return fields_collection.Item(fieldname).objectAs<ModuleVariable>();
}

bool isListVariable(const ModuleVariable& variable, const std::string& module_id)
{
    return dictionary::isGridTable(text::trim(variable.pcfile), text::trim(module_id));
}

// The case key identifies the case's rows; clearing it would cut them loose.
bool isCaseKey(const std::string& fieldname)
{
    const std::string name = dictionary::storageName(fieldname);
    return name == "QID" || name == "REABSTRA";
}

bool anyCodeInGroup(const std::vector<std::string>& arr_codes, const std::string& med_group)
{
    // Commas at both ends let one search find whole codes only. The group "12,34" becomes
    // ",12,34,", in which "12" is found but "2" is not.
    const std::string group = "," + med_group + ",";
    for (const std::string& code : arr_codes) {
        if (group.find("," + code + ",") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The MEDSHOW item reads "MEDSHOW|a,b,c;": a code counts in any of the places a list item takes.
bool anyCodeShown(const std::vector<std::string>& arr_codes, const std::string& arr_postproc)
{
    for (const std::string& code : arr_codes) {
        if (code.empty()) {
            continue;
        }
        // In "MEDSHOW|a,b,c;" the code a is found as "|a,", b as ",b," and c as ",c;", while a
        // single code reads "|a;". A separator on both sides keeps 1 from matching 12.
        for (const std::string& form :
             {"|" + code + ";", "," + code + ";", ";" + code + ";", "|" + code + ",", "," + code + ","}) {
            if (arr_postproc.find(form) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Compares names in their stored form on both sides. Run_Enable_Disable_Grid asks this before it
// touches the field, because an error over a missing column would end in its catch block and
// report the child as enabled.
bool hasColumn(dao::Recordset& rows, const std::string& column)
{
    const std::string wanted = dictionary::storageName(column);
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (dictionary::storageName(rows.Fields(i).Name()) == wanted) {
            return true;
        }
    }
    return false;
}

void emptyColumn(dao::Recordset& row, const std::string& column)
{
    // DAO needs the row in edit mode before a field is assigned. The column is set to Null and not
    // to an empty string.
    row.Edit();
    row.Fields(column) = dao::Variant(dao::null);
    for (int attempt = 1;; ++attempt) {
        try {
            row.Update();
            return;
        } catch (const dao::DaoError& failure) {
            // Only a recordChanged error is tried again, by calling Update on the same pending
            // edit. Any other error, or the third failure in a row, is passed on to the caller.
            if (failure.number() != dao::errors::recordChanged || attempt == changedRowAttempts) {
                // The pending edit is dropped before the error goes on, so the recordset does not
                // stay in edit mode.
                if (row.editMode() != dao::EditMode::None) {
                    row.CancelUpdate();
                }
                throw;
            }
        }
    }
}

} // namespace

// Returns false when the child variable is disabled and true when it is enabled or something
// fails. Enabled is only ever set to "N" here, so a child that was disabled earlier stays so.
// View-only mode protects the stored value but not this flag.
bool Run_Enable_Disable_Grid(std::int16_t nCnt2, dao::Recordset& adorecordset,
                             const std::vector<std::string>& arr_codes, bool ismed, const std::string& arr_postproc,
                             const std::string& med_group, const std::string& locfieldname, bool iscustomdb,
                             const platform::automation::Collection& fields_collection, std::int16_t gl_view_only)
{
    try {
        const std::shared_ptr<ModuleVariable> child = variableOf(fields_collection, locfieldname);
        // Codes that could not be resolved say nothing about the row: its data is kept.
        if (ismed && nCnt2 > 4 && !text::trim(arr_postproc).empty() && !arr_codes.empty()) {
            // MEDVALID takes precedence: MEDSHOW is looked at only when MEDVALID is absent. A
            // custom database skips the MEDVALID test altogether.
            if (text::contains(arr_postproc, "MEDVALID")) {
                if (!iscustomdb && !anyCodeInGroup(arr_codes, med_group)) {
                    child->Enabled = "N";
                }
            } else if (text::contains(arr_postproc, "MEDSHOW") && !anyCodeShown(arr_codes, arr_postproc)) {
                child->Enabled = "N";
            }
        }
        // This also catches a child that was "N" before the call, whose column is then emptied
        // even if the medication tests above did not apply.
        if (child->Enabled != "N") {
            return true;
        }
        // The row is the one being checked, so its column follows the child's name; a column
        // stored elsewhere (a derived one) has nothing here to empty.
        if (gl_view_only == 0 && hasColumn(adorecordset, locfieldname) &&
            !text::trim(adorecordset.Fields(locfieldname).Value().toString()).empty()) {
            emptyColumn(adorecordset, locfieldname);
        }
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

void Clear_Grid(const std::string& locfieldname, const platform::automation::Collection& fields_collection,
                std::int16_t gl_view_only, const std::string& module_id, RuleValueTarget& target)
{
    if (gl_view_only != 0) {
        return;
    }
    try {
        if (!isListVariable(*variableOf(fields_collection, locfieldname), module_id)) {
            return;
        }
    } catch (const std::exception&) {
        // A variable the module does not have has no list to clear.
        return;
    }
    // This call stands outside the try block, so a failure while clearing reaches the caller
    // instead of passing for a missing variable.
    target.clearList(locfieldname);
}

void Clear_Variables_After(std::string& cExitCaseMessage, RuleValueTarget& target, const KORLArulefire& engine,
                           const RuleTable& rules, RuleCall& call)
{
    std::string question;
    if (!Run_Equation_Exitcase("ALL", "ALL", cExitCaseMessage, "GETVALUE", question, engine, rules, call) ||
        call.fields_collection == nullptr) {
        return;
    }
    // Without options, lists are kept. Single values do not depend on this setting.
    const bool clearLists = call.goptions != nullptr && call.goptions->ClearDisabledGrid;
    try {
        bool afterQuestion = false;
        for (const platform::automation::Variant& item : *call.fields_collection) {
            const std::shared_ptr<ModuleVariable> variable = item.objectAs<ModuleVariable>();
            // The question itself is skipped along with everything before it. With A, B, C, D in
            // the collection and B as the question, only C and D are cleared; if no name matches,
            // nothing is.
            if (!afterQuestion) {
                afterQuestion = variable->fieldname == question;
                continue;
            }
            if (isListVariable(*variable, call.module_id)) {
                if (clearLists) {
                    // Clear_Grid tests view-only mode itself, whereas single values are tested in
                    // the branch below.
                    Clear_Grid(variable->fieldname, *call.fields_collection, call.gl_view_only, call.module_id,
                               target);
                }
            } else if (call.gl_view_only == 0 && !isCaseKey(variable->fieldname)) {
                target.saveValue(variable->fieldname, "");
            }
        }
    } catch (const std::exception&) {
        // Clearing stops at the first failure; what was cleared stays cleared.
    }
}

// Gives "0" as soon as one field of the screen holds data and "-1" otherwise. Missing views or
// fields also give "-1", so that result does not prove that the screen was read.
std::string Check_If_Screen_Empty(const std::string& locscreenname, RuleCall& call)
{
    std::string result = "-1";
    if (call.views == nullptr || call.fields_collection == nullptr) {
        return result;
    }
    try {
        for (const ViewRow* view : call.views->fieldsOf(locscreenname)) {
            if (view->screenname != locscreenname) {
                continue;
            }
            // A heading or any other field without a column holds nothing.
            if (!call.fields_collection->Exists(view->fieldname)) {
                continue;
            }
            const std::shared_ptr<ModuleVariable> variable = variableOf(*call.fields_collection, view->fieldname);
            // A list holds data when its table has rows, a single variable when its value is more
            // than blanks.
            const bool holdsData = isListVariable(*variable, call.module_id)
                                       ? call.values.hasRows(text::trim(variable->pcfile))
                                       : !text::trim(call.values.fieldValue(view->fieldname)).empty();
            if (holdsData) {
                result = "0";
                break;
            }
        }
    } catch (const std::exception&) {
        // The result is still "-1" here, since "0" is set just before the loop ends.
        return result;
    }
    return result;
}

} // namespace equations
