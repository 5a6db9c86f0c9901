#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

namespace validation {

// The validation library's main class: it loads and hands out the three record layouts, builds an
// assessment's record, splits a record, and runs the checks of a record and of a file line. Other
// deliverables create it through the class registry, hold it as this interface (its members are
// virtual, so the calls run in the library) or call its members by name, passing the engine's
// recordset and database as object references (RecordsetObject, DatabaseObject). Members in
// interface order; arguments passed by reference may be changed by the callee. The checks report
// only through the error set; their results are empty.
class TARVOValidate : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvovalidation.TARVOValidate",
                                                                     "{6B123282-F5E4-48FF-BC8F-3317F2926839}"};

    // The layout collections themselves (not copies); an empty one before LoadCollections.
    virtual std::shared_ptr<platform::automation::Collection> TARVOVars() = 0;
    virtual std::shared_ptr<platform::automation::Collection> HeaderVars() = 0;
    virtual std::shared_ptr<platform::automation::Collection> TrailerVars() = 0;

    // Loads the assessment, header and trailer layouts from the dictionary database file. An object
    // is loaded once: a second call meets the assessment layout's first key.
    virtual void LoadCollections(std::string& locdictpath, std::string& loctablename) = 0;

    // Builds the record of the current row; a Boolean: true when it came out 1260 characters long.
    virtual platform::automation::Variant Init_ArrayData_from_TARVO_MDB(
        platform::dao::Recordset& locTARVO, std::shared_ptr<platform::automation::Collection>& TARVO_vars,
        std::string& locexportrecord, platform::dao::Database& gdbclinicaldata) = 0;

    // The line test of a submission file.
    virtual bool IsValidTARVOString2(std::string locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg,
                                     bool SkipHeaderCheck) = 0;
    virtual bool IsValidTARVOString(std::string locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg) = 0;

    virtual platform::automation::Variant Errorcheck_TARVO_Header(
        std::string locdatastring, std::shared_ptr<platform::automation::Collection>& TARVO_header_vars,
        std::shared_ptr<platform::automation::Collection>& loc_TARVO_error_set) = 0;
    // locrecordnumber -1 compares no record count.
    virtual platform::automation::Variant Errorcheck_TARVO_Trailer(
        std::int32_t& locrecordnumber, std::string locdatastring,
        std::shared_ptr<platform::automation::Collection>& TARVO_trailer_vars,
        std::shared_ptr<platform::automation::Collection>& loc_TARVO_error_set) = 0;

    // The assessment record check; buildset false judges the data the builder left in the layout.
    virtual platform::automation::Variant Errorcheck_TARVO(
        std::string locdatastring, std::shared_ptr<platform::automation::Collection>& TARVO_vars,
        std::shared_ptr<platform::automation::Collection>& loc_TARVO_error_set, bool& buildset,
        bool& IgnoreValueShouldBeBlank, bool& show_warn, bool& AdmCompOnAsmt) = 0;
    virtual platform::automation::Variant Errorcheck_TARVO_Ver2(
        std::string locdatastring, std::shared_ptr<platform::automation::Collection>& TARVO_vars,
        std::shared_ptr<platform::automation::Collection>& loc_TARVO_error_set, bool& buildset,
        bool& IgnoreValueShouldBeBlank, bool& show_warn, bool& AdmCompOnAsmt, bool& IgnoreExtraData) = 0;

    // Splits the record into the items' data.
    virtual platform::automation::Variant Init_ArrayData_from_1260String(
        std::string& locdatastring, std::shared_ptr<platform::automation::Collection>& TARVO_vars) = 0;

    // The record's admission and discharge dates against the patient's other assessments in the
    // assessment table module_name of the data store.
    virtual platform::automation::Variant Compare_TARVO_Dates(
        std::string locexportdatastring, std::string currentcase, platform::dao::Database& gdbclinicaldata,
        std::string& module_name, std::shared_ptr<platform::automation::Collection>& TARVO_vars,
        std::shared_ptr<platform::automation::Collection>& loc_TARVO_error_set) = 0;

protected:
    TARVOValidate() = default;
};

// A new object of the library's class (what the class registry makes).
std::shared_ptr<TARVOValidate> newTARVOValidate();

} // namespace validation
