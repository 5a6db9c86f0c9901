#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lookup {

// One patient's identifying items, kept once per patient and copied into each of the patient's
// assessments. A new record has the id 0, every text empty and AppStatus false. Writing Sex, DOB,
// Race or SSN stores the value as given; every other text is stored trimmed of blanks and in
// capitals. By name it answers its 19 properties, IsDifferent and Validate; in the lookup library
// Unit and FAC_DOCC answer as unit and FACDOCCD.
class clsPatient : public platform::automation::AutomationObject {
public:
    clsPatient() = default;
    clsPatient(const clsPatient&) = default;
    clsPatient& operator=(const clsPatient&) = default;

    // The row key, vel_patid.
    std::int32_t ID() const { return ID_; }
    void ID(std::int32_t value) { ID_ = value; }
    const std::string& firstname() const { return firstname_; }
    void firstname(std::string_view value);
    const std::string& MiddleInitial() const { return MiddleInitial_; }
    void MiddleInitial(std::string_view value);
    const std::string& lastname() const { return lastname_; }
    void lastname(std::string_view value);
    const std::string& Suffix() const { return Suffix_; }
    void Suffix(std::string_view value);
    // "1" male, "2" female.
    const std::string& Sex() const { return Sex_; }
    void Sex(std::string_view value) { Sex_ = value; }
    // "MM/DD/YYYY"; a digit not given is a blank.
    const std::string& DOB() const { return DOB_; }
    void DOB(std::string_view value) { DOB_ = value; }
    // Six characters "1" or "0": White, American Indian/Alaskan Native, Asian, Black, Hispanic,
    // Native Hawaiian or other Pacific Islander.
    const std::string& Race() const { return Race_; }
    void Race(std::string_view value) { Race_ = value; }
    // Nine digits without dashes.
    const std::string& SSN() const { return SSN_; }
    void SSN(std::string_view value) { SSN_ = value; }
    const std::string& MedicareID() const { return MedicareID_; }
    void MedicareID(std::string_view value);
    const std::string& MedicaidID() const { return MedicaidID_; }
    void MedicaidID(std::string_view value);
    // The state's patient id; read only, no window edits it.
    const std::string& StateID() const { return StateID_; }
    void StateID(std::string_view value);
    // The facility's own patient id.
    const std::string& FacilityID() const { return FacilityID_; }
    void FacilityID(std::string_view value);
    const std::string& Unit() const { return Unit_; }
    void Unit(std::string_view value);
    const std::string& FAC_DOCC() const { return FAC_DOCC_; }
    void FAC_DOCC(std::string_view value);
    // True when the patient is hidden.
    bool AppStatus() const { return AppStatus_; }
    void AppStatus(bool value) { AppStatus_ = value; }
    // "1" when the patient's assessments are in an archive database, "0" when not.
    const std::string& ArchiveStatus() const { return ArchiveStatus_; }
    void ArchiveStatus(std::string_view value);
    // "01" to "05", empty for no answer.
    const std::string& MaritalStatus() const { return MaritalStatus_; }
    void MaritalStatus(std::string_view value);
    const std::string& PreviousZIP() const { return PreviousZIP_; }
    void PreviousZIP(std::string_view value);

    // True when any value but ID differs from locpatient (texts exactly).
    bool IsDifferent(const clsPatient& locpatient) const;

    // Checks the record against today (the clock). Each failed rule stores its message at the
    // next index from 1 on, growing the array; index 0 keeps what the caller had there (empty
    // for an empty array). When every rule passes the array is left as passed.
    bool Validate(std::vector<std::string>& errmsg) const;

    const platform::automation::MemberTable& members() const override;

private:
    std::int32_t ID_ = 0;
    std::string firstname_;
    std::string MiddleInitial_;
    std::string lastname_;
    std::string Suffix_;
    std::string Sex_;
    std::string DOB_;
    std::string Race_;
    std::string SSN_;
    std::string MedicareID_;
    std::string MedicaidID_;
    std::string StateID_;
    std::string FacilityID_;
    std::string Unit_;
    std::string FAC_DOCC_;
    bool AppStatus_ = false;
    std::string ArchiveStatus_;
    std::string MaritalStatus_;
    std::string PreviousZIP_;
};

} // namespace lookup
