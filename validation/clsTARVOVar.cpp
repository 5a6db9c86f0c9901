/*
 * Makes the fields of an assessment layout entry readable and writable by name. Two helpers turn a
 * name and a pointer to member into a getter and putter pair, and members() runs them once to fill
 * a table that all instances share.
 */
#include "validation/clsTARVOVar.h"

#include "platform/automation/Variant.h"

namespace validation {

namespace pa = platform::automation;

namespace {

template <class Builder>
Builder& textMember(Builder& builder, const char* name, std::string clsTARVOVar::*member)
{
    // The pointer to member is captured by value because the lambda outlives this call; it names a
    // field, not an object, so v supplies the instance each time.
    builder.get(name, [member](clsTARVOVar& v) { return pa::Variant(v.*member); });
    builder.put(name, [member](clsTARVOVar& v, const pa::Variant& value) { v.*member = value.toString(); });
    return builder;
}

template <class Builder>
Builder& integerMember(Builder& builder, const char* name, std::int32_t clsTARVOVar::*member)
{
    // Setting "length" to a Variant holding 8 runs toInt32 and stores 8 in v.length; EndPos is not
    // recalculated.
    builder.get(name, [member](clsTARVOVar& v) { return pa::Variant(v.*member); });
    builder.put(name, [member](clsTARVOVar& v, const pa::Variant& value) { v.*member = value.toInt32(); });
    return builder;
}

} // namespace

const pa::MemberTable& clsTARVOVar::members() const
{
    // The lambda runs only on the first call, as initialiser of the static.
    static const pa::MemberTable table = [] {
        auto builder = pa::MemberTable::of<clsTARVOVar>();
        textMember(builder, "location", &clsTARVOVar::location);
        textMember(builder, "form_desc", &clsTARVOVar::form_desc);
        textMember(builder, "range", &clsTARVOVar::range);
        textMember(builder, "TARVOpict", &clsTARVOVar::TARVOpict);
        textMember(builder, "fld_type", &clsTARVOVar::fld_type);
        textMember(builder, "status_x", &clsTARVOVar::status_x);
        textMember(builder, "status_adm", &clsTARVOVar::status_adm);
        textMember(builder, "skipme", &clsTARVOVar::skipme);
        integerMember(builder, "checklistcnt", &clsTARVOVar::checklistcnt);
        textMember(builder, "fieldname", &clsTARVOVar::fieldname);
        integerMember(builder, "edittype", &clsTARVOVar::edittype);
        textMember(builder, "PCFile", &clsTARVOVar::PCFile);
        textMember(builder, "data", &clsTARVOVar::data);
        // The compiler checks the field's type but not its name: pairing "StartPos" with
        // &clsTARVOVar::EndPos would still build.
        integerMember(builder, "StartPos", &clsTARVOVar::StartPos);
        integerMember(builder, "length", &clsTARVOVar::length);
        integerMember(builder, "ExportOrder", &clsTARVOVar::ExportOrder);
        integerMember(builder, "EndPos", &clsTARVOVar::EndPos);
        return pa::MemberTable(builder);
    }();
    return table;
}

} // namespace validation
