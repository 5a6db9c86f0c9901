/*
 * Makes the fields of a tracked object readable and writable by name. One member table is built at
 * the first call of members() and serves all objects, as each entry receives the object it works
 * on.
 */
#include "shell/clsTrack.h"

namespace shell {

namespace {

using platform::automation::MemberTable;
using platform::automation::Variant;

void addText(MemberTable::Builder<clsTrack>& table, const char* name, std::string clsTrack::*field)
{
    table.get(name, [field](clsTrack& track) { return Variant(track.*field); });
    table.put(name, [field](clsTrack& track, const Variant& value) { track.*field = value.toString(); });
}

MemberTable buildMembers()
{
    auto table = MemberTable::of<clsTrack>();
    // The ID is a 16-bit number and converts with toInt16, so it can't go through addText, which
    // handles text fields only.
    table.get("ID", [](clsTrack& track) { return Variant(track.ID); });
    table.put("ID", [](clsTrack& track, const Variant& value) { track.ID = value.toInt16(); });
    addText(table, "Name", &clsTrack::Name);
    addText(table, "PCDB", &clsTrack::PCDB);
    addText(table, "pcfile", &clsTrack::pcfile);
    addText(table, "LinkFields", &clsTrack::LinkFields);
    addText(table, "RptFields", &clsTrack::RptFields);
    addText(table, "RptLabels", &clsTrack::RptLabels);
    return table;
}

} // namespace

const MemberTable& clsTrack::members() const
{
    static const MemberTable table = buildMembers();
    return table;
}

} // namespace shell
