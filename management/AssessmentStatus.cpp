/*
 * Turns stored assessment codes into typed values and display texts, with no state beyond two
 * constant tables. Grid text goes through statusOfCode, which accepts only one digit from 0 to 6
 * after trimming, so indexOf can index the tables without a bounds check. The kind is read in two
 * ways: kindOfCorrectionNumber parses a number, while kindLetter compares the text exactly as
 * given.
 */
#include "management/AssessmentStatus.h"

#include "shell/shareable.h"

#include <array>
#include <charconv>

namespace management {

namespace {

// Indexed by the code's digit.
constexpr std::array<std::string_view, 7> Codes{"0", "1", "2", "3", "4", "5", "6"};
// Same order as Codes; a new status needs an entry in both tables and a higher upper limit in
// statusOfCode.
constexpr std::array<std::string_view, 7> GridTexts{"In Use", "Adm Complete", "New",      "Exported",
                                                    "Hidden", "Export Ready", "Completed"};

std::size_t indexOf(AssessmentStatus status)
{
    // The enumerators hold characters, so '5' - '0' gives index 5, "Export Ready".
    return static_cast<std::size_t>(static_cast<char>(status) - '0');
}

} // namespace

std::string_view statusCode(AssessmentStatus status)
{
    return Codes[indexOf(status)];
}

std::optional<AssessmentStatus> statusOfCode(std::string_view code)
{
    const std::string trimmed = shell::trimBlanks(code);
    if (trimmed.size() != 1 || trimmed[0] < '0' || trimmed[0] > '6') {
        return std::nullopt;
    }
    return static_cast<AssessmentStatus>(trimmed[0]);
}

std::string_view statusGridText(std::string_view code)
{
    const auto status = statusOfCode(code);
    return status ? GridTexts[indexOf(*status)] : std::string_view();
}

AssessmentKind kindOfCorrectionNumber(std::string_view corr_num)
{
    const std::string digits = shell::trimBlanks(corr_num);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first non-digit, so the end check makes "12a" count as 0, not 12.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        value = 0;
    }
    if (value == 99) {
        return AssessmentKind::Inactivation;
    }
    if (value >= 1 && value <= 98) {
        return AssessmentKind::Modification;
    }
    return AssessmentKind::Original;
}

std::string_view kindText(AssessmentKind kind)
{
    switch (kind) {
    case AssessmentKind::Modification:
        return "Modification";
    case AssessmentKind::Inactivation:
        return "Inactivation";
    case AssessmentKind::Original:
        break;
    }
    return "Original";
}

std::string_view kindLetter(std::string_view corr_num)
{
    if (corr_num == "99") {
        return "I";
    }
    if (corr_num == "00" || corr_num.empty()) {
        return "O";
    }
    return "M";
}

} // namespace management
