/*
 * Finds members of an object by name at run time and calls them. A Variant target is first
 * resolved to its object by objectOf; the call then looks up the name in the table the object
 * returns from members(), picks the method, get or put, and runs the stored function. Argument
 * counts are checked before a method or get runs, and failures detected here are thrown as
 * AutomationError.
 */
#include "platform/automation/AutomationObject.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"

#include <vector>

namespace platform::automation {

namespace {

[[noreturn]] void throwNoMember(std::string_view member)
{
    throw AutomationError(errors::MemberNotSupported,
                          standardDescription(errors::MemberNotSupported) + ": " + std::string(member));
}

const MemberTable::Member& findMember(const AutomationObject& object, std::string_view name)
{
    const MemberTable::Member* member = object.members().find(name);
    if (member == nullptr) {
        throwNoMember(name);
    }
    return *member;
}

void checkArity(const MemberTable::Member& member, Arguments args)
{
    // An arity of 1 to 2 accepts one or two arguments; none or three raise error 450.
    const auto count = static_cast<std::int64_t>(args.size());
    if (count < member.arity.minimum || count > member.arity.maximum) {
        throw AutomationError(errors::WrongArgumentCount);
    }
}

// The object a Variant refers to, held for the length of the call.
std::shared_ptr<AutomationObject> objectOf(const Variant& target)
{
    // Tested before isObject so that Nothing gives error 91 and not 424.
    if (target.isNothing()) {
        throw AutomationError(errors::ObjectNotSet);
    }
    if (!target.isObject()) {
        throw AutomationError(errors::ObjectRequired);
    }
    return target.toObject();
}

} // namespace

const MemberTable::Member* MemberTable::find(std::string_view name) const
{
    const auto found = members_.find(foldCase(name));
    return found == members_.end() ? nullptr : &found->second;
}

MemberTable::Member& MemberTable::entry(std::string_view name)
{
    // The first use of a name creates its entry, and later ones share it: a get for "Name" and a
    // put for "NAME" fill one Member, which keeps the spelling "Name".
    Member& member = members_[foldCase(name)];
    if (member.name.empty()) {
        member.name = std::string(name);
    }
    return member;
}

const MemberTable& AutomationObject::members() const
{
    // One empty table serves every object whose class declares no members, so each lookup on them
    // ends in error 438.
    static const MemberTable none;
    return none;
}

Variant Invoke(AutomationObject& object, std::string_view member, Arguments args)
{
    const MemberTable::Member& found = findMember(object, member);
    // The builder refuses a method and a get under one name, so at most one is set; a property
    // with only a put leaves call empty.
    const MemberTable::Call& call = found.method ? found.method : found.get;
    if (!call) {
        throwNoMember(member);
    }
    checkArity(found, args);
    return call(object, args);
}

Variant Invoke(AutomationObject& object, std::string_view member, std::initializer_list<Variant> args)
{
    // The elements of an initializer_list are const, but Arguments needs Variants that the member
    // may write to.
    std::vector<Variant> copies(args);
    return Invoke(object, member, Arguments(copies));
}

Variant Invoke(const Variant& object, std::string_view member, Arguments args)
{
    return Invoke(*objectOf(object), member, args);
}

Variant Invoke(const Variant& object, std::string_view member, std::initializer_list<Variant> args)
{
    return Invoke(*objectOf(object), member, args);
}

Variant GetProperty(AutomationObject& object, std::string_view property, Arguments args)
{
    const MemberTable::Member& found = findMember(object, property);
    if (!found.get) {
        throwNoMember(property);
    }
    checkArity(found, args);
    return found.get(object, args);
}

Variant GetProperty(const Variant& object, std::string_view property, Arguments args)
{
    return GetProperty(*objectOf(object), property, args);
}

void PutProperty(AutomationObject& object, std::string_view property, const Variant& value)
{
    const MemberTable::Member& found = findMember(object, property);
    if (!found.put) {
        throwNoMember(property);
    }
    found.put(object, value);
}

void PutProperty(const Variant& object, std::string_view property, const Variant& value)
{
    PutProperty(*objectOf(object), property, value);
}

} // namespace platform::automation
