#pragma once

#include "platform/automation/Variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace platform::automation {

class AutomationObject;

// The arguments of a late-bound call. They are passed by reference: a member may write to them
// and the caller reads the new values back.
using Arguments = std::span<Variant>;

// How many arguments a member takes: exactly one number, or a range for trailing optional ones.
struct Arity {
    constexpr Arity(int exactly) : minimum(exactly), maximum(exactly) {}
    constexpr Arity(int least, int most) : minimum(least), maximum(most) {}
    int minimum;
    int maximum;
};

// The members of a class that can be reached by name. Names are compared without regard to
// case; one name is a method, or a property with a get and/or a put.
class MemberTable {
public:
    using Call = std::function<Variant(AutomationObject&, Arguments)>;
    using Put = std::function<void(AutomationObject&, const Variant&)>;

    struct Member {
        std::string name;
        Arity arity{0};
        Call method;
        Call get;
        Put put;
    };

    // Starts the table of class T (a class derived from AutomationObject).
    template <class T>
    class Builder;
    template <class T>
    static Builder<T> of();

    // Empty when the table has no such member.
    const Member* find(std::string_view name) const;

private:
    Member& entry(std::string_view name);

    std::unordered_map<std::string, Member> members_; // by folded name
};

// Base of our classes that are created by class identifier or reached by member name.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    // The members that late-bound callers may use; none unless the class declares some:
    //     const MemberTable& members() const override
    //     {
    //         static const MemberTable table = MemberTable::of<Widget>()
    //             .method("Resize", 2, [](Widget& w, Arguments args) { w.resize(args[0].toInt32(), args[1].toInt32()); })
    //             .get("Name", [](Widget& w) { return Variant(w.name); })
    //             .put("Name", [](Widget& w, const Variant& value) { w.name = value.toString(); });
    //         return table;
    //     }
    virtual const MemberTable& members() const;

protected:
    AutomationObject() = default;
    AutomationObject(const AutomationObject&) = default;
    AutomationObject& operator=(const AutomationObject&) = default;
};

template <class T>
class MemberTable::Builder {
    static_assert(std::is_base_of_v<AutomationObject, T>, "members belong to a class derived from AutomationObject");

public:
    // fn(T&, Arguments) returning a Variant or nothing.
    template <class F>
    Builder& method(std::string_view name, Arity arity, F fn)
    {
        Member& member = table_.entry(name);
        if (member.method || member.get || member.put) {
            throw std::logic_error("member declared twice: " + std::string(name));
        }
        member.arity = arity;
        member.method = wrap(std::move(fn));
        return *this;
    }

    // fn(T&) returning a Variant, or fn(T&, Arguments) with an arity for a property with arguments.
    template <class F>
    Builder& get(std::string_view name, F fn)
    {
        static_assert(std::is_invocable_r_v<Variant, F, T&>, "a property get takes the object only");
        return get(name, 0, [fn = std::move(fn)](T& object, Arguments) { return Variant(fn(object)); });
    }
    template <class F>
    Builder& get(std::string_view name, Arity arity, F fn)
    {
        Member& member = table_.entry(name);
        if (member.method || member.get) {
            throw std::logic_error("member declared twice: " + std::string(name));
        }
        member.arity = arity;
        member.get = wrap(std::move(fn));
        return *this;
    }

    // fn(T&, const Variant& value).
    template <class F>
    Builder& put(std::string_view name, F fn)
    {
        static_assert(std::is_invocable_v<F, T&, const Variant&>, "a property put takes the object and the value");
        Member& member = table_.entry(name);
        if (member.method || member.put) {
            throw std::logic_error("member declared twice: " + std::string(name));
        }
        member.put = [fn = std::move(fn)](AutomationObject& object, const Variant& value) {
            fn(dynamic_cast<T&>(object), value);
        };
        return *this;
    }

    operator MemberTable() const { return table_; }

private:
    template <class F>
    static Call wrap(F fn)
    {
        static_assert(std::is_invocable_v<F, T&, Arguments>, "a member takes the object and its arguments");
        return [fn = std::move(fn)](AutomationObject& object, Arguments args) -> Variant {
            T& self = dynamic_cast<T&>(object);
            if constexpr (std::is_void_v<std::invoke_result_t<F, T&, Arguments>>) {
                fn(self, args);
                return Variant();
            } else {
                return Variant(fn(self, args));
            }
        };
    }

    MemberTable table_;
};

template <class T>
MemberTable::Builder<T> MemberTable::of()
{
    return Builder<T>();
}

// Late binding by member name. Failures are AutomationError: 438 for a member the object does
// not have (or not in the way asked), 450 for the wrong number of arguments; on a Variant,
// 91 when it is Nothing and 424 when it holds no object.
//
// Calls a method, or reads a property when the name is one.
Variant Invoke(AutomationObject& object, std::string_view member, Arguments args = {});
// The same with arguments passed by value (what the member writes to them is dropped).
Variant Invoke(AutomationObject& object, std::string_view member, std::initializer_list<Variant> args);
Variant Invoke(const Variant& object, std::string_view member, Arguments args = {});
Variant Invoke(const Variant& object, std::string_view member, std::initializer_list<Variant> args);
Variant GetProperty(AutomationObject& object, std::string_view property, Arguments args = {});
Variant GetProperty(const Variant& object, std::string_view property, Arguments args = {});
void PutProperty(AutomationObject& object, std::string_view property, const Variant& value);
void PutProperty(const Variant& object, std::string_view property, const Variant& value);

} // namespace platform::automation
