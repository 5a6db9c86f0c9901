/*
 * Checks a screen for mandatory values left empty and turns what it finds into lines and a count.
 * Post_Process_Screen walks the screen's rows and sends single fields to postProcessField and
 * grids to postProcessGrid; both report through one Findings object, and the screen's warning
 * rules run last. The RuleCall carries the shared state: the views, the variables whose Enabled
 * flags the grid rules change, and the grid row that stands in for stored values. Helpers let
 * exceptions pass, and the three public functions catch them.
 */
#include "equations/PostProcess.h"

#include "equations/EnableDisable.h"
#include "equations/EquationText.h"
#include "equations/GridRules.h"
#include "equations/RowValues.h"
#include "equations/basEquationShare.h"

#include "dictionary/ModuleVariable.h"

#include "shell/shareable.h"

#include <exception>
#include <stdexcept>

namespace equations {

namespace {

constexpr std::int32_t medicationListEditType = 3;
constexpr std::int32_t headingEditType = 4;
// Run_Enable_Disable_Grid numbers a grid's columns from 5.
constexpr std::int16_t firstGridColumn = 5;

// What post-processing reads of a variable's MASTER row.
struct MasterField {
    std::string title;
    std::string fieldname;
    std::int32_t edittype = 0;
    std::string tag;
};

// Without a MASTER row the name is kept as passed, the title stays empty and edittype stays 0, so
// the field is handled as an ordinary one. call.views must be set; Post_Process_Screen checks that
// before anything gets here.
MasterField masterField(RuleCall& call, const std::string& fieldname)
{
    MasterField field;
    field.fieldname = fieldname;
    if (const FieldRow* row = call.views->field(fieldname)) {
        field.title = row->Title;
        field.fieldname = row->fieldname;
        field.edittype = row->edittype;
        field.tag = row->tag;
    }
    return field;
}

// The exception ends the whole check, and Post_Process_Screen turns it into false. The object
// returned is the one in the collection: the grid check sets Enabled through one call and reads it
// back through another.
std::shared_ptr<dictionary::ModuleVariable> variableOf(RuleCall& call, const std::string& fieldname)
{
    if (call.fields_collection == nullptr) {
        throw std::runtime_error("post-processing needs the module's variables");
    }
    return call.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>();
}

// The counter and the lines of one screen's findings.
class Findings {
public:
    // Keeps references to the caller's list and counter, so both must outlive this object. Because
    // the counter is the caller's, one passed on from screen to screen makes the limit apply to
    // all of them together.
    Findings(std::vector<std::string>& list, std::int32_t& count, bool addItems)
        : list_(list), count_(count), addItems_(addItems)
    {
    }

    void mandatory(const std::string& text)
    {
        // Counts before testing the limit. From 14 the count becomes 15 and the line gets the
        // prefix; the next finding makes it 16 and adds no line. A counter that arrives at 15 or
        // more therefore gives no mandatory lines at all, though it keeps rising.
        ++count_;
        if (count_ == postProcessLimit) {
            prefix_ = "Stopped at 15 Empty Fields:";
        }
        if (addItems_ && count_ <= postProcessLimit) {
            list_.push_back(prefix_ + "MANDATORY: " + text);
        }
    }

    // Warnings neither raise the counter nor stop at the limit.
    void warning(const std::string& text)
    {
        if (addItems_) {
            list_.push_back("WARNING: " + text);
        }
    }

private:
    std::vector<std::string>& list_;
    std::int32_t& count_;
    bool addItems_;
    std::string prefix_;
};

void postProcessField(const ViewRow& row, const MasterField& field, const std::string& screenPart,
                      Findings& findings, const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    const auto variable = variableOf(call, row.fieldname);
    // A value of spaces alone counts as empty. Disabled and filled fields leave here, before any
    // rule is evaluated.
    if (variable->Enabled == "N" || !text::trim(call.values.fieldValue(row.fieldname)).empty()) {
        return;
    }
    // A rule that holds waives the requirement, so true here means no finding. The
    // hasmandatoryorule flag is tested first, which spares fields without such rules the walk
    // through the rule table.
    const bool lifted = variable->hasmandatoryorule && Is_Field_Mandatory(row.fieldname, engine, rules, call);
    if (!lifted && row.mandatory) {
        findings.mandatory(field.title + " (" + screenPart + field.fieldname + ")");
    }
}

// A grid column as post-processing judges it.
struct GridChild {
    std::string title;
    bool mandatory = false;
    std::string postproc;
    std::string fieldname;
};

// The medication categories of a "MEDSGRP|" or "MEDSHOW|" item, as codes joined by ",".
std::string expandedCategories(const std::string& item, RuleCall& call)
{
    // Dereferences gdbmmeds, so callers test medicationsExpand first. The item goes in whole, with
    // its name and "|", and the result is the codes alone.
    std::string listed;
    return Expand_Medication_Categories(*call.gdbmmeds, item, "|", listed, "", ",");
}

bool medicationsExpand(const RuleCall& call)
{
    return call.goptions != nullptr && call.goptions->MedicationDatabase != 0 && call.gdbmmeds != nullptr;
}

// A column's post-processing items with each MEDSHOW item's categories expanded.
std::string childPostproc(const std::string& postproc, RuleCall& call)
{
    // Without a MEDSHOW item or a usable medication database the text is returned exactly as it
    // was.
    if (postproc.find("MEDSHOW") == std::string::npos || !medicationsExpand(call)) {
        return postproc;
    }
    std::string rebuilt;
    std::size_t start = 0;
    // Splits at ";" and ends each rebuilt item with one: "MEDSHOW|7;A" becomes "MEDSHOW|", the
    // expanded codes, then ";A;". A text that already ends in ";" gains no extra item, because
    // start then equals the size and the loop ends.
    while (start < postproc.size()) {
        std::size_t end = postproc.find(';', start);
        const std::string item = postproc.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.find("MEDSHOW") == std::string::npos) {
            rebuilt += item + ";";
        } else {
            rebuilt += "MEDSHOW|" + expandedCategories(item, call) + ";";
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return rebuilt;
}

void postProcessGrid(const ViewRow& row, const MasterField& grid, const std::string& screenPart, Findings& findings,
                     const std::string& screenname, const KORLArulefire& engine, const RuleTable& rules,
                     RuleCall& call, RuleValueTarget& target)
{
    const auto variable = variableOf(call, row.fieldname);
    platform::dao::Recordset* rows = call.values.caseTable(variable->pcfile);
    // The tests run from left to right, so a missing or closed table is never asked for its
    // position. BOF and EOF both true is how DAO shows a recordset without records.
    const bool hasRows = rows != nullptr && rows->isOpen() && !(rows->BOF() && rows->EOF_());

    std::string group;
    const std::string groupItem = Get_List_Item_At(row.postproc, "MEDSGRP");
    // The length leaves out the item's last character as well as the name: "MEDSGRP|12;" has 11
    // characters with the bar at 7, so two characters from position 8 give "12". The size test
    // keeps size - bar - 2 from going below zero, and "MEDSGRP|;" gives an empty group.
    if (const std::size_t bar = groupItem.find('|'); bar != std::string::npos && groupItem.size() > bar + 1) {
        group = groupItem.substr(bar + 1, groupItem.size() - bar - 2);
    }
    if (!group.empty() && medicationsExpand(call)) {
        group = expandedCategories("MEDSGRP|" + group, call);
    }

    // An enabled mandatory grid without rows is one finding, however many mandatory columns it
    // has.
    if (row.mandatory && variable->Enabled != "N" && !hasRows) {
        findings.mandatory("No Values Entered: " + grid.title + " (" + screenPart + grid.fieldname + ")");
        return;
    }
    if (variable->Enabled == "N") {
        if (hasRows) {
            findings.warning("Values Entered, Fieldname Disabled: " + grid.title + " (" + grid.fieldname + ")");
        }
        return;
    }

    std::vector<GridChild> children;
    for (const GridChildRow* child : call.views->childrenOf(row.fieldname)) {
        // A child with indent -1 is not judged and takes no column number either, since the
        // numbers below are counted from the position in children.
        if (child->indent != -1) {
            children.push_back({masterField(call, child->fieldname).title, child->mandatory,
                                childPostproc(child->postproc, call), child->fieldname});
        }
    }
    // An enabled grid without rows gets this far when it is not mandatory, and it passes without a
    // finding.
    if (children.empty() || !hasRows) {
        return;
    }
    // The two lists run parallel to children: index i is the same column in all three. Names are
    // set once, and the values are overwritten for each row.
    call.multarrayfield.clear();
    call.multarrayvalue.clear();
    for (const GridChild& child : children) {
        call.multarrayfield.push_back(child.fieldname);
        call.multarrayvalue.emplace_back();
    }
    const bool medicationList = grid.edittype == medicationListEditType;
    const bool customList = shell::toUpperAscii(grid.tag).find("MEDCUSTOM") != std::string::npos;
    for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) {
        // The Enabled flags belong to the column and not to the row, so each row starts with all
        // of them on. Otherwise a column disabled by one row's rules would go unchecked in the
        // rows after it.
        for (const GridChild& child : children) {
            variableOf(call, child.fieldname)->Enabled = "Y";
        }
        std::vector<std::string> codes;
        const std::string gridValue = textOf(*rows, row.fieldname);
        if (medicationList && call.gdbmmeds != nullptr) {
            Build_Medication_Code_List(codes, gridValue, false, {}, call.goptions ? call.goptions->MedicationDatabase : 0,
                                       true, *call.gdbmmeds);
        }
        // All values are filled in before any rule runs, because a rule of the first column may
        // read a later column of the same row.
        for (std::size_t i = 0; i < children.size(); ++i) {
            call.multarrayvalue[i] = textOf(*rows, children[i].fieldname);
        }
        for (const GridChild& child : children) {
            bool changed = false;
            bool resetvalue = false;
            Run_Equation_Enable_Disable(child.fieldname, screenname, false, changed, "GETVALUE", true, false, resetvalue,
                                        target, engine, rules, call);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Children are numbered from 0 and grid columns from 5, so the third child is column
            // 7. This pass comes after the equation rules have run for all columns of the row.
            Run_Enable_Disable_Grid(static_cast<std::int16_t>(i) + firstGridColumn, *rows, codes, medicationList,
                                    children[i].postproc, group, children[i].fieldname, customList,
                                    *call.fields_collection, call.gl_view_only);
        }
        // Judging waits until both rule passes have gone through all columns, so Enabled has its
        // final state for this row. The line names the row by the grid's own value: column "Dose"
        // (DOSE) in grid "Meds" with value 12 gives "Dose (DOSE) for Meds=12".
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (text::trim(call.multarrayvalue[i]).empty() && children[i].mandatory &&
                variableOf(call, children[i].fieldname)->Enabled == "Y") {
                findings.mandatory(children[i].title + " (" + children[i].fieldname + ") for " + grid.title + "=" +
                                   gridValue);
            }
        }
    }
}

} // namespace

bool Post_Process_Screen(std::vector<std::string>& loclist1, const std::string& locscreenname, std::int32_t& maxcnt,
                         bool gridpostproc, const std::string& locfieldname, bool additemstolist,
                         const KORLArulefire& engine, const RuleTable& rules, RuleCall& call,
                         RuleValueTarget& target)
{
    try {
        if (call.views == nullptr) {
            throw std::runtime_error("post-processing needs the screens' fields");
        }
        const std::string title = call.views->screenTitle(locscreenname);
        // For a screen titled "Labs" a finding reads "Sodium (Screen='Labs',SODIUM)"; without a
        // title the brackets hold just the field name.
        const std::string screenPart = title.empty() ? std::string() : "Screen='" + title + "',";
        Findings findings(loclist1, maxcnt, additemstolist);
        for (const ViewRow* row : call.views->fieldsOf(locscreenname)) {
            const MasterField field = masterField(call, row->fieldname);
            // Headings are passed over before their variable is looked up.
            if (field.edittype == headingEditType) {
                continue;
            }
            if (row->Multiple) {
                // In grid mode the other grids and the single fields are skipped; names are
                // compared without regard to case or outer spaces.
                if (!gridpostproc || shell::toUpperAscii(text::trim(locfieldname)) ==
                                         shell::toUpperAscii(text::trim(row->fieldname))) {
                    postProcessGrid(*row, field, screenPart, findings, locscreenname, engine, rules, call, target);
                }
            } else if (!gridpostproc) {
                postProcessField(*row, field, screenPart, findings, engine, rules, call);
            }
        }
        // Runs in grid mode too, for the whole screen. It catches its own exceptions, so a failure
        // in the warning rules does not turn the result into false.
        Run_Equation_Postproc(loclist1, locscreenname, additemstolist, engine, rules, call);
        return true;
    } catch (const std::exception&) {
        // Lines and counts added before the failure stay with the caller.
        return false;
    }
}

bool Is_Field_Mandatory(const std::string& fieldname, const KORLArulefire& engine, const RuleTable& rules,
                        RuleCall& call)
{
    try {
        // "GETVALUE" makes the rules read the stored value of the field, and the emptied cache
        // keeps an earlier answer from being reused. The setting stays in call after the return.
        call.startRun("GETVALUE");
        for (const EquationRule* rule : rules.rulesOfField(text::trim(fieldname))) {
            if (shell::toUpperAscii(rule->eventtype) == "PPMANDATORY" && engine.evaluate_rule(*rule, call)) {
                return true;
            }
        }
    } catch (const std::exception&) {
        // A failure counts as no rule holding, so the field stays required and is reported when
        // empty.
        return false;
    }
    return false;
}

void Run_Equation_Postproc(std::vector<std::string>& loclist, const std::string& locscreenname, bool additemstolist,
                           const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    try {
        call.startRun("GETVALUE");
        const std::string screen = shell::toLowerAscii(locscreenname);
        for (const EquationRule* rule : rules.rulesOfKind("PPWARN")) {
            if (shell::toLowerAscii(rule->screenname) != screen) {
                continue;
            }
            // This pass writes its own trace: two empty lines and the raw equation.
            const std::int16_t traced = call.lgoptionsdebugon;
            // With the trace off, evaluate_rule does not add its own three lines; the caller's
            // setting is put back before it is tested below.
            call.lgoptionsdebugon = 0;
            const bool holds = engine.evaluate_rule(*rule, call);
            call.lgoptionsdebugon = traced;
            if (traced == -1 && call.debugarr) {
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line("", *call.debugarr);
                Add_Debug_Line(text::trim(rule->EquationId) + ";" + (holds ? "True" : "False") + ";" + rule->equation +
                                   ";",
                               *call.debugarr);
            }
            // Tested after the evaluation and the trace, so a run that lists nothing still traces
            // its rules.
            if (!holds || !additemstolist) {
                continue;
            }
            std::string line = "WARNING: " + rule->message;
            // A tag holding "EDITMSGONLY;", in any case but with its semicolon, leaves the message
            // alone; otherwise the rule's sentence follows in brackets. These lines do not go
            // through Findings, so they appear even when the limit has been passed.
            if (shell::toUpperAscii(rule->tag).find("EDITMSGONLY;") == std::string::npos) {
                line += " (" + engine.rule_sentence(*rule, call) + ")";
            }
            loclist.push_back(line);
        }
    } catch (const std::exception&) {
        // The list keeps the lines written so far.
    }
}

} // namespace equations
