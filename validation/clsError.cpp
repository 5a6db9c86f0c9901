/*
 * Makes the three fields of a finding readable and writable by name, converting between each field
 * and a Variant on the way.
 */
#include "validation/clsError.h"

#include "platform/automation/Variant.h"

namespace validation {

namespace pa = platform::automation;

const pa::MemberTable& clsError::members() const
{
    // Built once at the first call and shared by all findings, which is why the functions take the
    // finding as an argument. A new field needs both a get and a put entry here to be readable and
    // writable by name.
    static const pa::MemberTable table =
        pa::MemberTable::of<clsError>()
            .get("errororder", [](clsError& e) { return pa::Variant(e.errororder); })
            .put("errororder", [](clsError& e, const pa::Variant& v) { e.errororder = v.toInt32(); })
            .get("errorstring", [](clsError& e) { return pa::Variant(e.errorstring); })
            .put("errorstring", [](clsError& e, const pa::Variant& v) { e.errorstring = v.toString(); })
            .get("errortype", [](clsError& e) { return pa::Variant(e.errortype); })
            .put("errortype", [](clsError& e, const pa::Variant& v) { e.errortype = v.toString(); });
    return table;
}

} // namespace validation
