/*
 * Turns the tag of a derive rule into an UPDATE limited to one case and runs it. A run selects the
 * rules of one variable or of the whole table and takes them in order: it looks up the field's
 * storage table, splits the statement into tokens and checks it, adds the case condition, and
 * passes the result with its two parameters to KORLATransact. A DeriveRun carries the tables
 * written and the overall success along, so the listener hears once, after the last statement. A
 * rule that cannot run does not stop those after it.
 */
#include "equations/DerivedValues.h"

#include "equations/EquationText.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/ModuleVariable.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"

#include "shell/basGeneral.h"
#include "shell/shareable.h"

#include <algorithm>
#include <optional>

namespace equations {

namespace {

namespace dao = platform::dao;
using shell::toLowerAscii;
using shell::toUpperAscii;

constexpr const char* location = "basEquation.Run_Derive_Updates_Onscreen";

// ---- Reading a statement ----

enum class TokenKind { Word, QuotedName, Other };

struct Token {
    TokenKind kind;
    // Words in upper case, quoted names without their quotes, anything else as written.
    std::string text;
    // Offset in the statement as written, so the text can be cut here although the token's own
    // text may be in upper case.
    std::size_t begin;
    // Parentheses open around the token. Both parentheses of a pair carry the depth outside them:
    // in "(A)" they have 0 and A has 1.
    int depth;
};

struct Lexed {
    std::vector<Token> tokens;
    // Where the statement ends: before its closing ";", or at the end of the text.
    std::size_t end = 0;
    // Empty while the statement is acceptable; otherwise the reason, worded so that reportRule can
    // put it after its colon.
    std::string refusal;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordStart(char c)
{
    // Bytes from 0x80 up count as letters, so a name in UTF-8 stays one word. The cast matters
    // where char is signed: there such a byte is negative and the comparison would fail.
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || u >= 0x80;
}

bool isWordChar(char c)
{
    return isWordStart(c) || isDigit(c) || c == '$';
}

// The offset just past a quoted part opened at start and closed by close (a doubled close stays
// inside); nothing when it is not closed.
std::optional<std::size_t> pastQuoted(const std::string& sql, std::size_t start, char close)
{
    for (std::size_t i = start + 1; i < sql.size(); ++i) {
        if (sql[i] != close) {
            continue;
        }
        // In 'it''s' the quotes at offsets 3 and 4 are stepped over as a pair and the result is 7.
        // Brackets have no doubling: the first ] closes.
        if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::nullopt;
}

// Expects a part that pastQuoted found closed. A doubled close gives one character, so "a""b"
// becomes a"b; text between brackets is taken as it stands.
std::string unquoted(const std::string& quoted, char close)
{
    std::string name;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        name += quoted[i];
        if (close != ']' && quoted[i] == close) {
            ++i;
        }
    }
    return name;
}

// The tokens of one statement in SQLite's lexical rules. Comments are refused rather than
// skipped: text added after a line comment would be commented out with it.
Lexed lex(const std::string& sql)
{
    Lexed out;
    out.end = sql.size();
    int depth = 0;
    std::size_t i = 0;
    // Hands back what was read so far together with the reason. A caller has to look at refusal
    // before it uses tokens or end.
    auto refuse = [&](const std::string& why) {
        out.refusal = why;
        return out;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            return refuse("it holds a comment");
        }
        if (c == ';') {
            // Further semicolons and blanks may follow the first one: for "UPDATE T SET A = 1; ;"
            // end becomes 18, the offset of the first semicolon.
            const bool onlyBlanksAfter =
                std::all_of(sql.begin() + static_cast<std::ptrdiff_t>(i) + 1, sql.end(),
                            [](char after) { return isBlank(after) || after == ';'; });
            if (!onlyBlanksAfter) {
                return refuse("it holds more than one statement");
            }
            out.end = i;
            break;
        }
        // The case condition binds its two values by position, so a parameter in the statement
        // itself would take one of them.
        if (c == '?' || c == ':' || c == '@' || c == '$') {
            return refuse("it has parameters of its own");
        }
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const auto past = pastQuoted(sql, i, close);
            if (!past) {
                return refuse("a quoted text or name in it is not closed");
            }
            const std::string quoted = sql.substr(i, *past - i);
            // A text in single quotes becomes Other, so neither a table name nor a keyword can be
            // read out of it. The other quoted forms are names and lose their quotes so that they
            // can be compared.
            out.tokens.push_back({c == '\'' ? TokenKind::Other : TokenKind::QuotedName,
                                  c == '\'' ? quoted : unquoted(quoted, close), i, depth});
            i = *past;
            continue;
        }
        if (c == '(' || c == ')') {
            // Tested before the decrement, so depth stays at 0 or above.
            if (c == ')' && depth == 0) {
                return refuse("its parentheses do not match");
            }
            if (c == ')') {
                --depth;
            }
            out.tokens.push_back({TokenKind::Other, std::string(1, c), i, depth});
            if (c == '(') {
                ++depth;
            }
            ++i;
            continue;
        }
        if (isWordStart(c) || isDigit(c) || (c == '.' && isDigit(next))) {
            std::size_t past = i + 1;
            // A number takes its points with it, so 1.5 is one token. A word stops at a point, so
            // T.A gives three tokens and a schema prefix can be noticed.
            const bool word = isWordStart(c);
            while (past < sql.size() && (isWordChar(sql[past]) || (!word && sql[past] == '.'))) {
                ++past;
            }
            const std::string written = sql.substr(i, past - i);
            out.tokens.push_back({word ? TokenKind::Word : TokenKind::Other, word ? toUpperAscii(written) : written, i,
                                  depth});
            i = past;
            continue;
        }
        out.tokens.push_back({TokenKind::Other, std::string(1, c), i, depth});
        ++i;
    }
    if (depth != 0) {
        return refuse("its parentheses do not match");
    }
    return out;
}

// The word must be given in upper case, as Word tokens hold it. A quoted "SET" does not match,
// being a name.
bool isWord(const Token& token, const char* word)
{
    return token.kind == TokenKind::Word && token.text == word;
}

std::string trimRight(std::string text)
{
    while (!text.empty() && isBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

// ---- Running rules ----

bool isDeriveRule(const EquationRule& rule)
{
    const std::string kind = toUpperAscii(rule.eventtype);
    return kind == "DERIVEIF" || kind == "DERIVALL";
}

// The result points at rows held by the rule table, which therefore has to stay unchanged until
// the run is over.
std::vector<const EquationRule*> deriveRulesOf(const std::string& locopt, const RuleTable& rules,
                                               const std::string& module_id)
{
    const std::string deriveScreen = toLowerAscii(text::trim(module_id)) + "deriv";
    const auto runsHere = [&](const EquationRule& rule) {
        return isDeriveRule(rule) && toLowerAscii(rule.screenname) != deriveScreen &&
               !text::trim(Derive_Statement_Of(rule.tag)).empty();
    };
    std::vector<const EquationRule*> selected;
    // Compared as written: "all" would be looked up as the name of a variable.
    if (locopt == "ALL") {
        for (const EquationRule& rule : rules.rows()) {
            if (runsHere(rule)) {
                selected.push_back(&rule);
            }
        }
    } else {
        for (const EquationRule* rule : rules.rulesOfField(locopt)) {
            if (runsHere(*rule)) {
                selected.push_back(rule);
            }
        }
    }
    return selected;
}

std::optional<std::string> storageTableOf(const std::string& fieldname, const RuleCall& call)
{
    if (call.fields_collection == nullptr) {
        return std::nullopt;
    }
    try {
        const auto variable = call.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>();
        if (variable && !variable->pcfile.empty()) {
            return variable->pcfile;
        }
    } catch (const std::exception&) {
        // A rule of a field the module does not have has no table to write to.
    }
    return std::nullopt;
}

void reportRule(const EquationRule& rule, const std::string& why)
{
    shell::report_error("Sub", location, 0,
                        "The derive rule " + rule.EquationId + " of " + rule.fieldname + " was not run: " + why + ".");
}

// What one call of the public procedures has done so far.
struct DeriveRun {
    std::vector<std::string> tablesWritten;
    bool allRan = true;
};

// True when the rule's statement ran.
bool runRule(const EquationRule& rule, const std::string& locdataconnect, const RuleCall& call, DeriveRun& run)
{
    // Without a case the condition would be bound to an empty id, so the rule is refused before
    // its statement is built.
    if (call.currentcase.empty()) {
        reportRule(rule, "no case is open");
        return false;
    }
    const std::optional<std::string> table = storageTableOf(rule.fieldname, call);
    if (!table) {
        reportRule(rule, "its field is not a variable of the module");
        return false;
    }
    const CaseStatement scoped =
        Scope_Derive_Statement(text::trim(Derive_Statement_Of(rule.tag)), *table, call.currentcase, call.reabstraction);
    if (!scoped.accepted) {
        reportRule(rule, scoped.refusal);
        return false;
    }
    // A failed execution only returns false; reportRule is used for the refusals found before this
    // point.
    if (!dictionary::KORLATransact().ADO_Execute(locdataconnect, scoped.sql, scoped.params)) {
        return false;
    }
    // Table names are compared without regard to case and kept in the spelling first met. A table
    // is listed once a statement on it succeeded, whether or not a row matched.
    const std::string written = toUpperAscii(*table);
    const bool known = std::any_of(run.tablesWritten.begin(), run.tablesWritten.end(),
                                   [&](const std::string& t) { return toUpperAscii(t) == written; });
    if (!known) {
        run.tablesWritten.push_back(*table);
    }
    return true;
}

void runVariable(const std::string& locdataconnect, const std::string& locopt, const std::string& currscreen,
                 std::vector<std::string>& arr_fields, const RuleTable& rules, const RuleCall& call, DeriveRun& run)
{
    // With "ALL", arr_fields stays as the caller gave it. For one variable a name is appended per
    // matching rule, so two rules on the same screen append it twice.
    const bool oneVariable = locopt != "ALL";
    for (const EquationRule* rule : deriveRulesOf(locopt, rules, call.module_id)) {
        if (!runRule(*rule, locdataconnect, call, run)) {
            run.allRan = false;
            continue;
        }
        if (oneVariable && toLowerAscii(rule->screenname) == toLowerAscii(currscreen)) {
            arr_fields.push_back(rule->screenname);
        }
    }
}

// The listener hears even when other rules failed, because the statements that ran may have
// changed rows. A run that wrote nothing stays silent, although it may still return true.
bool finish(const DeriveRun& run, DerivedCaseRows& changed)
{
    if (!run.tablesWritten.empty()) {
        changed.caseRowsChanged(run.tablesWritten);
    }
    return run.allRan;
}

} // namespace

// Later colons stay in the statement: "x: UPDATE T SET A = 'b:c'" gives " UPDATE T SET A = 'b:c'",
// and runRule trims the blank in front.
std::string Derive_Statement_Of(const std::string& tag)
{
    const auto colon = tag.find(':');
    return colon == std::string::npos ? tag : tag.substr(colon + 1);
}

// Checks the beginning of the statement, then its top-level clauses, and builds the text last, so
// a refusal leaves accepted false and sql empty.
CaseStatement Scope_Derive_Statement(const std::string& statement, const std::string& table,
                                     const std::string& currentcase, const std::string& reabstraction)
{
    CaseStatement result;
    const Lexed lexed = lex(statement);
    if (!lexed.refusal.empty()) {
        result.refusal = lexed.refusal;
        return result;
    }
    const std::vector<Token>& tokens = lexed.tokens;
    if (tokens.empty() || !isWord(tokens[0], "UPDATE")) {
        result.refusal = "it is not an UPDATE statement";
        return result;
    }
    // Wanting SET directly after the name shuts out an alias, a schema prefix and a conflict
    // clause: in "UPDATE OR IGNORE T SET" the second token is OR, in "UPDATE main.T SET" the third
    // is a point.
    const bool namesTable = tokens.size() > 2 && tokens[1].kind != TokenKind::Other &&
                            toUpperAscii(tokens[1].text) == toUpperAscii(table) && isWord(tokens[2], "SET");
    if (!namesTable) {
        result.refusal = "it is not a plain UPDATE of the table " + table;
        return result;
    }
    std::string quotedTable;
    try {
        // A name that quoteName rejects becomes a refusal of this one rule instead of an exception
        // that would end the whole run.
        quotedTable = dao::quoteName(table);
    } catch (const dao::DaoError& error) {
        result.refusal = error.description();
        return result;
    }

    const Token* where = nullptr;
    bool readsOtherTables = false;
    // Starts behind SET. Words at a depth above 0 belong to subqueries or calls, so the WHERE in
    // "(SELECT B FROM C WHERE D = 1)" is not taken for the statement's own.
    for (std::size_t t = 3; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.depth != 0 || token.kind != TokenKind::Word) {
            continue;
        }
        if (token.text == "RETURNING" || token.text == "ORDER" || token.text == "LIMIT") {
            result.refusal = "it has a " + token.text + " clause";
            return result;
        }
        if (token.text == "FROM" || token.text == "JOIN") {
            readsOtherTables = true;
        }
        if (token.text == "WHERE" && where == nullptr) {
            where = &token;
        }
    }

    // Another table in the statement may have columns of the same names, and the bare names would
    // then be ambiguous.
    const std::string column = readsOtherTables ? quotedTable + "." : std::string();
    const std::string caseCondition = column + "QID = ? AND " + column + "REABSTRA = ?";
    if (where == nullptr) {
        result.sql = trimRight(statement.substr(0, lexed.end)) + " WHERE " + caseCondition;
    } else {
        // 5 is the length of WHERE. In "UPDATE T SET A = 1 WHERE B = 2" the word begins at 19 and
        // the condition is cut from 24.
        const std::size_t conditionStart = where->begin + 5;
        const std::string condition = text::trim(statement.substr(conditionStart, lexed.end - conditionStart));
        if (condition.empty()) {
            result.refusal = "its WHERE has no condition";
            return result;
        }
        // The parentheses keep the case limit over the whole condition. AND binds tighter than OR,
        // so "B = 2 OR C = 3" without them would reach rows of other cases through B = 2.
        result.sql = trimRight(statement.substr(0, where->begin)) + " WHERE (" + condition + ") AND " + caseCondition;
    }
    // Same order as the question marks in caseCondition: the case first, then the reabstraction.
    result.params = {dao::Variant(currentcase), dao::Variant(reabstraction)};
    result.accepted = true;
    return result;
}

bool Run_Derive_Updates_Onscreen(const std::string& locdataconnect, const std::string& locopt,
                                 const std::string& currscreen, std::vector<std::string>& arr_fields,
                                 DerivedCaseRows& changed, const RuleTable& rules, RuleCall& call)
{
    // Counts as success: no rule was selected, so none failed.
    if (call.gl_view_only != 0) {
        return true;
    }
    DeriveRun run;
    runVariable(locdataconnect, locopt, currscreen, arr_fields, rules, call, run);
    return finish(run, changed);
}

bool RunDerivedVariables(const std::string& locfieldnames, const std::string& currentscreen,
                         std::vector<std::string>& arr_fields, const std::string& locdataconnect,
                         DerivedCaseRows& changed, const RuleTable& rules, RuleCall& call)
{
    if (call.gl_view_only != 0) {
        return true;
    }
    // One DeriveRun serves the whole list, so a table written for the first name and again for the
    // third is reported once.
    DeriveRun run;
    std::size_t start = 0;
    // For "A; B;;" the pieces are A, B and an empty one; the blank before B is trimmed and the
    // empty piece is passed over.
    for (auto end = locfieldnames.find(';'); end != std::string::npos; end = locfieldnames.find(';', start)) {
        const std::string name = text::trim(locfieldnames.substr(start, end - start));
        start = end + 1;
        if (!name.empty()) {
            runVariable(locdataconnect, name, currentscreen, arr_fields, rules, call, run);
        }
    }
    return finish(run, changed);
}

} // namespace equations
