#include "exchange/TARVOimportexport.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "validation/CalendarDate.h"
#include "validation/RecordFormat.h"
#include "validation/RecordText.h"

#include <QDate>

#include <map>

namespace exchange {

namespace dao = platform::dao;
namespace text = validation::text;
using validation::clsTARVOVar;

namespace {

constexpr int LengthTooLongText = 103;
constexpr int BuildFailedText = 104;
constexpr std::int32_t NumberEditType = 7;
constexpr const char* ImportLocation = "build_TARVO_import_data_from_rset";

// A column of the row for the failure message; what the row does not have reads as empty.
std::string columnOrEmpty(dao::Recordset& row, std::string_view column)
{
    try {
        return row.Fields(column).Value().toString();
    } catch (...) {
        return {};
    }
}

std::string todayAsStored()
{
    return platform::clock::today().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// YYYYMMDDhhmm with AM or PM as "MM/DD/YYYY hh:mm:00", the hour on the 24-hour clock; a blank time
// of day gives the date alone.
std::string dateTimeAsStored(std::string_view value)
{
    std::string stored = text::recordDateAsText(value);
    if (text::isBlankText(text::mid(value, 9))) {
        return stored;
    }
    std::string hour(text::mid(value, 9, 2));
    const bool afternoon = shell::toUpperAscii(text::mid(value, 13, 2)) == "PM";
    const auto hourValue = text::leadingDigitsValue(hour);
    if (afternoon && hourValue >= 1 && hourValue <= 11) {
        hour = std::to_string(hourValue + 12);
    } else if (!afternoon && hourValue == 12) {
        hour = "00";
    }
    stored += " " + hour + ":" + std::string(text::mid(value, 11, 2)) + ":00";
    return stored;
}

// A number as its value is written, without leading zeros ("007" gives "7", "000" gives "0"); a
// text that is no plain number is kept as it is.
std::string withoutLeadingZeros(const std::string& s)
{
    const std::string_view number = text::trim(s);
    const std::size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        for (char c : part) {
            if (!text::isDigit(c)) {
                return false;
            }
        }
        return true;
    };
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
        return s;
    }
    while (whole.size() > 1 && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    std::string value(whole.empty() ? "0" : whole);
    if (!fraction.empty()) {
        value += "." + std::string(fraction);
    }
    return value;
}

bool isStructuralField(std::string_view fieldname)
{
    for (const char* name :
         {"DATA_END", "CNT_FILLER", "OSTREL_OTHR1", "OSTREL_OTHR2", "OSTREL_OTHR3", "FILLER_END", "CRG_RTN", "LN_FD"}) {
        if (text::isFieldNamed(fieldname, name)) {
            return true;
        }
    }
    return false;
}

bool isNeverWritten(std::string_view fieldname)
{
    return text::isFieldNamed(fieldname, "CNT_FILLER") || text::isFieldNamed(fieldname, "FILLER_END") ||
           text::containsUpper(fieldname, "OSTREL_OTH");
}

// The text an imported field is stored as, from the field's text s (a check list's whole gathered
// text for its item 1).
std::string storedFormOf(const clsTARVOVar& item, std::string s, bool checkList)
{
    const std::int32_t width = item.length;
    const auto widthCount = static_cast<std::size_t>(width < 0 ? 0 : width);
    if (text::isBlankText(s) || text::isRunOf(s, '*', widthCount) || text::isRunOf(s, '&', widthCount)) {
        return {};
    }
    if (!checkList && text::isRunOf(s, '-', s.size())) {
        return "-";
    }
    if (text::trim(item.fld_type) == "DATE") {
        s = width == 8 ? text::recordDateAsText(s) : dateTimeAsStored(s);
    } else if (item.edittype == NumberEditType && width > 1) {
        if (item.location != "CORRECTION_NUM") {
            s = withoutLeadingZeros(s);
        }
    } else if (isStructuralField(item.fieldname)) {
        s.clear();
    }
    if (text::trim(s).size() != widthCount) {
        s = shell::toUpperAscii(text::trimRight(s));
    }
    return s;
}

// Sets a column of the row in edit; a text longer than its field is refused here, so that the
// failure names the item.
void setColumn(dao::Recordset& row, std::string_view column, const std::string& value)
{
    dao::Field field = row.Fields(column);
    if (field.Type() == dao::FieldType::Text) {
        const int size = field.Size() == 0 ? 255 : field.Size();
        if (dao::textWidth(value) > size) {
            throw dao::DaoError(dao::errors::fieldTooSmall,
                                "The field is too small to accept the amount of data you attempted to add. (" +
                                    std::string(column) + ")");
        }
    }
    field.setValue(value.empty() ? dao::Variant(dao::null) : dao::Variant(value));
}

} // namespace

// ---- Building a record ------------------------------------------------------------------------

namespace {

// The row's columns by name in upper case; the first of equal names.
std::map<std::string, int> columnsByName(dao::Recordset& row)
{
    std::map<std::string, int> byName;
    for (int index = 0; index < row.FieldCount(); ++index) {
        byName.emplace(shell::toUpperAscii(row.Fields(index).Name()), index);
    }
    return byName;
}

} // namespace

ExportRecordBuilder::ExportRecordBuilder(std::shared_ptr<platform::automation::Collection> TarvoVars, dao::Recordset& row)
    : layout_(std::move(TarvoVars))
    , row_(&row)
    , writer_(layout_, [byName = columnsByName(row)](const std::string& fieldname) {
        const auto found = byName.find(shell::toUpperAscii(fieldname));
        return found == byName.end() ? -1 : found->second;
    })
{
    // A layout item of the wrong kind fails the making of the builder, before any record is built.
    for (std::int32_t position = 1; position <= layout_.count(); ++position) {
        layout_.at(position);
    }
}

std::string_view ExportRecordBuilder::columnText(std::int32_t column, std::int32_t position)
{
    if (column < 0) {
        throw dao::DaoError(dao::errors::itemNotFound,
                            "Item not found in this collection. (" + layout_.at(position).fieldname + ")");
    }
    value_ = row_->Fields(column).Value();
    if (const std::string* text = value_.text()) {
        return *text;
    }
    text_ = value_.toString();
    return text_;
}

bool ExportRecordBuilder::build(std::string& text) noexcept
{
    platform::ui::WaitCursor hourglass;
    try {
        writer_.write(
            [this](std::int32_t column, std::int32_t position) { return columnText(column, position); }, text,
            [](const clsTARVOVar& item) {
                shell::VelMsg(resources::loadStringOr(LengthTooLongText, "The length of the data is too long.") + "(" +
                                  item.fieldname + ")",
                              shell::vbOKOnly, "");
            });
        if (text.size() == validation::RecordWidth) {
            return true;
        }
    } catch (const validation::RecordFormatError&) {
        // A value too long for its field ends the build; the message below says so.
    } catch (const std::exception& failure) {
        shell::report_error("Function", "build_TARVO_export_string", shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", "build_TARVO_export_string", 0, "unknown failure");
    }
    try {
        shell::VelMsg(resources::loadStringOr(BuildFailedText, "The build of the export string failed.") + "(" +
                          columnOrEmpty(*row_, "qid") + ", " + columnOrEmpty(*row_, "kesh5a") + ")",
                      shell::vbOKOnly, "");
    } catch (...) {
        // The result says it all when even the message cannot be shown.
    }
    return false;
}

bool build_TARVO_export_string(dao::Recordset& row, const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                               std::string& text) noexcept
{
    try {
        ExportRecordBuilder builder(TarvoVars, row);
        return builder.build(text);
    } catch (const std::exception& failure) {
        shell::report_error("Function", "build_TARVO_export_string", shell::errorNumberOf(failure), failure.what());
        return false;
    }
}

// ---- Writing an imported record ---------------------------------------------------------------

bool build_TARVO_import_data_from_rset(const std::string& record, dao::Recordset& row,
                                       const std::shared_ptr<platform::automation::Collection>& TarvoVars,
                                       bool hasErrors, bool exportedStatus, bool inactivationOnly) noexcept
{
    const std::string status = exportedStatus ? "3" : "5";
    const double start = platform::clock::elapsedSeconds();
    platform::ui::WaitCursor hourglass;
    std::string writing; // the fieldname of the item being written, for the failure message
    // Every step that reaches the database follows the lock rule, in one window of silent retries
    // from the start. Setting a column only changes the edit buffer: its failure is no lock, and
    // is reported below like any other.
    const auto step = [start](const std::function<void()>& action) {
        return shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Function", ImportLocation, start, action);
    };
    const auto leftUnsaved = [&row, &writing] {
        if (!writing.empty()) {
            shell::VelMsg(writing, shell::vbOKOnly, "");
        }
        try {
            if (row.editMode() != dao::EditMode::None) {
                row.CancelUpdate();
            }
        } catch (...) {
            // Nothing was saved either way.
        }
        return false;
    };

    try {
        validation::LayoutView layout(TarvoVars);
        // A row the caller has just added is in edit already.
        if (row.editMode() == dao::EditMode::None && !step([&row] { row.Edit(); })) {
            return leftUnsaved();
        }
        const clsTARVOVar& assessmentDate = layout.item("13");
        std::string sysdt = date_format(text::trim(text::mid(
            record, static_cast<std::size_t>(assessmentDate.StartPos),
            static_cast<std::size_t>(std::max(0, assessmentDate.EndPos - assessmentDate.StartPos + 1)))));
        if (!validation::isValidDate(sysdt)) {
            sysdt = todayAsStored();
        }
        setColumn(row, "KESHsysdt", sysdt);
        setColumn(row, "actionrs", hasErrors ? "0" : status);
        if (!hasErrors) {
            setColumn(row, "adm_comp", "Y");
        }

        if (!inactivationOnly) {
            setColumn(row, "keshexprt", record + "\r\n");
            std::string gathered; // the check list met so far, from its second entry on
            for (std::int32_t position = 1; position <= layout.count(); ++position) {
                const clsTARVOVar& item = layout.at(position);
                std::string s(text::left(item.data, static_cast<std::size_t>(std::max(0, item.length))));
                const bool checkList = text::trim(item.fld_type) == "CHECKLIST";
                if (checkList) {
                    if (s == "&" || s == "*" || s.empty()) {
                        s = "0";
                    }
                    if (item.checklistcnt != 1) {
                        gathered += s;
                        continue;
                    }
                    s += gathered;
                }
                s = storedFormOf(item, std::move(s), checkList);
                if (checkList && s.find('1') == std::string::npos) {
                    s.clear(); // a list with no option checked
                }
                const bool written = !isNeverWritten(item.fieldname) && text::trim(item.PCFile) == "KESH";
                if (written) {
                    if (!s.empty() && text::containsUpper(item.range, "IMPAIRMENT")) {
                        s += ";";
                    }
                    writing = item.fieldname;
                    setColumn(row, text::trim(item.fieldname), text::isBlankText(s) ? std::string() : s);
                }
                gathered.clear();
            }
        }

        writing.clear();
        if (!step([&row] { row.Update(); })) {
            return leftUnsaved();
        }
        // The database engine frees its read locks after each statement by itself.
        return true;
    } catch (const std::exception& failure) {
        shell::report_error("Function", ImportLocation, shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", ImportLocation, 0, "unknown failure");
    }
    return leftUnsaved();
}

// ---- Record dates -----------------------------------------------------------------------------

std::string date_format(std::string_view value) noexcept
{
    try {
        if (value.size() == 8) {
            return text::recordDateAsText(value);
        }
        if (value.size() == 14) {
            return dateTimeAsStored(value);
        }
        return todayAsStored();
    } catch (const std::exception& failure) {
        shell::report_error("Function", "date_format", shell::errorNumberOf(failure), failure.what());
    } catch (...) {
        shell::report_error("Function", "date_format", 0, "unknown failure");
    }
    return {};
}

} // namespace exchange
