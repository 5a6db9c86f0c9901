/*
 * Exercises the class registry, from registering a class to creating objects from its names. Each
 * test builds its own registry, so no registration carries over to the next test. Some classes are
 * made by a factory in this program. Others name a library, which is loaded when the first object
 * is asked for and then registers the class itself. Failures are checked by error number, and in
 * some cases by words that the description must contain.
 */
#include "AutomationTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace pa = platform::automation;
using pa::test::errorOf;
using pa::Variant;

namespace {

// Gives an empty string when nothing was raised, so a search for expected words in it fails and
// the test notices the missing error. Other exception types pass through to the test framework.
std::string descriptionOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const pa::AutomationError& error) {
        return error.description();
    }
    return {};
}

class Greeter : public pa::AutomationObject {
public:
    const pa::MemberTable& members() const override
    {
        // Built on the first call and then shared by every Greeter. That works because the handler
        // gets the object as a parameter and captures nothing.
        static const pa::MemberTable table = pa::MemberTable::of<Greeter>().method(
            "Greet", 1, [](Greeter&, pa::Arguments args) { return "Hello " + args[0].toString(); });
        return table;
    }
};

const pa::ClassIdentity greeter{"Local.Greeter", "{11111111-2222-3333-4444-555555555555}"};
const pa::ClassIdentity counter{"TestComponent.Counter", "{0B9C1C3E-5D7A-4E2B-9F10-3A4B5C6D7E8F}"};

} // namespace

TEST(ClassRegistry, CreatesARegisteredClassByEitherNameInAnyCase)
{
    pa::ClassRegistry registry;
    registry.registerClass<Greeter>(greeter);
    for (const char* id : {"Local.Greeter", "local.greeter", "{11111111-2222-3333-4444-555555555555}",
                           "{11111111-2222-3333-4444-555555555555}"}) {
        auto object = registry.CreateObject(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(pa::Invoke(*object, "greet", {Variant("you")}).toString(), "Hello you");
    }
    // Both results live until the comparison ends, so the second object cannot reuse the address
    // of the first. Different pointers therefore prove that each call makes a new object.
    EXPECT_NE(registry.CreateObject("Local.Greeter"), registry.CreateObject("Local.Greeter"));
    EXPECT_TRUE(registry.isRegistered("LOCAL.GREETER"));
}

TEST(ClassRegistry, UnknownIdentifiersAreAnErrorThatNamesThem)
{
    pa::ClassRegistry registry;
    registry.registerClass<Greeter>(greeter);
    // The third id differs from the registered one in its last digit only. The last two look like
    // a library file and a path, and fail like any other unknown name.
    for (const char* id : {"Local.Stranger", "", "{11111111-2222-3333-4444-555555555556}", "libc.so.6",
                           "../Local.Greeter"}) {
        EXPECT_EQ(errorOf([&] { registry.CreateObject(id); }), pa::errors::CannotCreateObject) << id;
    }
    EXPECT_NE(descriptionOf([&] { registry.CreateObject("Local.Stranger"); }).find("Local.Stranger"), std::string::npos);
}

TEST(ClassRegistry, RefusesBadOrDoubleRegistrations)
{
    pa::ClassRegistry registry;
    registry.registerClass<Greeter>(greeter);
    // In order: no name at all, a class id without braces, one with 7 and 13 digits in its outer
    // groups instead of 8 and 12, one with a letter that is not hexadecimal, and a program name in
    // braces. The last two clash with the greeter, first by program name in another case, then by
    // class id under a new program name.
    const struct {
        pa::ClassIdentity identity;
    } cases[] = {
        {{"", ""}},
        {{"Other.Class", "11111111-2222-3333-4444-555555555555"}},
        {{"Other.Class", "{1111111-2222-3333-4444-5555555555555}"}},
        {{"Other.Class", "{G1111111-2222-3333-4444-555555555555}"}},
        {{"{Other}", ""}},
        {{"LOCAL.greeter", ""}},
        {{"Other.Class", "{11111111-2222-3333-4444-555555555555}"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { registry.registerClass<Greeter>(c.identity); }), pa::errors::InvalidProcedureCall)
            << c.identity.progId << " " << c.identity.classId;
    }
    // A refused registration registers neither name.
    EXPECT_FALSE(registry.isRegistered("Other.Class"));
    // A library is given as a bare name. An empty name, path parts or a space are refused at
    // registration, before anything is loaded.
    for (const char* library : {"", "../evil", "lib/x", "a b"}) {
        EXPECT_EQ(errorOf([&] { registry.registerLibraryClass({"Some.Class", ""}, library); }),
                  pa::errors::InvalidProcedureCall)
            << library;
    }
}

TEST(ClassRegistry, AFactoryThatMakesNothingIsAnError)
{
    pa::ClassRegistry registry;
    registry.registerClass({"Local.Nothing", ""}, [] { return std::shared_ptr<pa::AutomationObject>(); });
    // A null result from the factory becomes an error, so the caller does not receive a null
    // object.
    EXPECT_EQ(errorOf([&] { registry.CreateObject("Local.Nothing"); }), pa::errors::CannotCreateObject);
}

// The test libraries are built beside this test program, so the default folder finds them.
TEST(ClassRegistry, LoadsTheLibraryThatProvidesAClassOnFirstUse)
{
    pa::ClassRegistry registry;
    EXPECT_EQ(registry.libraryFolder(), pa::executableFolder());
    registry.registerLibraryClass(counter, "automation_test_component");
    // Naming the library only records where the class comes from. The class counts as registered
    // once the library has been loaded and has registered it.
    EXPECT_FALSE(registry.isRegistered(counter.progId));

    auto first = registry.CreateObject("testcomponent.counter");
    EXPECT_TRUE(registry.isRegistered(counter.classId));
    // Increment adds its argument, or 1 when called without one, so the count goes 0, 41, 42.
    pa::Invoke(*first, "Increment", {Variant(41)});
    pa::Invoke(*first, "Increment");
    EXPECT_EQ(pa::GetProperty(*first, "Count"), Variant(42));

    // Loaded once: the class is now registered under both names.
    auto second = registry.CreateObject(counter.classId);
    EXPECT_EQ(pa::GetProperty(*second, "Count"), Variant(0));
    // Count belongs to one object, while Instances reads the same through both. Comparing the two
    // readings keeps the test independent of counters made earlier in the same process.
    EXPECT_EQ(pa::GetProperty(*second, "Instances").toInt32() - pa::GetProperty(*first, "Instances").toInt32(), 0);

    // Errors raised inside the library reach the caller with their number.
    try {
        pa::Invoke(*first, "Fail");
        FAIL() << "no error";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), 1001);
        EXPECT_EQ(error.description(), "counter refused");
    }
}

TEST(ClassRegistry, EachRegistryHasTheLibraryRegisterWithItself)
{
    pa::ClassRegistry one;
    pa::ClassRegistry two;
    one.registerLibraryClass(counter, "automation_test_component");
    two.registerLibraryClass(counter, "automation_test_component");
    auto a = one.CreateObject(counter.progId);
    auto b = two.CreateObject(counter.progId);
    // Loading the library for the first registry does not fill the second one. Each needs its own
    // registration, although both objects report the same Instances.
    EXPECT_TRUE(one.isRegistered(counter.progId));
    EXPECT_TRUE(two.isRegistered(counter.progId));
    EXPECT_EQ(pa::GetProperty(*b, "Instances").toInt32(), pa::GetProperty(*a, "Instances").toInt32());
}

TEST(ClassRegistry, ALibraryThatCannotProvideTheClassIsAnError)
{
    pa::ClassRegistry registry;
    registry.registerLibraryClass({"Missing.Class", ""}, "automation_test_not_built");
    registry.registerLibraryClass({"Silent.Class", ""}, "automation_test_no_entry");
    registry.registerLibraryClass({"TestComponent.Other", ""}, "automation_test_component");
    // Three ways to fail: the library cannot be found, it lacks the registration entry point, or
    // it loads but does not register the wanted class. None shows at registration, only when an
    // object is asked for.
    for (const char* id : {"Missing.Class", "Silent.Class", "TestComponent.Other"}) {
        EXPECT_EQ(errorOf([&] { registry.CreateObject(id); }), pa::errors::CannotCreateObject) << id;
    }
    EXPECT_NE(descriptionOf([&] { registry.CreateObject("TestComponent.Other"); }).find("does not register"),
              std::string::npos);
    EXPECT_NE(descriptionOf([&] { registry.CreateObject("Silent.Class"); }).find(pa::registrationEntryPointName),
              std::string::npos);
}

TEST(ClassRegistry, LoadsOnlyFromItsOwnFolder)
{
    pa::ClassRegistry registry(pa::executableFolder() / "no-such-folder");
    registry.registerLibraryClass(counter, "automation_test_component");
    EXPECT_EQ(errorOf([&] { registry.CreateObject(counter.progId); }), pa::errors::CannotCreateObject);
    // A failed load does not use up the registration. Once the folder is right, the same registry
    // can create the object.
    registry.setLibraryFolder(pa::executableFolder());
    EXPECT_NE(registry.CreateObject(counter.progId), nullptr);

    // The braces matter: with parentheses this line would declare a function. An empty folder
    // makes loading fail and does not fall back to the program's own folder.
    pa::ClassRegistry nowhere{std::filesystem::path()};
    nowhere.registerLibraryClass(counter, "automation_test_component");
    EXPECT_EQ(errorOf([&] { nowhere.CreateObject(counter.progId); }), pa::errors::CannotCreateObject);
}
