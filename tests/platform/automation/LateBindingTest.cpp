/*
 * Exercises calling methods and reading or writing properties by name at run time. A test class
 * publishes a member table that maps each name to a handler and the number of arguments it takes.
 * The calls look the name up there, check the kind of access and the argument count, and then run
 * the handler on the object. The tests cover normal use, arguments written back to the caller, the
 * error for each kind of refusal, inheritance, and access through a Variant.
 */
#include "AutomationTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pa = platform::automation;
using pa::test::errorOf;
using pa::Arguments;
using pa::Variant;

namespace {

// Offers one member of each kind the tests need: methods with a fixed or a variable number of
// arguments, and properties that are read-only, write-only, both, or indexed.
class Account : public pa::AutomationObject {
public:
    const pa::MemberTable& members() const override
    {
        // One table serves all accounts, since each handler receives its object as a parameter.
        // Handlers index args without checking, because a call with the wrong number of arguments
        // is refused before they run.
        static const pa::MemberTable table =
            pa::MemberTable::of<Account>()
                .method("Deposit", 1, [](Account& a, Arguments args) { a.balance += args[0].toInt32(); })
                .method("Describe", {0, 1},
                        [](Account& a, Arguments args) {
                            // The limits {0, 1} make the argument optional, so the handler must
                            // test for it before reading it.
                            const std::string prefix = args.empty() ? "Account" : args[0].toString();
                            return prefix + " " + a.owner;
                        })
                // Writes its results back into the caller's arguments.
                .method("Split", 3,
                        [](Account& a, Arguments args) {
                            // Replaces the caller's second argument, whatever it held. The next
                            // line instead changes the string array inside the third one, so the
                            // caller must pass a Variant that already holds an array.
                            args[1] = Variant(a.balance / 2);
                            args[2].stringArray().assign({"half", "half"});
                            return true;
                        })
                .get("Balance", [](Account& a) { return a.balance; })
                .get("Owner", [](Account& a) { return a.owner; })
                .put("Owner", [](Account& a, const Variant& value) { a.owner = value.toString(); })
                .put("Secret", [](Account& a, const Variant& value) { a.secret = value.toString(); })
                .get("History", 1, [](Account& a, Arguments args) { return a.balance * args[0].toInt32(); });
        return table;
    }

    // The state is public so that tests can set it up and check it without going through the
    // binding under test.
    std::int32_t balance = 0;
    std::string owner = "nobody";
    std::string secret;
};

// Adds no table of its own and so uses the one from Account.
class Savings : public Account {};

// Does not override members(), so it has only what the base class supplies.
class Bare : public pa::AutomationObject {};

} // namespace

TEST(LateBinding, CallsMembersByNameWithoutRegardToCase)
{
    Account account;
    pa::Invoke(account, "Deposit", {Variant(40)});
    // The text "2" is converted to a number by the handler, which makes the balance 40 + 2 = 42.
    pa::Invoke(account, "DEPOSIT", {Variant("2")});
    EXPECT_EQ(account.balance, 42);
    EXPECT_EQ(pa::Invoke(account, "describe").toString(), "Account nobody");
    EXPECT_EQ(pa::Invoke(account, "Describe", {Variant("Owned by")}).toString(), "Owned by nobody");
    // The handler returns nothing, which the caller sees as an empty Variant.
    EXPECT_TRUE(pa::Invoke(account, "Deposit", {Variant(0)}).isEmpty());
}

TEST(LateBinding, ReadsAndWritesPropertiesByName)
{
    Account account;
    account.balance = 7;
    pa::PutProperty(account, "owner", Variant("Ann"));
    EXPECT_EQ(account.owner, "Ann");
    EXPECT_EQ(pa::GetProperty(account, "OWNER").toString(), "Ann");
    EXPECT_EQ(pa::GetProperty(account, "Balance"), Variant(7));
    // A call by name reads a property as well.
    EXPECT_EQ(pa::Invoke(account, "Balance"), Variant(7));
    // An indexed property takes its index as an argument: 7 * 3 = 21.
    std::vector<Variant> index{Variant(3)};
    EXPECT_EQ(pa::GetProperty(account, "History", index), Variant(21));
}

TEST(LateBinding, ArgumentsArePassedByReference)
{
    Account account;
    account.balance = 10;
    // The arguments need a named vector, because results written into a temporary list would be
    // lost with it. The third starts as an empty string array for Split to fill.
    std::vector<Variant> args{Variant(), Variant(), Variant(pa::StringArray{})};
    EXPECT_EQ(pa::Invoke(account, "Split", args), Variant(true));
    EXPECT_EQ(args[1], Variant(5));
    EXPECT_EQ(args[2].stringArray(), (pa::StringArray{"half", "half"}));
}

TEST(LateBinding, RefusesWhatTheObjectDoesNotHave)
{
    Account account;
    std::vector<Variant> none;
    // Using a member in a way it does not offer counts as not having it: Secret cannot be read,
    // Balance cannot be written, and Deposit is no property. Only when the access fits is the
    // number of arguments checked, and only then does the handler run and possibly fail on the
    // type.
    const struct {
        std::function<void()> call;
        std::int32_t error;
    } cases[] = {
        {[&] { pa::Invoke(account, "Withdraw"); }, pa::errors::MemberNotSupported},
        {[&] { pa::Invoke(account, "Secret"); }, pa::errors::MemberNotSupported},
        {[&] { pa::GetProperty(account, "Secret"); }, pa::errors::MemberNotSupported},
        {[&] { pa::GetProperty(account, "Deposit", none); }, pa::errors::MemberNotSupported},
        {[&] { pa::PutProperty(account, "Balance", Variant(1)); }, pa::errors::MemberNotSupported},
        {[&] { pa::PutProperty(account, "Deposit", Variant(1)); }, pa::errors::MemberNotSupported},
        {[&] { pa::Invoke(account, "Deposit"); }, pa::errors::WrongArgumentCount},
        {[&] { pa::Invoke(account, "Deposit", {Variant(1), Variant(2)}); }, pa::errors::WrongArgumentCount},
        {[&] { pa::Invoke(account, "Describe", {Variant(1), Variant(2)}); }, pa::errors::WrongArgumentCount},
        {[&] { pa::GetProperty(account, "History"); }, pa::errors::WrongArgumentCount},
        {[&] { pa::Invoke(account, "Deposit", {Variant("many")}); }, pa::errors::TypeMismatch},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.call), c.error);
    }
    // The text "many" fails to convert before anything is added, so even the call that reached its
    // handler left the balance alone.
    EXPECT_EQ(account.balance, 0);
    try {
        pa::Invoke(account, "Withdraw");
    } catch (const pa::AutomationError& error) {
        EXPECT_NE(error.description().find("Withdraw"), std::string::npos);
    }
}

TEST(LateBinding, AnObjectWithoutMembersHasNone)
{
    Bare bare;
    EXPECT_EQ(errorOf([&] { pa::Invoke(bare, "Anything"); }), pa::errors::MemberNotSupported);
}

TEST(LateBinding, ADerivedClassAnswersToTheTableItInherits)
{
    Savings savings;
    // The handler expects an Account, and a Savings object is one, so the inherited table works on
    // it unchanged.
    pa::Invoke(savings, "Deposit", {Variant(5)});
    EXPECT_EQ(savings.balance, 5);
}

TEST(LateBinding, WorksThroughAVariantHoldingTheObject)
{
    auto account = std::make_shared<Account>();
    const Variant held(account);
    // The Variant is const, but the object it shares is not. The changes are therefore visible
    // through account too.
    pa::Invoke(held, "Deposit", {Variant(3)});
    pa::PutProperty(held, "Owner", Variant("Bo"));
    EXPECT_EQ(pa::GetProperty(held, "Balance"), Variant(3));
    EXPECT_EQ(account->owner, "Bo");

    // An object value that refers to no object gives a different error from a value that is no
    // object at all, such as text or an empty Variant.
    EXPECT_EQ(errorOf([] { pa::Invoke(Variant::nothing(), "Deposit"); }), pa::errors::ObjectNotSet);
    EXPECT_EQ(errorOf([] { pa::Invoke(Variant("text"), "Deposit"); }), pa::errors::ObjectRequired);
    EXPECT_EQ(errorOf([] { pa::GetProperty(Variant(), "Balance"); }), pa::errors::ObjectRequired);
}

TEST(LateBinding, DeclaringANameTwiceIsAProgrammingError)
{
    // Names are compared without regard to case, so the method "name" clashes with the property
    // "Name". A get and a put may share a name, as Owner does in Account.
    auto twice = [] {
        return static_cast<pa::MemberTable>(pa::MemberTable::of<Account>()
                                                .get("Name", [](Account&) { return Variant(); })
                                                .method("name", 0, [](Account&, Arguments) {}));
    };
    // The mistake lies in the table and not in a call, so it appears as a std::logic_error while
    // the table is being built.
    EXPECT_THROW(twice(), std::logic_error);
}
