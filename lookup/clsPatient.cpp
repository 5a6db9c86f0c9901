/*
 * Normalizes, compares and checks one patient record and publishes it by name to automation
 * callers. The text writers defined here pass through storedForm, so IsDifferent can compare
 * exactly without seeing typed case or outer blanks in those fields. Validate runs applyRules,
 * which gathers one list of messages in a fixed order, and then merges that list into the caller's
 * array. buildMembers wraps the same readers, writers and methods in a member table; members()
 * keeps two such tables that differ in two property names and picks one from the lookup context on
 * each call.
 */
#include "lookup/clsPatient.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"

#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Date.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cstdint>

namespace lookup {

namespace {

using platform::automation::Arguments;
using platform::automation::MemberTable;
using platform::automation::Variant;

// Outer blanks go and inner ones stay: " van dyk " becomes "VAN DYK".
std::string storedForm(std::string_view value)
{
    return shell::toUpperAscii(shell::trimBlanks(value));
}

// Characters from the 1-based start, as many as there are.
std::string mid(const std::string& text, std::size_t start, std::size_t length)
{
    // The test keeps substr from throwing when the start lies past the end: the year at position 7
    // of "01/02" comes back empty.
    return start - 1 < text.size() ? text.substr(start - 1, length) : std::string();
}

// Compares with the characters directly, so the answer does not depend on the locale and a
// negative char is no problem, as it would be for std::isdigit.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number the digits spell, blanks skipped, up to the first other character; 0 without digits.
std::int64_t numericValue(const std::string& text)
{
    std::int64_t value = 0;
    for (const char c : text) {
        if (c == ' ') {
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        // The cap stops overflow on long digit strings: the value is at most 1,000,000,000 before
        // the multiplication, which fits easily in 64 bits, and once reached it stays there.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), 1'000'000'000);
    }
    return value;
}

// No rule ends the run early, so one record can collect many messages, and their order here is the
// order the caller sees. An exception leaves the messages added so far in the vector, which
// Validate relies on.
void applyRules(const clsPatient& patient, std::vector<std::string>& messages)
{
    const auto add = [&messages](std::string message) { messages.push_back(std::move(message)); };
    const auto blank = [](const std::string& text) { return shell::trimBlanks(text).empty(); };

    if (blank(patient.lastname())) {
        add("Please enter a last name for the Patient.");
    }
    if (blank(patient.firstname())) {
        add("Please enter a first name for the Patient.");
    }
    if (blank(patient.Sex())) {
        add("Please specify a gender for the Patient.");
    }
    const std::string zip = shell::trimBlanks(patient.PreviousZIP());
    // Only the length is tested, and a blank ZIP code passes.
    if (!zip.empty() && zip.size() != 5) {
        add("Please specify a valid ZIP code for the Patient.");
    }

    const std::string& dob = patient.DOB();
    const std::string trimmedDob = shell::trimBlanks(dob);
    // A date mask with nothing filled in, "  /  /    ", trims to "/  /", so it counts as missing
    // just as an empty text does. Such a date also fails the year rule below and yields two
    // messages.
    if (trimmedDob.empty() || trimmedDob == "/  /") {
        add("Please enter a birth date for the Patient.");
    }
    // The parts are cut by fixed position, not by looking for the slashes: "03/ 7/1950" gives
    // "03", " 7" and "1950". A text that is too short gives empty parts.
    const std::string month = mid(dob, 1, 2);
    const std::string day = mid(dob, 4, 2);
    const std::string year = mid(dob, 7, 4);
    const std::string trimmedMonth = shell::trimBlanks(month);
    const std::string trimmedDay = shell::trimBlanks(day);
    const std::string trimmedYear = shell::trimBlanks(year);
    if (trimmedYear.size() < 4) {
        add("There must be a 4 digit year for the birth date.");
    } else {
        // The year has four characters here with none blank at either end, so only inner blanks
        // remain to count. Each adds the message once more: "1 50" gives it once, "1  0" twice.
        for (std::size_t blanks = static_cast<std::size_t>(std::count(year.begin(), year.end(), ' ')); blanks > 0;
             --blanks) {
            add("There must be a 4 digit year for the birth date.");
        }
    }
    // Only a day without a month is refused. A month without a day passes, since the full date
    // check further down runs only when all three parts are given.
    if (!trimmedDay.empty() && trimmedMonth.empty()) {
        add("A day cannot be specified without a month for the birth date.");
    }
    // The date is read once so that the year limits and the final comparison use the same day.
    const QDate today = platform::clock::today();
    const std::int64_t earliestYear = today.year() - 140;
    // A blank year would count as 0 and be called unrealistic, hence the first test. The limit
    // itself passes: with today in 2020, 1880 is accepted and 1879 is not.
    if (!trimmedYear.empty() && numericValue(year) < earliestYear) {
        add("The year for the birth date is unrealistic (earlier than " + std::to_string(earliestYear) + ").");
    }
    if (numericValue(year) > today.year()) {
        add("The year for the birth date must be earlier than or equal to the current year.");
    }
    // A blank month also counts as 0, so it is excluded before the range test. A single digit with
    // a blank, "3 " or " 3", reads as 3 and passes.
    if (!trimmedMonth.empty() && (numericValue(month) > 12 || numericValue(month) < 1)) {
        add("Please enter a valid month for the birth date.");
    }

    const std::string ssn = shell::trimBlanks(patient.SSN());
    // The tests form one chain, so a number gets at most one message, from the first test that
    // fits: "000000000" is reported as all the same digit, not as beginning with 000. A blank
    // number passes.
    if (!ssn.empty() && ssn.size() < 9) {
        add("The Social Security Number must be 9 digits.");
    } else if (ssn.size() == 9 && isDigit(ssn.front()) &&
               std::all_of(ssn.begin(), ssn.end(), [&ssn](char c) { return c == ssn.front(); })) {
        add("The Social Security Number cannot be all of the same numbers.");
    } else if (ssn == "123456789") {
        add("The Social Security Number cannot be 123456789.");
    } else if (ssn.starts_with("000")) {
        add("The Social Security Number cannot begin with 000.");
    }

    const std::string& medicare = patient.MedicareID();
    if (blank(medicare)) {
        add("The Medicare Number must not be blank.");
    }
    // The writer has trimmed the number, so the first character is never a blank. The two tests
    // inside are independent: "12A" fails both, while "1" fails only the length test because no
    // characters follow it.
    if (!medicare.empty() && isDigit(medicare.front())) {
        if (medicare.size() < 9) {
            add("The Medicare Number must not be less than nine digits when the first character is numeric.");
        }
        const std::string following = mid(medicare, 2, 8);
        if (!std::all_of(following.begin(), following.end(), isDigit)) {
            add("If the first character of the Medicare Number is numeric, then the first 9 characters must be "
                "numeric.");
        }
    }

    if (!trimmedMonth.empty() && !trimmedDay.empty() && !trimmedYear.empty()) {
        // Runs only on a complete date, since parts left blank are handled above. A birth date
        // equal to today is reported too, because the comparison is "at or after".
        const auto birth = platform::automation::Date::parse(month + "/" + day + "/" + year);
        if (!birth) {
            add("The value for the birth date is invalid.");
        } else if (*birth >= *platform::automation::Date::fromCalendar(today.year(), today.month(), today.day())) {
            add("The birth date must be earlier than the current date.");
        }
    }
}

// The properties in slot order; unitName and documentName are the deliverable's names of 14 and 15.
MemberTable buildMembers(std::string_view unitName, std::string_view documentName)
{
    using Reader = const std::string& (clsPatient::*)() const;
    using Writer = void (clsPatient::*)(std::string_view);
    // Reader and writer share one name in clsPatient; the two pointer types here select the right
    // overload for each entry.
    struct TextProperty {
        std::string_view name;
        Reader read;
        Writer write;
    };
    const TextProperty texts[] = {
        {"firstname", &clsPatient::firstname, &clsPatient::firstname},
        {"MiddleInitial", &clsPatient::MiddleInitial, &clsPatient::MiddleInitial},
        {"lastname", &clsPatient::lastname, &clsPatient::lastname},
        {"Suffix", &clsPatient::Suffix, &clsPatient::Suffix},
        {"Sex", &clsPatient::Sex, &clsPatient::Sex},
        {"DOB", &clsPatient::DOB, &clsPatient::DOB},
        {"Race", &clsPatient::Race, &clsPatient::Race},
        {"SSN", &clsPatient::SSN, &clsPatient::SSN},
        {"MedicareID", &clsPatient::MedicareID, &clsPatient::MedicareID},
        {"MedicaidID", &clsPatient::MedicaidID, &clsPatient::MedicaidID},
        {"StateID", &clsPatient::StateID, &clsPatient::StateID},
        {"FacilityID", &clsPatient::FacilityID, &clsPatient::FacilityID},
        {unitName, &clsPatient::Unit, &clsPatient::Unit},
        {documentName, &clsPatient::FAC_DOCC, &clsPatient::FAC_DOCC},
        {"ArchiveStatus", &clsPatient::ArchiveStatus, &clsPatient::ArchiveStatus},
        {"MaritalStatus", &clsPatient::MaritalStatus, &clsPatient::MaritalStatus},
        {"PreviousZIP", &clsPatient::PreviousZIP, &clsPatient::PreviousZIP},
    };
    auto table = MemberTable::of<clsPatient>();
    table.get("ID", [](clsPatient& patient) { return Variant(patient.ID()); });
    table.put("ID", [](clsPatient& patient, const Variant& value) { patient.ID(value.toInt32()); });
    for (const TextProperty& property : texts) {
        // The pointers are copied out so that the lambdas hold them by value; the texts array is
        // gone when this function returns, while the table lives on.
        const Reader read = property.read;
        const Writer write = property.write;
        table.get(property.name, [read](clsPatient& patient) { return Variant((patient.*read)()); });
        table.put(property.name,
                  [write](clsPatient& patient, const Variant& value) { (patient.*write)(value.toString()); });
    }
    table.get("AppStatus", [](clsPatient& patient) { return Variant(patient.AppStatus()); });
    table.put("AppStatus", [](clsPatient& patient, const Variant& value) { patient.AppStatus(value.toBool()); });
    table.method("IsDifferent", 1, [](clsPatient& patient, Arguments args) {
        const auto other = args[0].objectAs<clsPatient>();
        // An argument that yields no clsPatient raises an error, so the comparison never
        // dereferences an empty pointer.
        if (!other) {
            throw platform::automation::AutomationError(platform::automation::errors::ObjectNotSet);
        }
        return Variant(patient.IsDifferent(*other));
    });
    table.method("Validate", 1, [](clsPatient& patient, Arguments args) {
        // The caller's array is copied in and written back only on failure. Any other kind of
        // argument starts as an empty array: with two failed rules the caller gets three elements,
        // an empty one and then the two messages.
        std::vector<std::string> messages =
            args[0].kind() == platform::automation::VariantKind::StringArray ? args[0].stringArray()
                                                                              : std::vector<std::string>{};
        const bool valid = patient.Validate(messages);
        if (!valid) {
            args[0] = Variant(std::move(messages));
        }
        return Variant(valid);
    });
    return table;
}

} // namespace

// Because the value is normalized on writing, "smith " and "SMITH" are stored alike and
// IsDifferent sees no change between them. The same holds for the writers that follow.
void clsPatient::firstname(std::string_view value)
{
    firstname_ = storedForm(value);
}
void clsPatient::MiddleInitial(std::string_view value)
{
    MiddleInitial_ = storedForm(value);
}
void clsPatient::lastname(std::string_view value)
{
    lastname_ = storedForm(value);
}
void clsPatient::Suffix(std::string_view value)
{
    Suffix_ = storedForm(value);
}
void clsPatient::MedicareID(std::string_view value)
{
    MedicareID_ = storedForm(value);
}
void clsPatient::MedicaidID(std::string_view value)
{
    MedicaidID_ = storedForm(value);
}
void clsPatient::StateID(std::string_view value)
{
    StateID_ = storedForm(value);
}
void clsPatient::FacilityID(std::string_view value)
{
    FacilityID_ = storedForm(value);
}
void clsPatient::Unit(std::string_view value)
{
    Unit_ = storedForm(value);
}
void clsPatient::FAC_DOCC(std::string_view value)
{
    FAC_DOCC_ = storedForm(value);
}
void clsPatient::ArchiveStatus(std::string_view value)
{
    ArchiveStatus_ = storedForm(value);
}
void clsPatient::MaritalStatus(std::string_view value)
{
    MaritalStatus_ = storedForm(value);
}
void clsPatient::PreviousZIP(std::string_view value)
{
    PreviousZIP_ = storedForm(value);
}

// Every stored field except ID must appear in this comparison; one left out could change without
// being noticed. Sex, DOB, Race and SSN are held as given, so a trailing blank in them counts as a
// difference.
bool clsPatient::IsDifferent(const clsPatient& locpatient) const
{
    const clsPatient& other = locpatient;
    return lastname_ != other.lastname_ || firstname_ != other.firstname_ || MiddleInitial_ != other.MiddleInitial_ ||
           Suffix_ != other.Suffix_ || DOB_ != other.DOB_ || Sex_ != other.Sex_ || Race_ != other.Race_ ||
           SSN_ != other.SSN_ || MedicareID_ != other.MedicareID_ || MedicaidID_ != other.MedicaidID_ ||
           StateID_ != other.StateID_ || Unit_ != other.Unit_ || FacilityID_ != other.FacilityID_ ||
           FAC_DOCC_ != other.FAC_DOCC_ || AppStatus_ != other.AppStatus_ || ArchiveStatus_ != other.ArchiveStatus_ ||
           MaritalStatus_ != other.MaritalStatus_ || PreviousZIP_ != other.PreviousZIP_;
}

bool clsPatient::Validate(std::vector<std::string>& errmsg) const
{
    // Messages are gathered apart from errmsg so that the caller's array stays untouched when no
    // rule fails.
    std::vector<std::string> messages;
    // Keeps only element 0 of the old array and drops the rest: {"", "old"} with one failed rule
    // becomes {"", message}.
    const auto keep = [&] {
        std::vector<std::string> result;
        result.reserve(messages.size() + 1);
        result.push_back(errmsg.empty() ? std::string() : errmsg.front());
        result.insert(result.end(), messages.begin(), messages.end());
        errmsg = std::move(result);
    };
    try {
        applyRules(*this, messages);
    } catch (const std::exception& failure) {
        // Messages found before the exception are still handed over. With none, errmsg is
        // unchanged although the result is false, so a caller must go by the result and not by the
        // array.
        if (!messages.empty()) {
            keep();
        }
        showMessage(std::string("Error occurred in function clsPatient.Validate:  ") + failure.what());
        return false;
    }
    if (messages.empty()) {
        return true;
    }
    keep();
    return false;
}

const MemberTable& clsPatient::members() const
{
    // Both tables are built on the first call and shared by all records from then on. The variant
    // is read on each call, so the choice is not fixed by the first one.
    static const MemberTable program = buildMembers("Unit", "FAC_DOCC");
    static const MemberTable library = buildMembers("unit", "FACDOCCD");
    return lookupContext().variant == LookupVariant::Library ? library : program;
}

} // namespace lookup
