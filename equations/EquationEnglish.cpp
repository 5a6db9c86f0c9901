// Equations as sentences for the rule messages, and the function tokens they may hold.

#include "equations/EquationText.h"
#include "equations/KORLAequat.h"

#include "equations/basEquationShare.h"
#include "dictionary/KORLAData.h"

#include "shell/shareable.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace equations {

namespace {

using namespace equations::text;
namespace dao = platform::dao;
using shell::toUpperAscii;

// Ends the building of a sentence: the equation text stands instead.
struct NoSentence : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every name here and in dateFunctions has its label in functionLabels; a function added without
// one is recognized but shown as written. Order is free, since the names are compared with a "("
// or "_" added.
constexpr std::array aggregateFunctions{"COUNT", "MIN", "MAX", "SUM", "AVG", "VARP", "VAR", "STDEVP", "STDEV", "PCT"};
constexpr std::array dateFunctions{"AGE",           "MONTH",        "YEAR",        "DAYSBETWEEN",
                                   "MONTHSBETWEEN", "YEARSBETWEEN", "HOURSBETWEEN"};

// The labels in the order they are tried, each a prefix with "(".
constexpr std::array<std::pair<const char*, const char*>, 17> functionLabels{{
    {"COUNT(", "Count("},
    {"MIN(", "Minimum("},
    {"MAX(", "Maximum("},
    {"SUM(", "Sum("},
    {"AVG(", "Average("},
    {"VARP(", "Variance (population)("},
    {"VAR(", "Variance (population sample)("},
    {"STDEVP(", "Standard Deviation (population)("},
    {"PCT(", "Percent ("},
    {"STDEV(", "Standard Deviation (population sample)("},
    {"AGE(", "Age from date of birth("},
    {"MONTH(", "Month of("},
    {"YEAR(", "Year of("},
    {"DAYSBETWEEN(", "# days between("},
    {"MONTHSBETWEEN(", "# months between("},
    {"YEARSBETWEEN(", "# years between("},
    {"HOURSBETWEEN(", "# hours between("},
}};

// Upper or lower case makes no difference. The "NAME(" form counts anywhere in the text, so a
// function inside a longer expression is found; the "NAME_" form counts only with chkvar and only
// at the very start.
template <std::size_t N>
bool namesFunction(const std::array<const char*, N>& names, const std::string& text, bool chkvar)
{
    const std::string upper = toUpperAscii(text);
    for (const char* name : names) {
        if (contains(upper, std::string(name) + "(") || (chkvar && upper.rfind(std::string(name) + "_", 0) == 0)) {
            return true;
        }
    }
    return false;
}

// Reads the row the recordset stands on, so a successful seek must come first, with nothing moving
// the row in between.
std::string column(dao::Recordset& row, const char* name)
{
    return row.Fields(name).Value().toString();
}

// The ";"-terminated items of a list.
std::vector<std::string> listItems(const std::string& list)
{
    std::vector<std::string> items;
    // The count of ";" is the count of items, so "a;b;" gives two, while in "a;b" the unterminated
    // "b" is dropped. An empty list gives no items.
    const int count = shell::count_char(list, ';');
    for (int i = 0; i < count; ++i) {
        items.push_back(shell::get_delimited_field(list, i, ';'));
    }
    return items;
}

// The condition of a token: what follows its first "," (the closing ")" included).
std::string conditionOf(const std::string& token)
{
    // The search starts at index 4, so a comma among the first four characters is not taken for
    // the separator. A token too short to have one gets an empty condition.
    const std::size_t comma = token.find(',', 4);
    return comma == std::string::npos ? std::string() : token.substr(comma + 1);
}

// Takes off one ")" at most, so a parenthesis belonging to the text before it stays.
std::string withoutClosingParenthesis(std::string text)
{
    text = trim(text);
    if (!text.empty() && text.back() == ')') {
        text.pop_back();
    }
    return text;
}

// Turns a list that cannot be read into NoSentence, so callers can use the result without a test
// and the whole equation falls back to its text.
std::vector<std::string> requiredList(std::string_view condition)
{
    std::optional<std::vector<std::string>> items = bracedItems(condition);
    if (!items) {
        throw NoSentence("a list without its braces");
    }
    return std::move(*items);
}

// Compares the exact end, spaces included, and removes one occurrence. Text that does not end in
// the word stays as it is.
void dropTrailing(std::string& text, const std::string& word)
{
    if (text.size() >= word.size() && text.compare(text.size() - word.size(), word.size(), word) == 0) {
        text.resize(text.size() - word.size());
    }
}

// One token as words. The state starts as the token's code and is changed where the text needs
// other treatment: it decides whether the clause still has to show its operator and right side.
struct TokenText {
    std::string text;
    int state = 0;
};

// The operand with every token reference replaced by that token's text.
std::string spelledOperand(const std::string& operand, const std::vector<TokenText>& tokens, int& lastState,
                           bool& references)
{
    // Copies character by character and takes every capital "T" as the start of a reference; one
    // that is no reference ends the sentence. With several references lastState keeps that of the
    // last one, and with none it stays as the caller set it.
    std::string spelled;
    for (std::size_t i = 0; i < operand.size(); ++i) {
        if (operand[i] != 'T') {
            spelled += operand[i];
            continue;
        }
        const std::optional<std::size_t> number = tokenReferenceAt(operand, i, tokens.size());
        if (!number) {
            throw NoSentence("a \"T\" that refers to no token");
        }
        // References count from 1 and the vector from 0. The text can be read here because all
        // tokens are spelled before any clause.
        spelled += tokens[*number - 1].text;
        lastState = tokens[*number - 1].state;
        references = true;
        // A reference is three characters long: two are skipped here and the third by the loop.
        i += 2;
    }
    return spelled;
}

// True for the states whose clause is written without its operator. Codes 1, 2, 3, 6 and 39 put
// the comparison into the token text, as in 'Title'='Yes', so repeating the clause's own would
// give two. States 93 and 99 stay out of this list so that their clauses keep operator and right
// side.
bool conditionSpelledOut(int state)
{
    return state == 0 || state == 1 || state == 2 || state == 3 || state == 6 || state == 39;
}

} // namespace

// With chkvar a name such as "SUM_DOSE" counts too. The sentence builder passes false, so there
// such a name remains a plain name.
bool KORLAequat::is_aggregate_function(const std::string& stringtoconvert, bool chkvar) const
{
    return namesFunction(aggregateFunctions, stringtoconvert, chkvar);
}

bool KORLAequat::is_date_function(const std::string& stringtoconvert, bool chkvar) const
{
    return namesFunction(dateFunctions, stringtoconvert, chkvar);
}

// Splits what lies between the first "(" and the last ")" at each "|": "DAYSBETWEEN(A | B)" gives
// "A" and "B". Without "(" the list is empty, while "AGE()" gives one empty argument.
std::vector<std::string> KORLAequat::function_argument_list(const std::string& stringtoconvert) const
{
    const std::size_t open = stringtoconvert.find('(');
    if (open == std::string::npos) {
        return {};
    }
    const std::size_t close = stringtoconvert.rfind(')');
    // When no ")" follows the "(", the arguments run to the end of the text.
    std::string inside = stringtoconvert.substr(
        open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
    std::vector<std::string> arguments;
    for (;;) {
        const std::size_t bar = inside.find('|');
        arguments.push_back(trim(inside.substr(0, bar)));
        if (bar == std::string::npos) {
            return arguments;
        }
        inside.erase(0, bar + 1);
    }
}

// Seeks each argument in locdrivtabl and so moves its current row; a caller must seek again before
// reading columns of its own field.
std::string KORLAequat::function_in_english(const std::string& stringtoconvert, dao::Recordset& locdrivtabl) const
{
    const std::string upper = toUpperAscii(trim(stringtoconvert));
    std::string label;
    for (const auto& [prefix, words] : functionLabels) {
        // The label must match at the start of the trimmed text. As each prefix includes "(",
        // "VAR(" cannot take a "VARP(" call.
        if (upper.rfind(prefix, 0) == 0) {
            label = words;
            break;
        }
    }
    if (label.empty()) {
        return stringtoconvert; // a function name only inside the text: the name as written
    }
    const std::vector<std::string> arguments = function_argument_list(stringtoconvert);
    // For "DAYSBETWEEN(A|B)" with only A in the dictionary, titled Admission, the result is "#
    // days between(Admission and B(Not in dictionary)) ".
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        label += seekField(locdrivtabl, arguments[i]) ? column(locdrivtabl, "Title")
                                                      : arguments[i] + "(Not in dictionary)";
        if (i + 1 < arguments.size()) {
            label += " and ";
        }
    }
    return label + ") ";
}

// Kind "C" looks a code up and returns its text; any other kind looks a text up and returns its
// code. The file, table and column names come from Check_External_Option_Files. A database failure
// is not caught here and reaches the caller.
std::string KORLAequat::get_option_file_text(const std::string& code, const std::string& kind,
                                             const std::string& fielddata, const std::string& locgl_UTDchar,
                                             std::string& locdir, const std::string& locapppath) const
{
    std::string file, table, column2, column3;
    const bool found = Check_External_Option_Files(fielddata, file, table, column2, column3, locdir,
                                                              locapppath);
    // "UTD" is only the fallback: a code found in the option table keeps the text stored there.
    // The test for an empty locgl_UTDchar keeps an empty code from turning into "UTD".
    const bool unableToDetermine = !locgl_UTDchar.empty() && code == locgl_UTDchar;
    if (!found) {
        return unableToDetermine ? "UTD" : std::string();
    }
    dao::Database options =
        dictionary::KORLAData::openDatabase((std::filesystem::path(locdir) / file).string(), true);
    dao::Recordset rows = options.OpenRecordset(table, dao::dbOpenTable);
    const bool byCode = kind == "C";
    // Seek searches through the current index, so this must precede it, and it needs the
    // table-type recordset opened above. The index bears the name of the column searched.
    rows.setIndex(byCode ? column3 : column2);
    rows.Seek("=", dao::Variant(code));
    if (rows.NoMatch()) {
        return unableToDetermine ? "UTD" : std::string();
    }
    return rows.Fields(byCode ? column2 : column3).Value().toString();
}

// Works in two passes: first every token becomes a text, then the clauses are written with those
// texts in place of their references. Any standard exception, database failures included, returns
// eqstrin unchanged, so a half-built sentence does not get out.
std::string KORLAequat::equation_screaming_english(const std::string& eqstrin, dao::Recordset& locdrivtabl,
                                                   const std::string& icd9path, const std::string& locgl_UTDchar,
                                                   const std::string& locdir, const std::string& locapppath) const
{
    try {
        // A copy, because get_option_file_text takes the folder by modifiable reference. It is
        // shared by all tokens of the equation.
        std::string optionFolder = locdir;
        std::vector<TokenText> tokens;
        for (const std::string& token : tokensOf(eqstrin)) {
            const std::optional<int> tokenNumber = tokenCode(token);
            if (!tokenNumber) {
                throw NoSentence("not a token: " + token);
            }
            const int code = *tokenNumber;
            const std::string name = trim(tokenFieldName(token));
            const std::string condition = conditionOf(token);
            const bool special = is_special_token(token);
            // A successful seek also sets the row that the branches below read captions and codes
            // from, so nothing may move locdrivtabl before they are done.
            const bool inDictionary = !special && seekField(locdrivtabl, name);
            std::string subject;
            if (special) {
                subject = name;
            } else if (inDictionary) {
                // The dictionary goes first: a field whose name looks like a function call is
                // still shown by its title.
                subject = "'" + column(locdrivtabl, "Title") + "'";
            } else if (is_aggregate_function(name, false) || is_date_function(name, false)) {
                subject = function_in_english(name, locdrivtabl);
            } else {
                subject = name;
            }
            if (subject.empty()) {
                throw NoSentence("a token without a subject");
            }
            // "=" anywhere in the condition means one of the listed values, hence OR; otherwise
            // the value must differ from all of them, hence AND. Values A and B read X='A' OR
            // X='B', or X<>'A' AND X<>'B'.
            const bool equals = contains(condition, "=");
            const std::string op = equals ? "=" : "<>";
            const std::string joining = equals ? " OR " : " AND ";
            const bool isNull = contains(condition, "NULL");
            const std::string nullText = " " + subject + op + "'Null' ";
            // Ends with the joining word so that options can simply be appended; the surplus one
            // at the end is removed after the branches.
            auto option = [&](const std::string& text) { return " " + subject + op + "'" + text + "' " + joining; };

            TokenText result{std::string(), code};
            std::string& text = result.text;
            if (special && (code == 0 || !contains(token, "HOTKEY"))) {
                result.state = 0;
                text = subject + op + (contains(token, "FILLED") ? "FILLED" : "EMPTY");
            } else if (special) {
                // State 99 makes the clause show its operator and right side, since this text is
                // only the name.
                result.state = 99;
                text = subject;
            } else if ((code == 1 || code == 2 || code == 39) && isNull) {
                // Tested before the list branches because a Null condition need not hold a braced
                // list, which they require.
                text = nullText;
            } else if (code == 1) {
                if (inDictionary) {
                    const std::vector<std::string> captions = listItems(column(locdrivtabl, "FieldData"));
                    const std::vector<std::string> codes = listItems(column(locdrivtabl, "fieldvalue"));
                    const std::vector<std::string> listed = requiredList(condition);
                    // Codes and captions pair up by position. With codes "1;2;3;", captions
                    // "Yes;No;Unknown;" and 1 and 3 listed under "=", the text names Yes and
                    // Unknown. The order is the dictionary's, and a listed code the dictionary
                    // lacks is passed over.
                    for (std::size_t i = 0; i < codes.size(); ++i) {
                        if (std::find(listed.begin(), listed.end(), trim(codes[i])) != listed.end()) {
                            text += option(i < captions.size() ? captions[i] : std::string());
                        }
                    }
                }
            } else if (code == 2) {
                if (inDictionary) {
                    const std::vector<std::string> captions = listItems(column(locdrivtabl, "FieldData"));
                    const std::vector<std::string> mask = requiredList(condition);
                    // With four captions, mask "1010" gives caption 4 for position 1 and caption 2
                    // for position 3. The range test below skips positions that lead to no
                    // caption.
                    for (std::size_t p = 1; p <= mask.front().size(); ++p) {
                        if (mask.front()[p - 1] != '1') {
                            continue;
                        }
                        // The first position is the last caption (the "none of these" choice).
                        const std::size_t caption = p == 1 ? captions.size() : p - 1;
                        if (caption >= 1 && caption <= captions.size()) {
                            text += option(captions[caption - 1]);
                        }
                    }
                }
            } else if (code == 3) {
                // The medication part begins after the second comma, counted from index 4; the
                // token's own closing parenthesis is taken off it.
                const std::size_t second = token.find(',', token.find(',', 4) + 1);
                const std::string medication =
                    second == std::string::npos ? std::string() : withoutClosingParenthesis(token.substr(second + 1));
                const std::string upper = toUpperAscii(medication);
                // Taken from the whole token and "=" unless "<>" occurs, whereas op above is "<>"
                // unless "=" occurs. The two can differ, so this branch uses its own.
                const std::string medicationOp = contains(token, "<>") ? "<>" : "=";
                auto named = [&](const char* keyword) {
                    // Cuts the keyword by length from the text as written, which keeps the name's
                    // case, then strips the operator: "GENERICNAME<>aspirin" leaves "aspirin".
                    std::string rest = medication.substr(std::string_view(keyword).size());
                    while (!rest.empty() && (rest.front() == '=' || rest.front() == '<' || rest.front() == '>')) {
                        rest.erase(0, 1);
                    }
                    return rest;
                };
                if (upper.rfind("TRADENAME", 0) == 0) {
                    text = subject + " Trade Name " + medicationOp + "'" + named("TRADENAME") + "'";
                } else if (upper.rfind("GENERICNAME", 0) == 0) {
                    text = subject + " Generic Name " + medicationOp + "'" + named("GENERICNAME") + "'";
                } else if (upper.rfind("CLASS", 0) == 0) {
                    const std::string classJoining = medicationOp == "<>" ? " AND " : " OR ";
                    for (const std::string& medicationClass : requiredList(medication)) {
                        text += " " + subject + " Medication Class " + medicationOp + "'*" + medicationClass + "*'" +
                                classJoining;
                    }
                    // Removed here because classJoining may differ from the joining word that the
                    // common step below looks for.
                    dropTrailing(text, classJoining);
                } else {
                    text = subject;
                    // No comparison was spelled out, so state 93 leaves the operator and right
                    // side to the clause.
                    result.state = 93;
                }
            } else if (code == 6) {
                // Comes before the Null test, so without a code database even a Null condition
                // gives no sentence.
                if (icd9path == "CANCEL" || icd9path.empty()) {
                    throw NoSentence("no ICD-9 codes to describe");
                }
                if (isNull) {
                    text = nullText;
                } else {
                    // The letter after "{" chooses the table, D for diagnoses and otherwise
                    // procedures; the one after "#" tells a list (S) from a range; the codes stand
                    // between "!" and "}".
                    const std::size_t brace = condition.find('{');
                    const std::size_t hash = condition.find('#');
                    const std::size_t bang = condition.find('!');
                    const std::size_t close = condition.find('}');
                    if (brace == std::string::npos || hash == std::string::npos || bang == std::string::npos ||
                        close == std::string::npos || close < bang) {
                        throw NoSentence("an ICD-9 list without its parts");
                    }
                    dao::Database codesDb = dictionary::KORLAData::openDatabase(icd9path, true);
                    dao::Recordset codes = codesDb.OpenRecordset(
                        condition.substr(brace + 1, 1) == "D" ? "icd9diag" : "icd9proc", dao::dbOpenTable);
                    codes.setIndex("code");
                    // An unknown code gives no value: a list leaves that code out, while a range
                    // still shows it with an empty description.
                    auto description = [&](const std::string& wanted) -> std::optional<std::string> {
                        codes.Seek("=", dao::Variant(wanted));
                        return codes.NoMatch() ? std::nullopt : std::optional<std::string>(column(codes, "desc"));
                    };
                    // Puts a "{" before the codes so that the usual list reader can take them
                    // without the marks in front.
                    const std::vector<std::string> listed = requiredList("{" + condition.substr(bang + 1));
                    if (condition.substr(hash + 1, 1) == "S") {
                        for (const std::string& listedCode : listed) {
                            if (const std::optional<std::string> desc = description(listedCode)) {
                                text += option("(" + listedCode + ") " + *desc);
                            }
                        }
                    } else {
                        if (listed.size() < 2) {
                            throw NoSentence("an ICD-9 range without its high code");
                        }
                        // Uses the first two codes as low and high end; further ones are ignored.
                        text = " " + subject + " is between '(" + listed[0] + ") " +
                               description(listed[0]).value_or(std::string()) + "' " + " AND " + " '(" + listed[1] +
                               ") " + description(listed[1]).value_or(std::string()) + "' ";
                    }
                }
            } else if (code == 16) {
                const std::size_t second = token.find(',', token.find(',', 4) + 1);
                // The text after the second comma brings its own ")" to close the parenthesis
                // opened here, so "5)" gives "X(5)". Without a second comma the parentheses stay
                // empty.
                text = subject + "(" + (second == std::string::npos ? std::string(")") : token.substr(second + 1));
            } else if (code == 31) {
                // The closing parenthesis is taken off and put back, so the text ends with one
                // even if the condition had none.
                text = subject + "(" + withoutClosingParenthesis(condition) + ")";
            } else if (code == 39) {
                if (inDictionary) {
                    const std::string fielddata = column(locdrivtabl, "FieldData");
                    for (const std::string& listedCode : requiredList(condition)) {
                        // A code without a text in the option file still appears, with "UTD" or an
                        // empty text, unlike the unmatched codes of code 1.
                        text += option(get_option_file_text(listedCode, "C", fielddata, locgl_UTDchar, optionFolder,
                                                            locapppath));
                    }
                }
            } else {
                text = subject;
            }
            dropTrailing(text, joining);
            // Reached when a field of code 1, 2 or 39 is not in the dictionary, or when nothing
            // listed matched. A gap in the sentence would mislead, so the equation text stands
            // instead.
            if (text.empty()) {
                throw NoSentence("a token without text: " + token);
            }
            // Exactly one entry per token, in token order, since references find their text by
            // position.
            tokens.push_back(std::move(result));
        }

        const std::optional<std::vector<Clause>> clauses = clausesOf(eqstrin);
        if (!clauses) {
            throw NoSentence("clauses that are not left|operator|right|");
        }
        std::string sentence;
        for (const Clause& clause : *clauses) {
            // Set anew for each clause. The right operand is spelled after the left, so a
            // reference there decides the state.
            int state = 0;
            bool leftReferences = false;
            bool rightReferences = false;
            const std::string left = spelledOperand(clause.left, tokens, state, leftReferences);
            // A right side holding "ANY" is kept as written and not searched for references.
            std::string right = contains(clause.right, "ANY")
                                    ? clause.right
                                    : spelledOperand(clause.right, tokens, state, rightReferences);
            // Only a right side written out in the clause is replaced; a token's text that happens
            // to equal the character stays.
            if (!rightReferences && !locgl_UTDchar.empty() && right == locgl_UTDchar) {
                right = "UTD";
            }
            if (conditionSpelledOut(state)) {
                // The token text already makes the comparison, so the operator and the right side
                // up to its first "1" are dropped. What follows is kept, as a closing parenthesis
                // may stand there: "1)" leaves ")". A right side without a "1" is kept whole.
                const std::size_t one = right.find('1');
                const std::string tail = one == std::string::npos ? right
                                         : one + 1 < right.size() ? right.substr(one + 1)
                                                                  : std::string();
                sentence += " (" + left + tail + ") " + clause.conjunction;
            } else {
                sentence += " " + left + " " + clause.op + " " + right + " " + clause.conjunction;
            }
        }
        return sentence;
    } catch (const std::exception&) {
        return eqstrin;
    }
}

} // namespace equations
