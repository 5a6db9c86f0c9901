#include "management/basTransaction.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "resources/StringTable.h"

namespace management {

namespace dao = platform::dao;

namespace {

std::string textOf(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

} // namespace

void LoadPatientPage(std::vector<lookup::clsPatient>& patients, const lookup::PatientPageStart& start,
                     const std::string& indexName, std::int32_t& count)
{
    lookup::ReadPatientRows(shell::shellState().DataDb, patients, start, indexName, count);
}

std::optional<lookup::PatientPageStart> NextPatientPageStart(const std::vector<lookup::clsPatient>& patients)
{
    if (patients.empty()) {
        return std::nullopt;
    }
    return lookup::PatientPageStart{patients.back().lastname(), patients.back().ID()};
}

bool NoFacDataExists()
{
    try {
        dao::Recordset facility = shell::shellState().DataDb.OpenRecordset(
            "SELECT fac_id, fac_st, fed_id, fac_name, fac_addr_1, fac_city, fac_zip FROM FACILITY "
            "WHERE curfacil = ? ORDER BY rowid LIMIT 1",
            dao::dbOpenSnapshot, {dao::Variant("*")});
        if (facility.EOF_()) {
            shell::VelMsg(std::string(resources::loadStringOr(101, "")), shell::vbOKOnly, "");
            return true;
        }
        for (const char* column : {"fac_id", "fac_st", "fed_id", "fac_name", "fac_addr_1", "fac_city", "fac_zip"}) {
            if (shell::trimBlanks(textOf(facility.Fields(column).Value())).empty()) {
                return true;
            }
        }
        return false;
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("Error occurred in function NoFacDataExists: ") + failure.what(), shell::vbOKOnly,
                      "");
        return true;
    }
}

bool PatientExists(const std::string& vel_patid, std::string& foundId)
{
    foundId.clear();
    for (int attempt = 0; attempt <= shell::MaxChangedRetries; ++attempt) {
        try {
            dao::Recordset row = shell::shellState().DataDb.OpenRecordset(
                "SELECT vel_patid FROM PATIENTS WHERE vel_patid = ? LIMIT 1", dao::dbOpenSnapshot, {vel_patid});
            if (row.EOF_()) {
                return false;
            }
            foundId = textOf(row.Fields("vel_patid").Value());
            return true;
        } catch (const dao::DaoError& error) {
            if (error.number() != dao::errors::recordChanged) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace management
