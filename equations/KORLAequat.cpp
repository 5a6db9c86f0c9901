/*
 * Evaluates the text of a rule equation to true or false and lists the fields such a text names.
 * An evaluation first turns the tokens of the text into values, in order, so that a clause can
 * refer to them as T01, T02 and so on. It then builds two texts clause by clause: one with the
 * references kept as names, which the math parser evaluates, and one with the values filled in,
 * which the caller gets back. True is the number -1 throughout, and an exception from any step
 * makes the whole equation false. The caller holds the last equation and its result, which serve
 * as a one-entry cache between calls.
 */
#include "equations/KORLAequat.h"

#include "equations/EquationText.h"

#include "platform/clock/Clock.h"
#include "platform/mathparser/MathParser.h"
#include "shell/shareable.h"

#include <stdexcept>

namespace equations {

namespace {

using namespace equations::text;
namespace math = platform::mathparser;

// Ends an evaluation as false.
struct EvaluationFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value of one token after conversion. text is what clauses compare and show; number is set
// when the value can be calculated with and stays empty for a blank value, the UTD marker and code
// 18. state is the token's code, which later decides how a literal beside the token is read.
struct TokenValue {
    std::string text;
    std::optional<double> number;
    int state = 0;
};

// What the helpers need to look up values during one evaluation. Apart from values it holds
// references to the caller's arguments, so it must not outlive the call that built it.
struct Context {
    CaseValueSource& values;
    const std::string& locdata;
    const std::string& locfieldname;
    const std::vector<std::string>& multarrayfield;
    const std::vector<std::string>& multarrayvalue;
    const std::string& utd;
};

// Looks a field up in a fixed order in which the first hit wins: the value passed in for the
// current field, the parallel arrays, the two special names, and last the stored case. Values not
// yet stored therefore take precedence over stored ones.
std::string fieldValue(const Context& ctx, const std::string& field)
{
    const std::string name = shell::toUpperAscii(trim(field));
    // "GETVALUE" in locdata means that no value was passed in, so the current field is looked up
    // like any other.
    if (ctx.locdata != "GETVALUE" && name == shell::toUpperAscii(ctx.locfieldname)) {
        return ctx.locdata;
    }
    // The two arrays are read in pairs; the bound on both sizes ignores a name without a value or
    // a value without a name.
    for (std::size_t i = 0; i < ctx.multarrayfield.size() && i < ctx.multarrayvalue.size(); ++i) {
        if (shell::toUpperAscii(trim(ctx.multarrayfield[i])) == name) {
            return trim(ctx.multarrayvalue[i]);
        }
    }
    if (contains(name, "SCREEN-")) {
        // The prefix is seven characters long, so "SCREEN-Visit" gives "Visit".
        return field.size() > 7 ? field.substr(7) : std::string();
    }
    if (name == "TODAY") {
        return platform::clock::now().toString("MM/dd/yyyy HH:mm:ss").toStdString();
    }
    return ctx.values.fieldValue(trim(field));
}

// The items of the braced list of a token's condition.
std::vector<std::string> listOf(std::string_view condition)
{
    // Missing braces are an error, not an empty list, so they make the whole equation false
    // instead of a mere non-match.
    std::optional<std::vector<std::string>> items = bracedItems(condition);
    if (!items) {
        throw EvaluationFailed("a list without its braces");
    }
    return std::move(*items);
}

// The comparison is exact, including case and blanks; a caller that wants case ignored has to
// convert the value first.
bool listHolds(const std::vector<std::string>& items, const std::string& value)
{
    return std::find(items.begin(), items.end(), value) != items.end();
}

// Tells whether the value meets the token's condition, without regard to "=" or its opposite;
// tokenValue applies that afterwards. Reached for codes 0, 1, 2, 6 and 39.
bool codedMatch(int code, const std::string& token, std::string_view condition, const std::string& value,
                const Context& ctx)
{
    if (code == 0) {
        // A name of fewer than seven characters makes substr throw, which ends the evaluation as
        // false.
        const std::string screen = trim(tokenFieldName(token)).substr(7);
        return ctx.values.screenState(screen, contains(token, "FILLED") ? CaseValueSource::ScreenTest::Filled
                                                                        : CaseValueSource::ScreenTest::Empty);
    }
    // Tested ahead of the switch, so NULL means a blank value for codes 1, 2, 6 and 39 alike and
    // their lists are not parsed.
    if (contains(condition, "NULL")) {
        return trim(value).empty();
    }
    switch (code) {
    case 1:
        return !value.empty() && listHolds(listOf(condition), value);
    case 2: {
        // The first item is a mask compared position by position, and one shared "1" is enough:
        // mask "0101" matches "0001" at the fourth character but not "1010". The shorter text ends
        // the comparison.
        const std::vector<std::string> mask = listOf(condition);
        for (std::size_t i = 0; i < mask.front().size() && i < value.size(); ++i) {
            if (mask.front()[i] == '1' && value[i] == '1') {
                return true;
            }
        }
        return false;
    }
    case 6: {
        // The codes are compared without their dots, so "250.01" becomes "25001".
        std::string code6;
        for (char c : value) {
            if (c != '.') {
                code6 += c;
            }
        }
        if (code6.empty()) {
            return false;
        }
        // The codes stand between "!" and "}", and the letter after "#" selects the test: "S"
        // looks for the code in the list, anything else takes the first two codes as low and high
        // end.
        const std::size_t bang = condition.find('!');
        const std::size_t hash = condition.find('#');
        const std::size_t close = condition.find('}');
        if (bang == std::string_view::npos || hash == std::string_view::npos || close == std::string_view::npos
            || close < bang) {
            throw EvaluationFailed("an ICD-9 list without its parts");
        }
        std::vector<std::string> codes;
        std::string_view list = condition.substr(bang + 1, close - bang - 1);
        for (;;) {
            const std::size_t comma = list.find(',');
            codes.emplace_back(list.substr(0, comma));
            if (comma == std::string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
        }
        if (condition.substr(hash + 1, 1) == "S") {
            return listHolds(codes, code6);
        }
        if (codes.size() < 2) {
            throw EvaluationFailed("an ICD-9 range without its high code");
        }
        // Both ends belong to the range and the order is that of text, not of numbers. With "250"
        // to "2509", "25001" is inside and "2510" is outside; with "250" to "250", "25001" is
        // outside because the longer text sorts higher.
        return codes[0] <= code6 && code6 <= codes[1];
    }
    case 39: {
        if (value.empty()) {
            return false;
        }
        std::vector<std::string> items;
        // The UTD marker is kept in one piece and not split at semicolons.
        if (value == ctx.utd) {
            items.push_back(value);
        } else {
            std::string_view rest = value;
            while (!rest.empty()) {
                const std::size_t end = rest.find(';');
                // Empty pieces are dropped, so "A;;B;" gives A and B and an empty list entry
                // cannot match by accident.
                if (end != 0) {
                    items.emplace_back(rest.substr(0, end));
                }
                if (end == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(end + 1);
            }
        }
        const std::vector<std::string> listed = listOf(condition);
        // One matching item is enough. The items are put in upper case but the listed codes are
        // not, so a listed code with lower-case letters does not match.
        return std::any_of(items.begin(), items.end(),
                           [&](const std::string& item) { return listHolds(listed, shell::toUpperAscii(item)); });
    }
    default:
        return false;
    }
}

// The condition without the token's closing ")".
std::string bareCondition(std::string_view condition)
{
    // The condition was cut from the token up to its end and so still carries the bracket that
    // closes the token: "MG,KG)" becomes "MG,KG".
    std::string bare = trim(condition);
    if (!bare.empty() && bare.back() == ')') {
        bare.pop_back();
    }
    return trim(bare);
}

// Converts one token to the form in which clauses use it. Codes 0, 1, 2, 6 and 39 are complete
// tests and yield -1 or 0; the others yield the field's value, converted to a number where the
// code asks for it.
TokenValue tokenValue(const std::string& token, const std::string& value, const Context& ctx)
{
    const std::optional<int> tokenNumber = tokenCode(token);
    if (!tokenNumber) {
        throw EvaluationFailed("not a token: " + token);
    }
    const int code = *tokenNumber;
    // The search starts at 4 to pass the opening, such as "E00(". What follows the first comma is
    // the condition; without a comma it is empty.
    const std::size_t comma = token.find(',', 4);
    const std::string_view condition = comma == std::string::npos ? std::string_view() : std::string_view(token).substr(comma + 1);
    TokenValue result;
    result.state = code;
    if (code == 0 || code == 1 || code == 2 || code == 6 || code == 39) {
        const bool equals = contains(condition, "=");
        const bool match = codedMatch(code, token, condition, value, ctx);
        // Without "=" the condition is negated, so the result is true when match and sign agree.
        // For the value 3, "={1,2}" gives 0 and "<>{1,2}" gives -1.
        result.text = match == equals ? "-1" : "0";
        result.number = match == equals ? -1.0 : 0.0;
        return result;
    }
    result.text = value;
    // A blank or UTD value skips conversion and keeps its text, because the clauses treat these
    // two apart from ordinary values.
    if (trim(value).empty() || value == ctx.utd) {
        return result;
    }
    std::optional<double> number;
    switch (code) {
    case 18:
        // Code 18 stays text even when it looks like a number, so "007" is not the same as "7".
        return result;
    case 9:
        number = timeToMinutes(value);
        break;
    case 10:
        number = dateToDayNumber(value);
        break;
    case 11:
        number = datetimeToHours(value);
        break;
    case 16: {
        std::string amount = value;
        if (contains(amount, "U")) {
            amount.pop_back();
        }
        const std::string units = shell::toUpperAscii(bareCondition(condition));
        // The condition holds the unit of the stored value and the unit wanted, in this order,
        // separated by a comma.
        const std::size_t split = units.find(',');
        if (split == std::string::npos) {
            throw EvaluationFailed("a units token without its units");
        }
        const std::string from = trim(units.substr(0, split));
        const std::string to = trim(units.substr(split + 1));
        std::string converted = amount;
        if (from != to) {
            converted = ctx.values.convertUnits(trim(tokenFieldName(token)), amount, from, to).value_or(std::string());
        }
        // A conversion may itself answer with the UTD marker, which is passed on as text so that
        // the clause can recognize it.
        if (converted == ctx.utd) {
            result.text = converted;
            return result;
        }
        number = numberOf(converted);
        // An unusable amount ends the evaluation, unlike a bad time or date, which becomes blank
        // further down.
        if (!number) {
            throw EvaluationFailed("a units value that is no number: " + converted);
        }
        break;
    }
    case 31: {
        // The field's data names the parts of the value, and the position of the wanted name
        // selects the part. With "SYS;DIA;" and the value "120;80", DIA is at index 1 and gives
        // 80. A name counts only when a semicolon closes it.
        const std::string parts = ctx.values.fieldData(trim(tokenFieldName(token)));
        const std::string wanted = shell::toUpperAscii(bareCondition(condition));
        std::size_t position = 0;
        bool found = false;
        for (std::size_t start = 0, index = 0; start < parts.size(); ++index) {
            const std::size_t end = parts.find(';', start);
            if (end == std::string::npos) {
                break;
            }
            if (shell::toUpperAscii(trim(parts.substr(start, end - start))) == wanted) {
                position = index;
                found = true;
                break;
            }
            start = end + 1;
        }
        std::string item;
        if (found) {
            std::size_t start = 0;
            for (std::size_t index = 0; index < position && start != std::string::npos; ++index) {
                start = value.find(';', start);
                start = start == std::string::npos ? start : start + 1;
            }
            // A value with fewer parts than names leaves item empty.
            if (start != std::string::npos) {
                item = value.substr(start, value.find(';', start) - start);
            }
        }
        number = numberOf(item);
        if (!number) {
            throw EvaluationFailed("a part of a multi-number value that is no number");
        }
        break;
    }
    default:
        number = numberOf(value);
        if (!number) {
            // Text that is no number remains comparable as text; a number keeps its stored
            // spelling in text while the evaluator receives the number.
            return result;
        }
        result.number = number;
        return result;
    }
    // A time or date that could not be converted ends up with empty text and from here on counts
    // as a blank value.
    result.text = number ? numberText(*number) : std::string();
    result.number = number;
    return result;
}

// One operand of a clause, its grouping parentheses apart.
struct Operand {
    std::string prefix; // unmatched "(" before it
    std::string core;
    std::string suffix; // unmatched ")" after it
    // Whether core contains a token reference; if not, the operand is a literal.
    bool references = false;
    // Code of the first token referred to; a literal on the other side is read as this kind.
    int firstState = 0;
    // The text the clause compares: the core with the token values in place of its references,
    // the marker NULLLEFT or NULLRIGHT, or empty.
    std::string shown;
    // What goes to the evaluator: the core with its references as names, or a constant.
    std::string expression;
    // Set when a blank value occurs inside a larger core, such as one blank term of a sum; shown
    // then holds the marker word.
    bool marker = false;
};

// Takes off just the outer brackets that have no partner in the operand: "((T01+T02)" gives prefix
// "(" and core "(T01+T02)". They belong to a group that spans several clauses and are put back
// around the finished clause.
void splitUnmatchedParentheses(Operand& operand, std::string_view text)
{
    std::string core(text);
    auto count = [&](char c) { return std::count(core.begin(), core.end(), c); };
    while (!core.empty() && core.front() == '(' && count('(') > count(')')) {
        operand.prefix += '(';
        core.erase(0, 1);
    }
    while (!core.empty() && core.back() == ')' && count(')') > count('(')) {
        operand.suffix += ')';
        core.pop_back();
    }
    operand.core = core;
}

Operand substitute(std::string_view text, const std::vector<TokenValue>& tokens, bool substituteReferences,
                   const char* marker)
{
    Operand operand;
    splitUnmatchedParentheses(operand, text);
    operand.shown = operand.core;
    // The expression keeps the references as names, so the content of a value is never parsed as
    // part of the formula.
    operand.expression = operand.core;
    if (!substituteReferences) {
        return operand;
    }
    std::string shown;
    const std::string& core = operand.core;
    for (std::size_t i = 0; i < core.size(); ++i) {
        // Once references are substituted, a capital T anywhere in the core has to start one; any
        // other T ends the evaluation.
        if (core[i] != 'T') {
            shown += core[i];
            continue;
        }
        const std::optional<std::size_t> number = tokenReferenceAt(core, i, tokens.size());
        if (!number) {
            throw EvaluationFailed("a \"T\" that refers to no token");
        }
        // References count from 1, the vector from 0: T01 is tokens[0].
        const TokenValue& token = tokens[*number - 1];
        if (!operand.references) {
            operand.firstState = token.state;
        }
        operand.references = true;
        if (trim(token.text).empty()) {
            // A blank value that stands alone leaves shown empty and can still be compared with
            // NULL. In a longer core, such as "T01+30", the arithmetic has no result, so the
            // marker is set and the remaining references are not read.
            operand.marker = core.size() != 3;
            operand.shown = operand.marker ? marker : "";
            operand.expression.clear();
            return operand;
        }
        shown += token.text;
        // Passes the two digits; the loop itself steps over the "T".
        i += 2;
    }
    operand.shown = shown;
    return operand;
}

// An operand that is one token reference (step 9's three characters); "(T01)" is grouped, not one.
bool singleReference(const Operand& operand)
{
    return operand.references && operand.core.size() == 3;
}

// A literal of a time, date or date-and-time clause (state 9, 10, 11) in the clause's unit:
// minutes, days or hours. A literal written as a date or time is converted whatever the other
// operand is, so a date beside T01+30 compares day numbers and is never read as a division.
// Beside one reference every literal is read as the field's kind and a plain number is none;
// beside arithmetic or a grouped operand a number is a count of the unit and stays as written.
std::optional<std::string> literalInUnits(int state, const std::string& literal, bool besideSingleReference)
{
    // The two empty answers differ: nullopt tells the caller to leave the literal as written, an
    // empty string makes it a blank operand.
    if (!besideSingleReference && !hasDateOrTimeForm(literal)) {
        return std::nullopt;
    }
    if (numberOf(literal)) {
        return std::string();
    }
    const std::optional<double> converted = state == 9    ? timeToMinutes(literal)
                                            : state == 10 ? dateToDayNumber(literal)
                                                          : datetimeToHours(literal);
    return converted ? numberText(*converted) : std::string();
}

// Changes both texts together so that what is shown and what is evaluated agree, and drops the
// marker because shown no longer holds it.
void setConstant(Operand& operand, const std::string& value)
{
    operand.shown = value;
    operand.expression = value;
    operand.marker = false;
}

// Replaces the written word by the evaluator's symbol and keeps what surrounds it, so brackets
// beside the word survive: ") or (" becomes ") | (".
std::string conjunctionOf(std::string_view written)
{
    std::string conjunction = shell::toUpperAscii(trim(written));
    const bool isOr = contains(conjunction, "OR");
    const std::string word = isOr ? "OR" : "AND";
    const std::string symbol = isOr ? "|" : "&";
    for (std::size_t at = conjunction.find(word); at != std::string::npos; at = conjunction.find(word, at + 1)) {
        conjunction.replace(at, word.size(), symbol);
    }
    conjunction = trim(conjunction);
    if (conjunction.size() > 255) {
        conjunction.resize(255);
    }
    return conjunction;
}

} // namespace

// Runs the evaluation in steps that depend on each other: token values, then clauses, then the
// finished expression. It returns false both for an equation that does not hold and for one that
// cannot be evaluated.
bool KORLAequat::equation_screaming_parse(const std::string& eqstrin, std::string& eqstrout, CaseValueSource& values,
                                          std::string& lastequation, std::int16_t& lastequationresult,
                                          const std::string& locdata, const std::string& locfieldname,
                                          std::string& locrawequation, std::string& loctoken_arr,
                                          std::string& loctoken_value,
                                          const std::vector<std::string>& locmultarrayfield,
                                          const std::vector<std::string>& locmultarrayvalue,
                                          const std::string& locgl_UTDchar, std::int16_t lgoptionsdebugon) const
{
    // The cache compares the equation text alone. A caller whose case values have changed must
    // reset lastequation first, or it gets the earlier answer; the output texts are not touched on
    // this path either.
    if (eqstrin == lastequation) {
        return lastequationresult == -1;
    }
    // Stored before the work starts, so an equation that fails is also remembered, as false.
    lastequation = eqstrin;
    lastequationresult = 0;
    eqstrout.clear();
    const bool debug = lgoptionsdebugon == -1;
    if (debug) {
        loctoken_arr.clear();
        loctoken_value.clear();
    }
    try {
        const Context ctx{values, locdata, locfieldname, locmultarrayfield, locmultarrayvalue, locgl_UTDchar};
        const std::string& utd = locgl_UTDchar;

        std::vector<TokenValue> tokens;
        for (const std::string& token : tokensOf(eqstrin)) {
            // An "E00(" token tests the state of a screen and has no field value; codedMatch asks
            // for that state itself.
            const std::string value = token.size() >= 4 && token.substr(0, 4) == "E00(" ? std::string()
                                                                                     : fieldValue(ctx, tokenFieldName(token));
            if (debug) {
                loctoken_arr += token + ";";
                loctoken_value += value + ";";
            }
            // The position in the vector is the number in the reference, so tokens must be added
            // in text order without gaps. A token that fails ends the equation even if its clause
            // is joined by OR.
            tokens.push_back(tokenValue(token, value, ctx));
        }
        const std::optional<std::vector<Clause>> clauses = clausesOf(eqstrin);
        if (!clauses) {
            throw EvaluationFailed("clauses that are not left|operator|right|");
        }

        std::string expression;
        std::string shown;
        for (const Clause& clause : *clauses) {
            const std::string& op = clause.op;
            Operand left = substitute(clause.left, tokens, contains(clause.left, "T"), "NULLLEFT");
            // Such a right side is a keyword and not a formula, so a T in it is not taken for a
            // reference.
            const bool rightLiteralWord = contains(clause.right, "ANY") || contains(clause.right, "NULL");
            Operand right = substitute(clause.right, tokens, !rightLiteralWord && contains(clause.right, "T"),
                                       "NULLRIGHT");
            // A literal written first ("01/01/2005|<|T01|") takes its kind from the right operand.
            const int state = left.references ? left.firstState : right.firstState;

            // Picks the side to convert. When both sides refer to tokens there is none, as their
            // values were converted already.
            Operand* literal = (!right.references || rightLiteralWord) ? &right : (!left.references ? &left : nullptr);
            // Blank, NULL, ANY and the UTD marker have fixed meanings in the comparison below and
            // must reach it unconverted.
            if (literal && !literal->shown.empty() && literal->shown != "NULL" && literal->shown.rfind("ANY", 0) != 0
                && !isUtdMarker(state, literal->shown, utd)) {
                const Operand& other = literal == &right ? left : right;
                if (state == 18) {
                    // Text is compared here, not by the evaluator, and the outcome is expressed as
                    // numbers. For T01 = 'M', the value M gives -1=-1 and F gives 0=-1; with "<>"
                    // the same numbers give the opposite answer.
                    setConstant(left, literal->shown == "'" + other.shown + "'" ? "-1" : "0");
                    setConstant(right, "-1");
                } else if (state == 9 || state == 10 || state == 11) {
                    const std::optional<std::string> converted =
                        literalInUnits(state, literal->shown, singleReference(other));
                    if (converted) {
                        setConstant(*literal, *converted);
                    }
                }
            }
            // NULL becomes a blank operand, so comparing a blank field with it reaches the case
            // where both sides are empty. This has to follow the conversion above, which
            // recognizes the word.
            if (right.shown == "NULL") {
                setConstant(right, "");
            }

            const std::string& l = left.shown;
            const std::string& r = right.shown;
            // Group brackets go outside the clause's own: left "(T01" and right "2)" of two
            // clauses joined by OR give "((T01=1)|(T02=2))".
            const std::string groupOpen = left.prefix + right.prefix;
            const std::string groupClose = left.suffix + right.suffix;
            std::string clauseExpression;
            std::string clauseShown;
            auto fixed = [&](bool holds) {
                clauseExpression = holds ? "(-1=-1)" : "(-1=0)";
                clauseShown = clauseExpression;
            };
            // The evaluator sees a clause only when both sides have ordinary values. A marker on
            // either side makes it false for any operator, since arithmetic with a blank has no
            // result.
            if (!l.empty() && !r.empty() && l != utd && r != utd && r.rfind("ANY", 0) != 0) {
                if (left.marker || right.marker) {
                    fixed(false);
                } else {
                    clauseExpression = "(" + left.expression + op + right.expression + ")";
                    clauseShown = "(" + l + op + r + ")";
                }
            } else if (op == "<>" && (l.empty() != r.empty() || (l == utd) != (r == utd))) {
                // An unequal clause holds when exactly one side is blank or exactly one is UTD; a
                // blank field therefore satisfies "<> 5" and "<> ANY".
                fixed(true);
            } else if (contains(op, "=")
                       && ((l == utd && r == utd) || (l.empty() && r.empty())
                           || (!l.empty() && l != utd && r.rfind("ANY", 0) == 0))) {
                fixed(true);
            } else {
                // What remains is false, for example a blank value tested with "<".
                fixed(false);
            }
            const std::string conjunction = clause.conjunction.empty() ? std::string() : conjunctionOf(clause.conjunction);
            expression += groupOpen + clauseExpression + groupClose + conjunction;
            shown += groupOpen + clauseShown + groupClose + conjunction;
        }

        // Set before parsing, so the caller has the text even if the parser rejects the
        // expression. After an earlier failure eqstrout is empty and locrawequation keeps its
        // previous content.
        locrawequation = shown;
        eqstrout = shown;
        // The evaluator asks for values by name. A token with a number is supplied as a number and
        // the others as text; a name that is no three-character reference gets no value.
        const math::Value result = math::Expression::parse(expression).evaluate([&](std::string_view name) -> std::optional<math::Value> {
            const std::optional<std::size_t> number = tokenReferenceAt(name, 0, tokens.size());
            if (name.size() != 3 || !number) {
                return std::nullopt;
            }
            const TokenValue& token = tokens[*number - 1];
            if (token.state != 18 && token.number) {
                return math::Value(*token.number);
            }
            return math::Value(token.text);
        });
        const double* number = std::get_if<double>(&result);
        // Exactly -1 counts as true; another non-zero number or a text result does not.
        if (number && *number == -1) {
            lastequationresult = -1;
            return true;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Appends the names to arr_token without clearing it or removing duplicates. A failure keeps what
// was added so far.
void KORLAequat::equation_screaming_fields(const std::string& eqstrin, platform::dao::Recordset& locdrivtabl,
                                           std::vector<std::string>& arr_token) const
{
    auto add = [&](const std::string& name) {
        // TODAY is computed from the clock and is no field, so it is left out.
        if (shell::toUpperAscii(trim(name)) != "TODAY") {
            arr_token.push_back(name);
        }
    };
    try {
        for (const std::string& token : tokensOf(eqstrin)) {
            const std::string name = tokenFieldName(token);
            if (is_special_token(token)) {
                add(name);
                continue;
            }
            const std::size_t open = name.find('(');
            // A name found in the table is a field even if it contains brackets. Otherwise the
            // brackets are taken as a wrapper around one or two names: "X(A|B)" adds A and B.
            if (seekField(locdrivtabl, name) || open == std::string::npos) {
                add(name);
                continue;
            }
            const std::size_t close = name.rfind(')');
            // Without a usable closing bracket the rest of the name is taken.
            const std::string inside = name.substr(open + 1, close == std::string::npos || close < open ? std::string::npos
                                                                                                           : close - open - 1);
            const std::size_t bar = inside.find('|');
            if (bar == std::string::npos) {
                add(inside);
            } else {
                add(inside.substr(0, bar));
                add(inside.substr(bar + 1));
            }
        }
    } catch (const std::exception&) {
        return;
    }
}

// Looks for the words anywhere in the token and in capitals only; equation_screaming_fields adds
// the name of such a token without searching the table.
bool KORLAequat::is_special_token(const std::string& token) const
{
    return contains(token, "SCREEN-") || contains(token, "EMPTY") || contains(token, "FILLED")
           || contains(token, "HOTKEY");
}

bool KORLAequat::seekField(platform::dao::Recordset& master, const std::string& fieldname)
{
    // Seek searches the current index, so the index on the field name must be active first. It is
    // set only when another is in use, and it stays set for the caller.
    if (shell::toUpperAscii(master.Index()) != "FIELDNAME") {
        master.setIndex("fieldname");
    }
    // The search moves the recordset, so the caller's current record is not preserved.
    master.Seek("=", platform::dao::Variant(fieldname));
    return !master.NoMatch();
}

} // namespace equations
