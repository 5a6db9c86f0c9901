/*
 * Decides which variables of the module may be entered by evaluating enable, disable, skip and
 * screen-disable rules and writing "Y" or "N" into the shared ModuleVariable objects. One
 * EnableDisableRun serves one call: with a field name it applies that field's rules, without one
 * it works through the screen. Its passes share whether something was disabled, whether a refresh
 * is due and which values are to be cleared. Under sequential entry a scan then closes what
 * follows the first unanswered variable. At the end the indent cascade carries disabling down to
 * indented fields, and clearing follows it.
 */
#include "equations/EnableDisable.h"

#include "equations/EquationText.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/StorageLayout.h"
#include "dictionary/clsScreens.h"
#include "dictionary/clsSuperObject.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <unordered_map>

namespace equations {

namespace {

using dictionary::ModuleVariable;
using platform::automation::Collection;
using platform::automation::Variant;

constexpr const char* disableWarning =
    "The data you entered will disable (and clear values of) related variables. Are you sure you want to "
    "continue? ";
// Yes and No with the information icon.
constexpr int disableWarningButtons = shell::vbYesNo + shell::vbInformation;

// Field names, screen names and rule kinds pass through here before they are compared or used as
// keys, so blanks around them and their case do not matter.
std::string upper(std::string_view text)
{
    return shell::toUpperAscii(text::trim(text));
}

// Only the exact text "N" means disabled. An empty state counts as enabled here, yet the tests
// against "Y" elsewhere still treat it as one to be set.
bool isDisabled(const ModuleVariable& variable)
{
    return variable.Enabled == "N";
}

// The module's variables by their position in fields_collection (from 1) and by name.
class VariablePositions {
public:
    // Without a collection the list stays empty, positionOf gives 0 for each name and the passes
    // find nothing to change.
    explicit VariablePositions(const Collection* fields_collection)
    {
        if (fields_collection == nullptr) {
            return;
        }
        for (const Variant& item : *fields_collection) {
            auto variable = item.objectAs<ModuleVariable>();
            byPosition_.push_back(variable);
            // The size after the push is the position counted from 1, which leaves 0 free for "not
            // found". If a name occurs twice, emplace keeps the first position.
            positionOf_.emplace(upper(variable->fieldname), byPosition_.size());
        }
    }

    std::size_t count() const { return byPosition_.size(); }
    // The position must lie between 1 and count(); a 0 from positionOf has to be ruled out before
    // the call. The variable returned can be changed although the list is const.
    ModuleVariable& at(std::size_t position) const { return *byPosition_[position - 1]; }
    // 0 for a name that is no variable of the module.
    std::size_t positionOf(std::string_view fieldname) const
    {
        const auto found = positionOf_.find(upper(fieldname));
        return found == positionOf_.end() ? 0 : found->second;
    }
    ModuleVariable* find(std::string_view fieldname) const
    {
        const std::size_t position = positionOf(fieldname);
        return position == 0 ? nullptr : &at(position);
    }

private:
    std::vector<std::shared_ptr<ModuleVariable>> byPosition_;
    std::unordered_map<std::string, std::size_t> positionOf_;
};

// One call of the runner: the state the passes share.
class EnableDisableRun {
public:
    EnableDisableRun(const std::string& locfieldname, const std::string& locscreenname, const std::string& locdata,
                     bool isgrid, bool displaywarning, const KORLArulefire& engine, const RuleTable& rules,
                     RuleCall& call)
        : fieldname_(text::trim(locfieldname)), screenname_(text::trim(locscreenname)), locdata_(locdata),
          isgrid_(isgrid), displaywarning_(displaywarning), engine_(engine), rules_(rules), call_(call),
          variables_(call.fields_collection), casehead_(upper(locscreenname) == "CASEHEAD"),
          sequential_(call.goptions != nullptr && call.goptions->SequentialDataEntry)
    {
    }

    // Returns whether a variable was disabled, while bEDChange tells whether states have to be
    // shown again. resetvalue is set to true when the user refuses the warning and is otherwise
    // left alone, so the caller has to initialise it.
    bool run(bool usesuperenabledisable, bool& bEDChange, bool& resetvalue, RuleValueTarget& target)
    {
        if (!casehead_ && screenIsParent()) {
            bEDChange = false;
            return false;
        }
        // Has to come before the passes, since the rules they evaluate read this same call object.
        call_.startRun(locdata_);
        const bool screenMode = fieldname_.empty();
        // Under sequential entry off the case header, what may be entered follows the answers alone.
        const bool rulesDecide = casehead_ || !sequential_;
        // Skips are evaluated here even under sequential entry, because they also decide where the
        // scan below starts.
        if (screenMode && !isgrid_ && !casehead_ && !rules_.rulesOfKind("OESKIP").empty()) {
            skipPass();
        }
        if (screenMode && rulesDecide) {
            refresh_ = true;
            // A screen-disable rule that held ends the matter: the enable rules of single fields
            // could otherwise open fields of the disabled screen again.
            if (!screenDisablePass()) {
                screenEnablePass();
            }
        }
        // The warning comes up before the first disabling of the run, so after a refusal changed_
        // is still false. Scan, cascade and clearing are left out.
        if (!screenMode && !fieldPass(rulesDecide)) {
            resetvalue = true;
            bEDChange = false;
            return changed_;
        }
        // Runs after the rule passes because it reads the states they set: a variable disabled by
        // a skip does not hold the scan up.
        if (!isgrid_ && sequential_ && !casehead_) {
            sequentialScan(screenMode ? scanStart_ : fieldname_, !screenMode);
        }
        return finish(usesuperenabledisable, bEDChange, target);
    }

private:
    // The screen of the set the run is for; nullptr for one that is not in the set.
    std::shared_ptr<dictionary::clsScreens> thisScreen() const
    {
        if (call_.colScreens == nullptr || !call_.colScreens->Exists(screenname_)) {
            return nullptr;
        }
        return call_.colScreens->Item(screenname_).objectAs<dictionary::clsScreens>();
    }
    bool screenIsParent() const
    {
        const auto screen = thisScreen();
        return screen && screen->screenisparent;
    }
    bool screenHasDisables() const
    {
        const auto screen = thisScreen();
        return screen && screen->screenhasdisables;
    }

    const std::vector<const ViewRow*>& viewsOf(const std::string& screenname) const
    {
        // Static, because the function returns a reference that must outlive the call.
        static const std::vector<const ViewRow*> none;
        return call_.views == nullptr ? none : call_.views->fieldsOf(screenname);
    }

    // Edit type 4 in MASTER (the rows held with the views, else the MASTER recordset); without
    // either, or for a field it lacks, no heading.
    bool isHeading(const std::string& fieldname) const
    {
        if (call_.views != nullptr) {
            const FieldRow* field = call_.views->field(fieldname);
            return field != nullptr && field->edittype == dictionary::Heading;
        }
        if (call_.MASTER == nullptr) {
            return false;
        }
        // Seek searches the current index, so the index has to be chosen first. The search moves
        // the current record of the shared MASTER recordset.
        call_.MASTER->setIndex("FIELDNAME");
        call_.MASTER->Seek("=", platform::dao::Variant(fieldname));
        if (call_.MASTER->NoMatch()) {
            return false;
        }
        const platform::dao::Variant edittype = call_.MASTER->Fields("edittype").Value();
        return !edittype.isNull() && edittype.toInteger() == dictionary::Heading;
    }

    // The first field of a screen that is not a heading and is a variable of the module.
    std::string firstEnterableField(const std::string& screenname) const
    {
        for (const ViewRow* row : viewsOf(screenname)) {
            if (variables_.find(row->fieldname) != nullptr && !isHeading(row->fieldname)) {
                return row->fieldname;
            }
        }
        return {};
    }

    bool evaluate(const EquationRule& rule) { return engine_.evaluate_rule(rule, call_); }

    bool onThisScreen(const EquationRule& rule) const
    {
        // A rule with "allall", spelled exactly so, applies on each screen; other names are
        // compared without regard to case.
        return rule.screenname == "allall" || upper(rule.screenname) == upper(screenname_);
    }

    // Asks before the first variable of the run is disabled; false when the user refused.
    bool userAcceptsDisabling()
    {
        // Once something has been disabled, changed_ is true and the question is not repeated: a
        // skip over five variables asks once.
        if (changed_ || !displaywarning_) {
            return true;
        }
        return shell::VelYesNoMsg(disableWarning, disableWarningButtons, "Warning") == shell::vbYes;
    }

    // Besides the state it notes the variable for finish, which may clear its value, and for
    // enableNextEditable, which must not open it again. Callers ask for the user's consent
    // beforehand where it is needed.
    void disable(ModuleVariable& variable, bool toClear)
    {
        variable.Enabled = "N";
        changed_ = true;
        if (toClear) {
            clearing_.push_back(variable.fieldname);
        }
        disabledByRules_.insert(&variable);
    }

    // Enabled for every variable strictly between the two positions, grid children left alone.
    void enableBetween(std::size_t source, std::size_t skipTarget)
    {
        // With source 3 and target 6 the variables 4 and 5 are enabled. A target directly after
        // the source, or before it, leaves nothing to do.
        for (std::size_t p = source + 1; p < skipTarget; ++p) {
            if (!variables_.at(p).multchild) {
                variables_.at(p).Enabled = "Y";
            }
        }
    }

    // Applies the skips named by the fields of this screen when it is opened. It asks nothing and
    // notes nothing for clearing, so values behind a skip are kept. Its other result is
    // scanStart_: the first enterable field of the first screen, or the furthest target of a skip
    // that fired.
    void skipPass()
    {
        const auto screens = call_.colScreens;
        if (screens != nullptr && screens->Count() > 0) {
            const auto first = screens->Item(1).objectAs<dictionary::clsScreens>();
            if (first) {
                scanStart_ = firstEnterableField(first->screenname);
            }
        }
        std::vector<std::string> skipIds;
        std::set<std::string> collected;
        for (const ViewRow* row : viewsOf(screenname_)) {
            const ModuleVariable* variable = variables_.find(row->fieldname);
            if (variable == nullptr) {
                continue;
            }
            // Each unit is an EquationId followed by ";".
            std::size_t from = 0;
            // "A1;B2;" gives A1 from offset 0 and B2 from offset 3; text after the last semicolon
            // is not read. An id named by several fields is collected once, at its first place.
            for (std::size_t end = variable->skiprules.find(';'); end != std::string::npos;
                 from = end + 1, end = variable->skiprules.find(';', from)) {
                const std::string id = upper(std::string_view(variable->skiprules).substr(from, end - from));
                if (!id.empty() && collected.insert(id).second) {
                    skipIds.push_back(id);
                }
            }
        }
        std::unordered_map<std::string, const EquationRule*> skipRules;
        for (const EquationRule* rule : rules_.rulesOfKind("OESKIP")) {
            // When two rules share an EquationId, the first one is kept.
            skipRules.emplace(upper(rule->EquationId), rule);
        }
        std::set<std::string> firedSources;
        std::size_t highestTarget = 0;
        for (const std::string& id : skipIds) {
            const auto found = skipRules.find(id);
            if (found == skipRules.end()) {
                continue;
            }
            const EquationRule& rule = *found->second;
            const std::size_t source = variables_.positionOf(rule.fieldname);
            const std::size_t skipTarget = variables_.positionOf(rule.actionfieldname);
            // After a skip of a source has fired, later skips of the same source are passed over.
            // Otherwise one that does not hold would reopen the variables just disabled.
            if (source == 0 || skipTarget == 0 || isDisabled(variables_.at(source)) ||
                firedSources.count(upper(rule.fieldname)) > 0) {
                continue;
            }
            if (!evaluate(rule)) {
                enableBetween(source, skipTarget);
                continue;
            }
            // Source 3 with target 7 disables 4, 5 and 6. The target itself is not touched here.
            for (std::size_t p = source + 1; p < skipTarget; ++p) {
                ModuleVariable& variable = variables_.at(p);
                if (!variable.multchild && !isDisabled(variable)) {
                    disable(variable, false);
                }
            }
            firedSources.insert(upper(rule.fieldname));
            highestTarget = std::max(highestTarget, skipTarget);
        }
        // If skips to 7 and to 12 fired, the scan starts at 12 and leaves the states before that
        // position alone.
        if (highestTarget != 0) {
            scanStart_ = variables_.at(highestTarget).fieldname;
        }
        refresh_ = true;
    }

    // True when a screen-disable rule held and disabled the screen.
    bool screenDisablePass()
    {
        if (!screenHasDisables()) {
            return false;
        }
        // Screen-disable rules are stored under the screen's name in place of a field name, hence
        // the look-up by screenname_.
        const std::vector<const EquationRule*>& screenRules = rules_.rulesOfField(screenname_);
        if (screenRules.empty()) {
            return false;
        }
        // The range runs from the first enterable field to the last view row that is a variable,
        // by position in the module. A variable lying between them is included even if the view
        // does not show it.
        const std::size_t first = variables_.positionOf(firstEnterableField(screenname_));
        std::size_t last = 0;
        for (const ViewRow* row : viewsOf(screenname_)) {
            if (const std::size_t position = variables_.positionOf(row->fieldname); position != 0) {
                last = position;
            }
        }
        for (const EquationRule* rule : screenRules) {
            if (upper(rule->eventtype) != "SCRDISABLE") {
                continue;
            }
            // A rule that does not hold enables the range and the next one is tried; the first
            // that holds disables it and ends the pass. With positions 10 to 14 and 12 a grid
            // child, the rule acts on 10, 11, 13 and 14.
            const bool holds = evaluate(*rule);
            // Position 0 means the screen has no enterable field. The loop then does nothing, but
            // a rule that holds still makes the result true.
            for (std::size_t p = first; first != 0 && p <= last; ++p) {
                ModuleVariable& variable = variables_.at(p);
                if (variable.multchild) {
                    continue;
                }
                if (!holds) {
                    variable.Enabled = "Y";
                } else if (!isDisabled(variable)) {
                    disable(variable, true);
                }
            }
            if (holds) {
                return true;
            }
        }
        return false;
    }

    // Groups the enable and disable rules by the field they act on, so each row of the screen
    // finds its rules without another walk through the table.
    void screenEnablePass()
    {
        std::unordered_map<std::string, std::vector<const EquationRule*>> byTarget;
        for (const EquationRule& rule : rules_.rows()) {
            const std::string kind = upper(rule.eventtype);
            if ((kind == "OEENABLE" || kind == "OEDISABLE") && onThisScreen(rule)) {
                byTarget[upper(rule.actionfieldname)].push_back(&rule);
            }
        }
        for (const ViewRow* row : viewsOf(screenname_)) {
            ModuleVariable* variable = variables_.find(row->fieldname);
            if (variable == nullptr || !variable->hasenabledisableaction) {
                continue;
            }
            const auto found = byTarget.find(upper(row->fieldname));
            if (found == byTarget.end()) {
                continue;
            }
            // In the order of the index on the action field: the last rule decides.
            for (const EquationRule* rule : found->second) {
                // The two comparisons cover four cases: an OEENABLE that holds and an OEDISABLE
                // that does not hold enable the field; the other two disable it.
                const bool enables = evaluate(*rule) == (upper(rule->eventtype) == "OEENABLE");
                if (enables) {
                    variable->Enabled = "Y";
                } else {
                    // Sets the state without disable(), so opening a screen neither asks nor notes
                    // the value for clearing.
                    if (!isDisabled(*variable)) {
                        changed_ = true;
                    }
                    variable->Enabled = "N";
                }
            }
        }
    }

    // Sets the target enabled or, after the warning, disabled for clearing. False when the user
    // refused the warning.
    bool applyToTarget(ModuleVariable& ruleTarget, bool enables)
    {
        if (enables) {
            if (ruleTarget.Enabled != "Y") {
                ruleTarget.Enabled = "Y";
                refresh_ = true;
            }
            return true;
        }
        // A variable that is already disabled needs no question and is not noted for clearing
        // again.
        if (isDisabled(ruleTarget)) {
            return true;
        }
        if (!userAcceptsDisabling()) {
            return false;
        }
        disable(ruleTarget, true);
        refresh_ = true;
        return true;
    }

    // False when the user refused the warning.
    bool fieldPass(bool rulesDecide)
    {
        // Through this pointer the loop sees the live state of the source, so a rule that disables
        // the source itself keeps those after it from running.
        const ModuleVariable* source = variables_.find(fieldname_);
        if (source == nullptr || !source->hasequation) {
            return true;
        }
        const std::size_t sourcePosition = variables_.positionOf(fieldname_);
        for (const EquationRule* rule : rules_.rulesOfField(fieldname_)) {
            const std::string kind = upper(rule->eventtype);
            const bool skip = kind == "OESKIP";
            if ((!skip && kind != "OEENABLE" && kind != "OEDISABLE") || !onThisScreen(*rule) || isDisabled(*source)) {
                continue;
            }
            // Under sequential entry off the case header only skips go on from here; the answers
            // decide the rest in the scan.
            if (!skip && !rulesDecide) {
                continue;
            }
            // The rule is evaluated before its target is looked up, so one with an unknown target
            // is evaluated but changes nothing.
            const bool holds = evaluate(*rule);
            const std::size_t targetPosition = variables_.positionOf(rule->actionfieldname);
            if (targetPosition == 0) {
                continue;
            }
            ModuleVariable& ruleTarget = variables_.at(targetPosition);
            if (!skip) {
                if (!applyToTarget(ruleTarget, holds == (kind == "OEENABLE"))) {
                    return false;
                }
                continue;
            }
            // A skip that does not hold reopens what lies between source and target, and the
            // field's next rule is tried.
            if (!holds) {
                for (std::size_t p = sourcePosition + 1; p < targetPosition; ++p) {
                    ModuleVariable& variable = variables_.at(p);
                    if (!variable.multchild && variable.Enabled != "Y") {
                        variable.Enabled = "Y";
                        refresh_ = true;
                    }
                }
                continue;
            }
            for (std::size_t p = sourcePosition + 1; p < targetPosition; ++p) {
                ModuleVariable& variable = variables_.at(p);
                if (variable.multchild || isDisabled(variable)) {
                    continue;
                }
                // Asked inside the loop so that no warning appears when everything in between is
                // disabled already.
                if (!userAcceptsDisabling()) {
                    return false;
                }
                disable(variable, true);
                refresh_ = true;
            }
            // Under sequential entry the target is not opened here; enableNextEditable finds it as
            // the next variable that was not just disabled.
            if (rulesDecide && ruleTarget.Enabled != "Y") {
                ruleTarget.Enabled = "Y";
                refresh_ = true;
            }
            // The first skip that holds ends the pass, so rules of the field that come after it
            // are not evaluated.
            return true;
        }
        return true;
    }

    // A variable kept in a grid table counts as answered as soon as the table has a row for the
    // case; for others a text of blanks is no answer.
    bool isAnswered(const ModuleVariable& variable) const
    {
        if (dictionary::isGridTable(variable.pcfile, call_.module_id)) {
            return call_.values.hasRows(variable.pcfile);
        }
        return !text::trim(call_.values.fieldValue(variable.fieldname)).empty();
    }

    // Enable_Child_Grid: no variable after the first unanswered editable one stays enabled.
    void sequentialScan(const std::string& startName, bool fieldMode)
    {
        const std::size_t start = variables_.positionOf(startName);
        // Without a known start the states stay as the earlier passes left them.
        if (startName.empty() || start == 0) {
            return;
        }
        bool blocked = false;
        for (std::size_t p = start; p <= variables_.count(); ++p) {
            ModuleVariable& variable = variables_.at(p);
            if (variable.multchild) {
                continue;
            }
            if (blocked) {
                if (!isDisabled(variable)) {
                    variable.Enabled = "N";
                    changed_ = true;
                    refresh_ = true;
                }
                continue;
            }
            bool answered = false;
            // In field mode locdata_ holds the new value, except for "GETVALUE", which makes the
            // scan read the stored one.
            if (fieldMode && p == start && locdata_ != "GETVALUE") {
                // The value just entered is not stored yet.
                answered = !text::trim(locdata_).empty();
                if (answered) {
                    // Done before the loop reaches the next variable. That one is then met as
                    // enabled and, if unanswered, blocks those after it; left disabled, it would
                    // be passed over.
                    enableNextEditable(p);
                }
            } else {
                answered = isAnswered(variable);
            }
            // Read-only and disabled variables do not block, since the user cannot answer them.
            blocked = !variable.readonly && !isDisabled(variable) && !answered;
        }
    }

    // The variable after an answer is opened whatever its state, except one that a rule of this
    // run has just disabled: a fired skip goes on at its target.
    void enableNextEditable(std::size_t after)
    {
        // Opens one variable at most. After a skip from 5 to 9 has disabled 6, 7 and 8, these are
        // in disabledByRules_ and 9 is opened.
        for (std::size_t p = after + 1; p <= variables_.count(); ++p) {
            ModuleVariable& variable = variables_.at(p);
            if (!variable.readonly && !variable.multchild && disabledByRules_.count(&variable) == 0) {
                variable.Enabled = "Y";
                refresh_ = true;
                return;
            }
        }
    }

    bool finish(bool usesuperenabledisable, bool& bEDChange, RuleValueTarget& target)
    {
        if (!refresh_) {
            bEDChange = false;
            return changed_;
        }
        bEDChange = true;
        // For a grid the states are reported, but neither the cascade nor the clearing is run.
        if (isgrid_) {
            return changed_;
        }
        Collection* fields_collection = call_.fields_collection;
        // The cascade works on the fields of colVariables here, otherwise on the rows of the
        // screen's view. It does not add to clearing_, so a variable it disables keeps its value.
        if (usesuperenabledisable) {
            if (call_.colVariables != nullptr && fields_collection != nullptr) {
                applyIndentCascade(indentedFieldsOf(*call_.colVariables), *fields_collection);
            }
            for (const std::string& name : clearing_) {
                // Variables held in colVariables are not cleared here. Without that collection the
                // whole list goes to clear().
                if (call_.colVariables == nullptr || !call_.colVariables->Exists(name)) {
                    clear(name, target);
                }
            }
            return changed_;
        }
        if (fields_collection != nullptr) {
            std::vector<IndentedField> fields;
            for (const ViewRow* row : viewsOf(screenname_)) {
                fields.push_back({row->fieldname, row->indent, isHeading(row->fieldname)});
            }
            applyIndentCascade(fields, *fields_collection);
        }
        for (const std::string& name : clearing_) {
            clear(name, target);
        }
        return changed_;
    }

    // Saves an empty text through the target. Nothing is saved in a view-only case, nor for a
    // variable in a grid table, whose values are rows rather than one field.
    void clear(const std::string& name, RuleValueTarget& target) const
    {
        const ModuleVariable* variable = variables_.find(name);
        if (variable == nullptr || call_.gl_view_only != 0 ||
            dictionary::isGridTable(variable->pcfile, call_.module_id)) {
            return;
        }
        target.saveValue(variable->fieldname, "");
    }

    const std::string fieldname_;
    const std::string screenname_;
    const std::string locdata_;
    const bool isgrid_;
    const bool displaywarning_;
    // Engine, rules and call are references and must outlive the run, which lives for one call of
    // Run_Equation_Enable_Disable.
    const KORLArulefire& engine_;
    const RuleTable& rules_;
    RuleCall& call_;
    const VariablePositions variables_;
    const bool casehead_;
    const bool sequential_;

    // True once a variable was disabled by a rule or by the scan; enabling alone leaves it false.
    // It also keeps the warning from being asked twice.
    bool changed_ = false;
    // States may have to be shown again. The screen passes set it even if no state differs, while
    // the field pass and the scan set it on a real change.
    bool refresh_ = false;
    // Names in the order they were disabled, kept until finish so that values are saved after the
    // states are settled.
    std::vector<std::string> clearing_;
    std::set<const ModuleVariable*> disabledByRules_;
    // Where the sequential scan of a screen-mode run starts.
    std::string scanStart_;
};

} // namespace

// Keeps the order of the collection, on which the cascade depends, and passes over entries that
// are not a clsSuperObject.
std::vector<IndentedField> indentedFieldsOf(const Collection& colVariables)
{
    std::vector<IndentedField> fields;
    for (const Variant& entry : colVariables) {
        const auto field = entry.objectAs<dictionary::clsSuperObject>();
        if (field) {
            fields.push_back({field->fieldname(), field->indent, field->edittype() == dictionary::Heading});
        }
    }
    return fields;
}

// Goes through the fields from top to bottom and compares each indented one with the last field
// met one level above. It can disable variables but enables none.
void applyIndentCascade(const std::vector<IndentedField>& fields, Collection& fields_collection)
{
    try {
        auto variableOf = [&](const IndentedField& field) -> std::shared_ptr<ModuleVariable> {
            if (field.heading || !fields_collection.Exists(field.fieldname)) {
                return nullptr;
            }
            return fields_collection.Item(field.fieldname).objectAs<ModuleVariable>();
        };
        // Per level (indent + 1) the state and the rule flag of the last field met at that level.
        std::vector<std::string> states(2);
        std::vector<bool> flags(2, false);
        bool seeded = false;
        for (const IndentedField& field : fields) {
            const auto variable = variableOf(field);
            const std::string state = variable ? variable->Enabled : std::string("N");
            const bool ownFlag = variable && variable->hasenabledisableaction;
            // Indent 0 is level 1, so level - 1 is a valid index even there. A negative indent
            // counts as 0.
            const auto level = static_cast<std::size_t>(std::max(field.indent, 0)) + 1;
            // The first field also fills level 1, so a list that begins with an indented field has
            // a state to compare with.
            if (!seeded) {
                states[1] = state;
                flags[1] = ownFlag;
                seeded = true;
            }
            // Levels that were jumped over get an empty state, which is not "N": going from indent
            // 0 straight to 2, the deeper field is not held back by the empty level.
            if (states.size() <= level) {
                states.resize(level + 1);
                flags.resize(level + 1, false);
            }
            flags[level] = ownFlag;
            // An indented variable keeps its state if hasenabledisableaction is set and the level
            // above is not "N".
            if (variable && field.indent != 0 && (!ownFlag || states[level - 1] == "N")) {
                variable->Enabled = "N";
            }
            // Recorded after the change, so disabling travels down: with indents 0, 1 and 2 and
            // the first at "N", the second becomes "N" and then the third. A heading or an unknown
            // name counts as "N" for the level below it.
            states[level] = variable ? variable->Enabled : std::string("N");
        }
    } catch (const std::exception&) {
        // The states set so far stay.
    }
}

bool Run_Equation_Enable_Disable(const std::string& locfieldname, const std::string& locscreenname,
                                 bool usesuperenabledisable, bool& bEDChange, const std::string& locdata, bool isgrid,
                                 bool displaywarning, bool& resetvalue, RuleValueTarget& target,
                                 const KORLArulefire& engine, const RuleTable& rules, RuleCall& call)
{
    try {
        // Built inside the try block because the constructor already walks the variables and may
        // throw.
        EnableDisableRun run(locfieldname, locscreenname, locdata, isgrid, displaywarning, engine, rules, call);
        return run.run(usesuperenabledisable, bEDChange, resetvalue, target);
    } catch (const std::exception&) {
        // The states set so far stay; the out-values are left as they were.
        return false;
    }
}

} // namespace equations
