/*
 * Runs the report from options window to viewer and offers it to automation callers.
 * ReportQUILLETScreens finds the screen set, lets the user pick screens, builds header, footer and
 * rows, loads them into a GeneralReport and shows that in the viewer. The helpers it uses can also
 * be called on their own through the member table, where arrays travel back in the caller's
 * arguments. Nothing is shared between calls but that table.
 */
#include "reporting/QUILLETReport.h"

#include "reporting/GeneralReport.h"
#include "reporting/LibraryMessage.h"
#include "reporting/ScreenReportRows.h"
#include "reporting/frmQUILLETReport.h"
#include "reporting/frmarview.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/dao.h"

#include <QAction>
#include <QApplication>

#include <optional>

namespace reporting {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

// Places of the header entries in the record (1-based start, length), and whether a date.
struct HeaderPlace {
    long start;
    long length;
    // A date is stored as eight characters, year first, and is turned round for print.
    bool date;
};
// Entry i fills headerarr[i], so the order follows the first eight header pairs of GeneralReport:
// the date at 307 is entry 3, the admission date.
constexpr HeaderPlace headerPlaces[8] = {
    {258, 18, false}, {246, 12, false}, {284, 9, false}, {307, 8, true},
    {604, 8, true},   {315, 8, true},   {754, 10, false}, {764, 10, false},
};

// The hourglass until the end of the scope, or until released.
class Hourglass {
public:
    Hourglass()
    {
        // Override cursors need a QApplication; without one the object does nothing and on_ stays
        // false.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            on_ = true;
        }
    }
    ~Hourglass() { release(); }
    void release()
    {
        // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
        // flag lets release be followed by the destructor without taking off a cursor someone else
        // set.
        if (on_) {
            QApplication::restoreOverrideCursor();
            on_ = false;
        }
    }

private:
    bool on_ = false;
};

} // namespace

// Cuts eight values out of the fixed-width record and adds the status and the patient id, which
// come from the caller. An empty record leaves all ten entries blank, these two included.
void QUILLETReport::build_header(const std::string& datastring, std::vector<std::string>& headerarr,
                                 const std::string&, const std::string& assessment_status, const std::string& patient_id)
{
    // Sized before the early return, because LoadReportData reads ten entries whatever the record
    // holds.
    headerarr.assign(10, std::string());
    if (datastring.empty()) {
        return;
    }
    for (std::size_t index = 0; index < 8; ++index) {
        const HeaderPlace& place = headerPlaces[index];
        // Type 10 makes get_item_value format a date, so "20240315" becomes "03/15/2024"; type 0
        // returns the characters as they stand, blanks included.
        headerarr[index] = get_item_value(datastring, place.start, place.length, place.date ? 10 : 0, "");
    }
    headerarr[8] = assessment_status;
    headerarr[9] = patient_id;
}

void QUILLETReport::build_footer(std::vector<std::string>& footerarr, const std::string& facility_name,
                                 const std::string& facility_medicare_provider)
{
    footerarr = {facility_name, facility_medicare_provider};
}

std::string QUILLETReport::GetScreenSetName(const std::string& dictionary_connectstring)
{
    dao::Database dictionary = dao::OpenDatabase(dictionary_connectstring, false, true);
    std::string name;
    // COALESCE makes a set whose header mark is null count as an ordinary set. The name order is
    // quoted because it is an SQL keyword.
    dao::Recordset sets = dictionary.OpenRecordset(
        "SELECT screensetname FROM SCREENSETS WHERE modulename = ? AND COALESCE(header, 0) = 0 ORDER BY \"order\"",
        dao::dbOpenSnapshot, {dao::Variant("KESH")});
    if (!sets.EOF_()) {
        const dao::Variant value = sets.Fields("screensetname").Value();
        // A null name gives the same empty result as no matching set.
        name = value.isNull() ? std::string() : value.toString();
    }
    sets.Close();
    dictionary.Close();
    return name;
}

void QUILLETReport::ReportQUILLETScreens(const std::string& datastring, const std::string& dictionary_connectstring,
                                         const std::string&, const std::string& dictionary_version,
                                         const std::string& AppPath, const std::string& facility_name_FAC_NAME,
                                         const std::string& facility_provider_number_FED_ID,
                                         const std::string& assessment_status, const std::string& patient_id)
{
    // Declared outside the try block and filled later, so the early returns and the exceptions
    // below all restore the cursor when the function is left.
    std::optional<Hourglass> hourglass;
    try {
        // A missing record is told to the user and ends the call normally; no automation error is
        // raised.
        if (datastring.empty()) {
            showLibraryMessage("No data entered yet for selected assessment");
            return;
        }
        const std::string screenSet = GetScreenSetName(dictionary_connectstring);
        // Starts as true, so the report goes on only if the options window clears it.
        bool cancel = true;
        std::vector<std::string> screens;
        bool facility = false;
        bool patient = false;
        bool system = false;
        {
            // The inner block destroys the options window before the report is built.
            frmQUILLETReport options;
            options.loadform(screenSet, "facility", dictionary_connectstring, cancel, screens, facility, patient,
                             system, AppPath);
        }
        if (cancel) {
            return;
        }
        GeneralReport layout;
        hourglass.emplace();
        std::vector<std::string> header;
        std::vector<std::string> footer;
        build_header(datastring, header, dictionary_connectstring, assessment_status, patient_id);
        build_footer(footer, facility_name_FAC_NAME, facility_provider_number_FED_ID);
        RowTable rows;
        build_report_rows(cancel, datastring, rows, screenSet, dictionary_connectstring, dictionary_version, screens,
                          facility, patient, system, patient_id);
        // build_report_rows sets cancel again when neither a screen nor one of the three extra
        // parts was picked.
        if (cancel) {
            return;
        }
        layout.LoadReportData(rows, "Tarvo Report", header, footer);
        // The wait cursor has to go before the viewer opens, since the user works in it until it
        // is closed.
        hourglass.reset();
        frmarview viewer;
        viewer.miFRTFExport().setVisible(false);
        viewer.miFTEXTExport().setVisible(false);
        viewer.RunReport(layout, AppPath);
    } catch (const dao::DaoError& failure) {
        // The order of the handlers matters: an AutomationError passes on with its own code, while
        // database and other standard exceptions are turned into ReportLibraryError with their
        // text kept.
        throw pa::AutomationError(ReportLibraryError, failure.what());
    } catch (const pa::AutomationError&) {
        throw;
    } catch (const std::exception& failure) {
        throw pa::AutomationError(ReportLibraryError, failure.what());
    }
}

const pa::MemberTable& QUILLETReport::members() const
{
    // Built on the first call and shared by all objects of the class, which works because the
    // functions get the object as an argument.
    static const pa::MemberTable table =
        pa::MemberTable::of<QUILLETReport>()
            .method("ReportQUILLETScreens", 9,
                    [](QUILLETReport& self, pa::Arguments args) {
                        self.ReportQUILLETScreens(args[0].toStringOrEmpty(), args[1].toStringOrEmpty(),
                                                  args[2].toStringOrEmpty(), args[3].toStringOrEmpty(),
                                                  args[4].toStringOrEmpty(), args[5].toStringOrEmpty(),
                                                  args[6].toStringOrEmpty(), args[7].toStringOrEmpty(),
                                                  args[8].toStringOrEmpty());
                    })
            .method("build_footer", 3,
                    [](QUILLETReport&, pa::Arguments args) {
                        std::vector<std::string> footer;
                        build_footer(footer, args[1].toStringOrEmpty(), args[2].toStringOrEmpty());
                        // The result goes back in the caller's first argument; for build_header it
                        // is the second.
                        args[0] = pa::Variant(footer);
                    })
            .method("build_header", 5,
                    [](QUILLETReport&, pa::Arguments args) {
                        std::vector<std::string> header;
                        build_header(args[0].toStringOrEmpty(), header, args[2].toStringOrEmpty(),
                                     args[3].toStringOrEmpty(), args[4].toStringOrEmpty());
                        args[1] = pa::Variant(header);
                    })
            .method("GetScreenSetName", 1, [](QUILLETReport&, pa::Arguments args) {
                try {
                    const std::string name = GetScreenSetName(args[0].toStringOrEmpty());
                    // An automation caller gets an empty variant, not an empty string, when no
                    // name was found.
                    return name.empty() ? pa::Variant() : pa::Variant(name);
                } catch (const std::exception& failure) {
                    throw pa::AutomationError(ReportLibraryError, failure.what());
                }
            });
    return table;
}

void registerReportClasses(pa::ClassRegistry& registry)
{
    registry.registerClass<QUILLETReport>(QUILLETReport::identity);
}

} // namespace reporting
