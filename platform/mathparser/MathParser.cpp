/*
 * Reads an expression into a tree of nodes and computes that tree in a separate step. Parser
 * descends through one method per binding level, each calling the next tighter one for its
 * operands, and Expression keeps the root. compute() walks the tree from there and asks the
 * caller's Names function for named values, so one parsed expression can be evaluated many times
 * with different values. Errors of the grammar surface as ParseError while parsing, errors of the
 * values as EvaluationError while computing; mathparser() runs both steps and turns these two into
 * return codes.
 */
#include "platform/mathparser/MathParser.h"

#include <cctype>
#include <vector>

namespace platform::mathparser {

namespace {

enum class Op { Number, Text, Name, Negate, Add, Subtract, Multiply, Divide, Equal, NotEqual, Less, Greater,
                LessEqual, GreaterEqual, And, Or };

} // namespace

// Which fields count depends on op: number for Number, text for Text and Name, left alone for
// Negate, left and right for the other operations. Nodes are reached through pointers to const
// once built, so copies of an Expression can share one tree.
struct Expression::Node {
    Op op = Op::Number;
    double number = 0;
    std::string text;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;

// Also builds Negate, with a null right operand.
NodePtr binary(Op op, NodePtr left, NodePtr right)
{
    auto node = std::make_shared<Expression::Node>();
    node->op = op;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// Reads one text once. It holds only a view, so the text must outlive the parser. pos_ is the
// state all methods share: each starts reading there and leaves it just behind what it has used.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        skipBlanks();
        // parseOr() stops at the first thing it cannot use, so the rest has to be checked here: in
        // "2 3" the "3" is left over, in "1)" the bracket.
        if (pos_ != text_.size()) {
            fail("unexpected text");
        }
        return node;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // pos_ counts from 0, the message from 1.
        throw ParseError(what + " at position " + std::to_string(pos_ + 1) + " of \"" + std::string(text_) + "\"");
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    bool take(std::string_view symbol)
    {
        skipBlanks();
        // pos_ never passes the end of the text, which substr needs; at the very end it gives an
        // empty view and no symbol matches. On a mismatch only the blanks are used up, so callers
        // can try one symbol after another.
        if (text_.substr(pos_, symbol.size()) == symbol) {
            pos_ += symbol.size();
            return true;
        }
        return false;
    }

    NodePtr parseOr()
    {
        NodePtr node = parseAnd();
        while (take("|")) {
            // The tree so far becomes the left operand, which makes operators of one level group
            // from the left; the loops of the tighter levels work the same way.
            node = binary(Op::Or, node, parseAnd());
        }
        return node;
    }

    NodePtr parseAnd()
    {
        NodePtr node = parseCompare();
        while (take("&")) {
            node = binary(Op::And, node, parseCompare());
        }
        return node;
    }

    NodePtr parseCompare()
    {
        NodePtr node = parseSum();
        // Comparisons chain from the left and do not mean a range: "3>2>1" is (3>2)>1, that is
        // -1>1, which gives 0.
        for (;;) {
            // Two-character operators first, so "<=" is not read as "<" and "=".
            if (take("<>")) {
                node = binary(Op::NotEqual, node, parseSum());
            } else if (take("<=")) {
                node = binary(Op::LessEqual, node, parseSum());
            } else if (take(">=")) {
                node = binary(Op::GreaterEqual, node, parseSum());
            } else if (take("=")) {
                node = binary(Op::Equal, node, parseSum());
            } else if (take("<")) {
                node = binary(Op::Less, node, parseSum());
            } else if (take(">")) {
                node = binary(Op::Greater, node, parseSum());
            } else {
                return node;
            }
        }
    }

    NodePtr parseSum()
    {
        NodePtr node = parseProduct();
        for (;;) {
            if (take("+")) {
                node = binary(Op::Add, node, parseProduct());
            } else if (take("-")) {
                // "8-3-2" becomes (8-3)-2 = 3; parsing the right side with parseSum() instead
                // would give 8-(3-2) = 7.
                node = binary(Op::Subtract, node, parseProduct());
            } else {
                return node;
            }
        }
    }

    NodePtr parseProduct()
    {
        NodePtr node = parseUnary();
        for (;;) {
            if (take("*")) {
                node = binary(Op::Multiply, node, parseUnary());
            } else if (take("/")) {
                node = binary(Op::Divide, node, parseUnary());
            } else {
                return node;
            }
        }
    }

    NodePtr parseUnary()
    {
        // The sign binds tighter than "*" and "/", and as it calls itself, signs may follow each
        // other: "--2" is 2 and "2*-3" is -6.
        if (take("-")) {
            return binary(Op::Negate, parseUnary(), nullptr);
        }
        if (take("+")) {
            // A leading plus leaves no node in the tree.
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        skipBlanks();
        if (pos_ == text_.size()) {
            fail("missing operand");
        }
        const char c = text_[pos_];
        auto node = std::make_shared<Expression::Node>();
        if (c == '(') {
            ++pos_;
            // Brackets start again at the loosest level and leave no node of their own; the shape
            // of the tree carries the grouping.
            NodePtr inner = parseOr();
            if (!take(")")) {
                fail("missing \")\"");
            }
            return inner;
        }
        // The cast is needed because the character functions are undefined for negative values,
        // which a plain char above 127 can have.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const std::size_t start = pos_;
            bool point = false;
            // A second point ends the number: "1.2.3" reads as 1.2, and the ".3" left over makes
            // parseAll() fail.
            while (pos_ < text_.size()
                   && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || (text_[pos_] == '.' && !point))) {
                point = point || text_[pos_] == '.';
                ++pos_;
            }
            const std::string digits(text_.substr(start, pos_ - start));
            if (digits == ".") {
                fail("a point is not a number");
            }
            node->op = Op::Number;
            node->number = std::stod(digits);
            return node;
        }
        if (c == '\'') {
            // The next quote always closes the text, so a text cannot contain one; two quotes in a
            // row are an empty text.
            const std::size_t close = text_.find('\'', pos_ + 1);
            if (close == std::string_view::npos) {
                fail("unclosed text");
            }
            node->op = Op::Text;
            // For 'ab' at position 0 the closing quote is at 3, so 3 - 0 - 1 = 2 characters are
            // taken from position 1.
            node->text = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
            pos_ = close + 1;
            return node;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                ++pos_;
            }
            node->op = Op::Name;
            node->text = std::string(text_.substr(start, pos_ - start));
            return node;
        }
        fail("unexpected character");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

double truth(bool b)
{
    return b ? -1.0 : 0.0;
}

// Value holds either a double or a string, so once the first test fails, reading the string for
// the message cannot throw.
double numberOf(const Value& value)
{
    if (const double* number = std::get_if<double>(&value)) {
        return *number;
    }
    throw EvaluationError("a text where a number is needed: '" + std::get<std::string>(value) + "'");
}

Value compute(const Expression::Node& node, const Names& names);

template <typename Compare>
double compare(const Value& left, const Value& right, Compare cmp)
{
    // Without this check std::get would throw std::bad_variant_access for mixed kinds, which
    // mathparser() does not catch.
    if (left.index() != right.index()) {
        throw EvaluationError("a number compared with a text");
    }
    if (const double* l = std::get_if<double>(&left)) {
        // Comparing doubles and comparing strings give different ordering types, which is why the
        // callers' lambdas take auto.
        return truth(cmp(*l <=> std::get<double>(right)));
    }
    return truth(cmp(std::get<std::string>(left) <=> std::get<std::string>(right)));
}

Value compute(const Expression::Node& node, const Names& names)
{
    // Leaves and Negate are settled first because their right pointer, and for leaves the left one
    // too, is null and must not be followed below.
    switch (node.op) {
    case Op::Number:
        return node.number;
    case Op::Text:
        return node.text;
    case Op::Name: {
        // An empty Names function, the default of evaluate(), would throw when called; here it
        // makes each name unknown instead.
        std::optional<Value> value = names ? names(node.text) : std::nullopt;
        if (!value) {
            throw EvaluationError("unknown name " + node.text);
        }
        return *value;
    }
    case Op::Negate:
        return -numberOf(compute(*node.left, names));
    default:
        break;
    }
    // Both sides are computed before the operator is looked at, so "&" and "|" do not skip the
    // right one: "0 & 1/0" still fails with division by zero.
    const Value left = compute(*node.left, names);
    const Value right = compute(*node.right, names);
    switch (node.op) {
    case Op::Add:
        return numberOf(left) + numberOf(right);
    case Op::Subtract:
        return numberOf(left) - numberOf(right);
    case Op::Multiply:
        return numberOf(left) * numberOf(right);
    case Op::Divide: {
        const double divisor = numberOf(right);
        // Division of doubles would give an infinity or NaN here without any error, so zero is
        // refused explicitly.
        if (divisor == 0) {
            throw EvaluationError("division by zero");
        }
        return numberOf(left) / divisor;
    }
    case Op::Equal:
        return compare(left, right, [](auto c) { return c == 0; });
    case Op::NotEqual:
        return compare(left, right, [](auto c) { return c != 0; });
    case Op::Less:
        return compare(left, right, [](auto c) { return c < 0; });
    case Op::Greater:
        return compare(left, right, [](auto c) { return c > 0; });
    case Op::LessEqual:
        return compare(left, right, [](auto c) { return c <= 0; });
    case Op::GreaterEqual:
        return compare(left, right, [](auto c) { return c >= 0; });
    case Op::And:
        return truth(numberOf(left) != 0 && numberOf(right) != 0);
    case Op::Or:
        return truth(numberOf(left) != 0 || numberOf(right) != 0);
    default:
        throw EvaluationError("unknown operation");
    }
}

} // namespace

Expression Expression::parse(std::string_view text)
{
    // The root is never null here: parseAll() returns a node or throws. The nodes copy their
    // texts, so the expression does not depend on the text passed in.
    return Expression(Parser(text).parseAll());
}

Value Expression::evaluate(const Names& names) const
{
    return compute(*root_, names);
}

int mathparser(std::string_view expression, double& result)
{
    try {
        const Value value = Expression::parse(expression).evaluate();
        if (const double* number = std::get_if<double>(&value)) {
            result = *number;
            return 0;
        }
        return 2;
    } catch (const ParseError&) {
        return 1;
    } catch (const EvaluationError&) {
        return 2;
    }
}

} // namespace platform::mathparser
