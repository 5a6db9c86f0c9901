#include "equations/basEquation.h"

namespace equations {

void Add_Debug_Line(const std::string& text, std::vector<std::string>& debugarr)
{
    debugarr.push_back(text);
}

std::string Get_Screen_Views(platform::dao::Database& dictionary, platform::dao::Recordset& MASTER,
                             const std::string& screenname)
{
    try {
        platform::dao::Recordset views = dictionary.OpenRecordset(
            "SELECT fieldname FROM VIEWS WHERE screenname = ? ORDER BY \"order\"", platform::dao::dbOpenSnapshot,
            {platform::dao::Variant(screenname)});
        MASTER.setIndex("FIELDNAME");
        for (; !views.EOF_(); views.MoveNext()) {
            const platform::dao::Variant field = views.Fields("fieldname").Value();
            if (field.isNull()) {
                continue;
            }
            MASTER.Seek("=", field);
            if (MASTER.NoMatch() || MASTER.Fields("edittype").Value().toInteger() != 4) {
                return field.toString();
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return {};
}

} // namespace equations
