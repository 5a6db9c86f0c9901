/*
 * Checks the evaluator through mathparser, which goes from text to number in one call, and through
 * Expression, which is parsed once and evaluated repeatedly with names supplied by the caller.
 * mathparser returns 0 on success, 1 for text it cannot parse and 2 for an expression it cannot
 * compute, and leaves the result untouched on failure.
 */
#include "platform/mathparser/MathParser.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::mathparser::EvaluationError;
using platform::mathparser::Expression;
using platform::mathparser::mathparser;
using platform::mathparser::ParseError;
using platform::mathparser::Value;

struct NumberCase {
    const char* text;
    double expected;
};

class MathParserNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(MathParserNumbers, ComputesTheExpression)
{
    // 99 is no row's expected value, so a result that was never written cannot pass.
    double result = 99;
    ASSERT_EQ(mathparser(GetParam().text, result), 0) << GetParam().text;
    EXPECT_DOUBLE_EQ(result, GetParam().expected) << GetParam().text;
}

// True is -1 and false is 0. In "5--3" the second minus is a sign, giving 5 - (-3) = 8.
INSTANTIATE_TEST_SUITE_P(Grammar, MathParserNumbers, ::testing::Values(
    NumberCase{"5--3", 8},
    NumberCase{"5-3", 2},
    NumberCase{"-2*3+1", -5},
    NumberCase{"2+3*4", 14},
    NumberCase{"(2+3)*4", 20},
    NumberCase{"7/2", 3.5},
    NumberCase{".5+1.25", 1.75},
    NumberCase{" ( 1 = 1 ) ", -1},
    NumberCase{"(1=2)", 0},
    NumberCase{"(1<>2)", -1},
    NumberCase{"(2<=2)&(3>=4)", 0},
    NumberCase{"(1<2)|(2<1)", -1},
    NumberCase{"(-1=-1)", -1},
    NumberCase{"(-1=0)", 0},
    // "&" binds tighter than "|": true | (false & false) is true.
    NumberCase{"(1=1)|(1=2)&(1=2)", -1},
    // and false & true | true is (false & true) | true.
    NumberCase{"(1=2)&(1=1)|(1=1)", -1},
    NumberCase{"(1=2)&((1=1)|(1=1))", 0},
    NumberCase{"'abc'='abc'", -1},
    NumberCase{"'abc'='ABC'", 0},
    NumberCase{"'abc'<'abd'", -1},
    NumberCase{"3>2", -1},
    NumberCase{"2>3", 0}));

TEST(MathParser, RefusesTextItCannotRead)
{
    for (const char* text : {"", "(1=1", "1=1)", "1=", "1 2", "'open", "1=#", ".", "(1=1)&"}) {
        double result = 42;
        EXPECT_EQ(mathparser(text, result), 1) << text;
        EXPECT_EQ(result, 42) << text;
        EXPECT_THROW(Expression::parse(text), ParseError) << text;
    }
}

TEST(MathParser, RefusesWhatItCannotCompute)
{
    // These parse, but fail on division by zero, mixed types, a name without a value or a final
    // value that is text.
    for (const char* text : {"1/0", "'a'+1", "'a'=1", "X1=1", "('a')&(1=1)", "'text'"}) {
        double result = 42;
        EXPECT_EQ(mathparser(text, result), 2) << text;
        EXPECT_EQ(result, 42) << text;
    }
}

TEST(MathParser, NamesTakeTheirValuesWhenEvaluated)
{
    const Expression expression = Expression::parse("(T01-T02>30)&(T03='ABC')");
    std::map<std::string, Value, std::less<>> values{{"T01", 50.0}, {"T02", 10.0}, {"T03", std::string("ABC")}};
    // Captures values by reference, so later changes reach the expression without parsing it
    // again.
    auto names = [&](std::string_view name) -> std::optional<Value> {
        auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional<Value>(found->second);
    };
    EXPECT_EQ(std::get<double>(expression.evaluate(names)), -1);
    // 50 - 25 = 25 is not above 30, so the first condition turns false.
    values["T02"] = 25.0;
    EXPECT_EQ(std::get<double>(expression.evaluate(names)), 0);
    // A value that is itself expression text stays a value.
    values["T03"] = std::string("ABC')|('1");
    // Makes the first condition true again, so the result depends on T03 alone.
    values["T02"] = 10.0;
    EXPECT_EQ(std::get<double>(expression.evaluate(names)), 0);
    values.erase("T01");
    EXPECT_THROW(expression.evaluate(names), EvaluationError);
    EXPECT_THROW(expression.evaluate(), EvaluationError);
}

} // namespace
