/*
 * Exposes the fields of a header or trailer layout entry by name, as getter and putter pairs in
 * one table. A getter wraps the field in a Variant; a putter converts the incoming Variant to the
 * field's type and overwrites it.
 */
#include "validation/clsHeaderTrailer.h"

#include "platform/automation/Variant.h"

namespace validation {

namespace pa = platform::automation;

const pa::MemberTable& clsHeaderTrailer::members() const
{
    using H = clsHeaderTrailer;
    // Built on the first call and then shared by all instances, so the lambdas capture nothing and
    // get their object as H&. Putters store the converted value as it comes: location is not
    // trimmed or upper-cased here, so the setter must supply the key form.
    static const pa::MemberTable table =
        pa::MemberTable::of<H>()
            .get("location", [](H& h) { return pa::Variant(h.location); })
            .put("location", [](H& h, const pa::Variant& v) { h.location = v.toString(); })
            .get("form_desc", [](H& h) { return pa::Variant(h.form_desc); })
            .put("form_desc", [](H& h, const pa::Variant& v) { h.form_desc = v.toString(); })
            .get("TARVOlen", [](H& h) { return pa::Variant(h.TARVOlen); })
            .put("TARVOlen", [](H& h, const pa::Variant& v) { h.TARVOlen = v.toInt32(); })
            .get("range", [](H& h) { return pa::Variant(h.range); })
            .put("range", [](H& h, const pa::Variant& v) { h.range = v.toString(); })
            .get("TARVOpict", [](H& h) { return pa::Variant(h.TARVOpict); })
            .put("TARVOpict", [](H& h, const pa::Variant& v) { h.TARVOpict = v.toString(); })
            .get("fld_type", [](H& h) { return pa::Variant(h.fld_type); })
            .put("fld_type", [](H& h, const pa::Variant& v) { h.fld_type = v.toString(); })
            .get("start_pos", [](H& h) { return pa::Variant(h.start_pos); })
            .put("start_pos", [](H& h, const pa::Variant& v) { h.start_pos = v.toInt32(); });
    return table;
}

} // namespace validation
