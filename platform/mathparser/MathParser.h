#pragma once

// An expression evaluator over numbers and texts: arithmetic, comparisons and logic, with named
// values supplied by the caller at evaluation time, so values never travel as expression text.
//
// Grammar, loosest binding first:
//   or      := and { "|" and }
//   and     := compare { "&" compare }
//   compare := sum { ("=" | "<>" | "<" | ">" | "<=" | ">=") sum }
//   sum     := product { ("+" | "-") product }
//   product := unary { ("*" | "/") unary }
//   unary   := ("-" | "+") unary | primary
//   primary := number | 'text' | name | "(" or ")"
// Numbers are digits with an optional point ("5", "2.5", ".5"); names are a letter followed by
// letters, digits or "_". Blanks between items are ignored.
//
// Truth: comparisons, "&" and "|" give -1 for true and 0 for false; "&" and "|" read any number
// other than 0 as true. Texts compare with texts only, exactly and by character code; arithmetic
// and logic take numbers only.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform::mathparser {

using Value = std::variant<double, std::string>;

// The text is not an expression of the grammar.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The expression cannot be computed: an unknown name, a text where a number is needed, mixed
// kinds in a comparison, division by zero.
class EvaluationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of a name, or nothing for an unknown name.
using Names = std::function<std::optional<Value>(std::string_view name)>;

class Expression {
public:
    // Throws ParseError.
    static Expression parse(std::string_view text);

    // Throws EvaluationError.
    Value evaluate(const Names& names = {}) const;

    struct Node;

private:
    explicit Expression(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
    std::shared_ptr<const Node> root_;
};

// The classic call: reads and computes the expression and puts a number result into result.
// Returns 0 when it did, 1 when the text is not an expression, 2 when it cannot be computed or
// its result is a text; result is left as it was then.
int mathparser(std::string_view expression, double& result);

} // namespace platform::mathparser
