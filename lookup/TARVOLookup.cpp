/*
 * Makes TARVOLookup's members callable by name with late-bound arguments. description() publishes
 * names, parameters and return types, while memberTable() maps the same names to lambdas that make
 * the actual call. A call passes through byReference, which wraps the arguments in a ByReference,
 * runs the member on typed references and then copies changed values back. Parameter positions tie
 * the parts together: an index used in a lambda must match the place and type in the description
 * and in the member's signature.
 */
#include "lookup/TARVOLookup.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/RecordsetObject.h"

#include <map>
#include <type_traits>
#include <vector>

namespace lookup {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

// The arguments of one late-bound call as the reference parameters of a member: each is read
// when the member asks for it, and what the member left in it goes back into the caller's
// argument by writeBack(). Databases and recordsets are the caller's objects and are not written
// back; Nothing reaches the member as a database or recordset that is not open.
class ByReference {
public:
    // Nothing is converted here; an argument is converted when an accessor first asks for its
    // index.
    explicit ByReference(pa::Arguments args) : args_(args) {}

    // try_emplace keeps the value stored first, so asking twice for an index gives the same
    // string, including changes made to it in between. The reference stays valid while other
    // arguments are added, because a std::map does not move its elements. That matters since a
    // member call collects several references before it starts, in an order C++ leaves open.
    std::string& text(std::size_t i) { return texts_.try_emplace(i, args_[i].toStringOrEmpty()).first->second; }
    bool& flag(std::size_t i) { return flags_.try_emplace(i, args_[i].toBool()).first->second; }
    std::int16_t& integer(std::size_t i) { return integers_.try_emplace(i, args_[i].toInt16()).first->second; }
    pa::Date& date(std::size_t i) { return dates_.try_emplace(i, args_[i].toDate()).first->second; }
    // An Empty argument becomes a null pointer without going through the conversion. The member
    // receives a reference to the pointer itself, so it can put another collection in its place.
    TARVOLookup::CollectionRef& collection(std::size_t i)
    {
        return collections_.try_emplace(i, args_[i].isEmpty() ? nullptr : args_[i].toCollection()).first->second;
    }
    TARVOLookup::ObjectRef& object(std::size_t i)
    {
        return objects_.try_emplace(i, args_[i].isEmpty() ? nullptr : args_[i].toObject()).first->second;
    }
    // The map gives the database a lasting place for the duration of the call, as a member needs a
    // reference and not a temporary. An argument that holds no DatabaseObject gets a
    // default-constructed Database.
    dao::Database& database(std::size_t i)
    {
        const auto held = args_[i].objectAs<dao::DatabaseObject>();
        return databases_.try_emplace(i, held ? held->database() : dao::Database()).first->second;
    }
    // Returns the recordset inside the caller's own object, so moving its current row or editing
    // it takes effect there directly. Keeping the shared pointer in recordsetsHeld_ stops that
    // object from being destroyed while the member still uses the reference.
    dao::Recordset& recordset(std::size_t i)
    {
        if (const auto held = args_[i].objectAs<dao::RecordsetObject>()) {
            recordsetsHeld_.push_back(held);
            return held->recordset();
        }
        // Creates a default recordset for this index on first use and returns the same one
        // afterwards.
        return closedRecordsets_[i];
    }

    // Goes over the values the accessors stored, so an argument that was not asked for keeps its
    // original content. One that was asked for is assigned even if the member left it alone, and
    // in the type it was read as: a number read through text() comes back as a string.
    void writeBack()
    {
        for (auto& [i, value] : texts_) {
            args_[i] = pa::Variant(value);
        }
        for (auto& [i, value] : flags_) {
            args_[i] = pa::Variant(value);
        }
        for (auto& [i, value] : integers_) {
            args_[i] = pa::Variant(value);
        }
        for (auto& [i, value] : dates_) {
            args_[i] = pa::Variant(value);
        }
        // A null pointer goes back as Nothing, so an argument that came in Empty and was not
        // filled leaves as Nothing.
        for (auto& [i, value] : collections_) {
            args_[i] = value ? pa::Variant(value) : pa::Variant::nothing();
        }
        for (auto& [i, value] : objects_) {
            args_[i] = value ? pa::Variant(value) : pa::Variant::nothing();
        }
    }

private:
    pa::Arguments args_;
    // The maps are keyed by the zero-based argument position, with one map for each value type.
    // Reading one position through two different accessors would create two independent values,
    // and the later loop in writeBack() would decide which one the caller sees.
    std::map<std::size_t, std::string> texts_;
    std::map<std::size_t, bool> flags_;
    std::map<std::size_t, std::int16_t> integers_;
    std::map<std::size_t, pa::Date> dates_;
    std::map<std::size_t, TARVOLookup::CollectionRef> collections_;
    std::map<std::size_t, TARVOLookup::ObjectRef> objects_;
    std::map<std::size_t, dao::Database> databases_;
    // Separate from recordsetsHeld_, because these recordsets belong to this object and end with
    // it.
    std::map<std::size_t, dao::Recordset> closedRecordsets_;
    std::vector<std::shared_ptr<dao::RecordsetObject>> recordsetsHeld_;
};

// Calls a member with its arguments bound by reference and writes them back after it returned.
template <class Call>
pa::Variant byReference(pa::Arguments args, Call call)
{
    // Lives until after writeBack(), as the references given to the member point into it.
    ByReference bound(args);
    pa::Variant result;
    // The branch is chosen at compile time, since a void call cannot be turned into a Variant. For
    // such members the caller gets the default-constructed result.
    if constexpr (std::is_void_v<std::invoke_result_t<Call, ByReference&>>) {
        call(bound);
    } else {
        result = pa::Variant(call(bound));
    }
    // Not reached when the member throws: the caller's plain arguments then keep their old values,
    // although work already done on its databases and recordsets stays.
    bound.writeBack();
    return result;
}

// Listed in the order of the indices in the Edit_facility lambda: "igdbdiction" is at 4 and
// "ccptabl" at 8. description() copies this list on its first call, so that call must come after
// this file's static initialisation.
const std::vector<pa::ParameterDescription> EditFacilityParameters = {
    {"iCurrentFacilityID", "String"}, {"igl_UTDChar", "String"},       {"iccpdictpath", "String"},
    {"imodule_id", "String"},         {"igdbdiction", "Database"},     {"icurrentcase", "String"},
    {"ireabstraction", "String"},     {"igdbclinicaldata", "Database"}, {"ccptabl", "Recordset"},
    {"iMySession", "Object"},         {"iTrackedObjects", "Collection"}, {"igdbtrack", "Database"},
    {"iwhoiam", "String"},            {"itarvo_header_set", "Collection"}, {"itarvo_vars", "Collection"},
    {"apppath", "String"}};

} // namespace

// An empty last string marks a member without a return value. A changed signature has to be
// carried through here and in memberTable(), because the two are written separately and nothing in
// this code compares them.
const pa::InterfaceDescription& TARVOLookup::description()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const pa::InterfaceDescription lookupInterface{
        interfaceName,
        interfaceId,
        {
            {"ViewText",
             {{"cText", "String"}, {"ctitle", "String"}, {"nMode", "Integer"}, {"apppath", "String"}},
             "String"},
            {"different_facility_data",
             {{"locdb", "Database"}, {"module_id", "String"}, {"currentcase", "String"}, {"reabstraction", "String"}},
             "Boolean"},
            {"update_facility_data",
             {{"ccptabl", "Recordset"},
              {"gdbclinicaldata", "Database"},
              {"MySessionTrackingEnabled", "Boolean"},
              {"CurrentFacilityID", "String"},
              {"gdbdiction", "Database"},
              {"TrackedObjects", "Collection"},
              {"gdbtrack", "Database"},
              {"iwhoiam", "String"},
              {"TypeOfAssessment", "String"}},
             "Boolean"},
            {"Different_Patient_data",
             {{"gdbclinicaldata", "Database"},
              {"module_id", "String"},
              {"currentcase", "String"},
              {"reabstraction", "String"}},
             "Boolean"},
            {"Update_Patient_data",
             {{"ccptabl", "Recordset"},
              {"gdbclinicaldata", "Database"},
              {"currentcase", "String"},
              {"MySessionTrackingEnabled", "Boolean"},
              {"gdbdiction", "Database"},
              {"TrackedObjects", "Collection"},
              {"gdbtrack", "Database"},
              {"iwhoiam", "String"},
              {"TypeOfAssessment", "String"}},
             "Boolean"},
            {"Edit_facility", EditFacilityParameters, ""},
            {"Maintain_facility",
             {{"iCurrentFacilityID", "String"},
              {"igl_UTDChar", "String"},
              {"iccpdictpath", "String"},
              {"imodule_id", "String"},
              {"igdbdiction", "Database"},
              {"icurrentcase", "String"},
              {"ireabstraction", "String"},
              {"igdbclinicaldata", "Database"},
              {"iMySession", "Object"},
              {"iTrackedObjects", "Collection"},
              {"igdbtrack", "Database"},
              {"itarvo_header_set", "Collection"},
              {"itarvo_vars", "Collection"},
              {"apppath", "String"},
              {"iwhoiam", "String"}},
             ""},
            {"Edit_Patient",
             {{"includedelete", "Boolean"},
              {"iCurrentPatientId", "String"},
              {"igl_UTDChar", "String"},
              {"iccpdictpath", "String"},
              {"imodule_id", "String"},
              {"igdbdiction", "Database"},
              {"icurrentcase", "String"},
              {"ireabstraction", "String"},
              {"igdbclinicaldata", "Database"},
              {"ccptabl", "Recordset"},
              {"iMySession", "Object"},
              {"iTrackedObjects", "Collection"},
              {"igdbtrack", "Database"},
              {"WhoIAm", "String"},
              {"itarvo_vars", "Collection"},
              {"igapppath", "String"}},
             ""},
            {"OpenAboutBox",
             {{"inInfo", "Boolean"},
              {"igdbdiction", "Database"},
              {"MySessionSoftwareVersionID", "String"},
              {"MySessionSoftwareVersionDate", "Variant"},
              {"igapppath", "String"},
              {"userid", "String"}},
             ""},
            {"Maintain_Patient",
             {{"addonly", "Boolean"},
              {"iCurrentPatientId", "String"},
              {"iCurrentPatientLastName", "String"},
              {"igl_UTDChar", "String"},
              {"iccpdictpath", "String"},
              {"imodule_id", "String"},
              {"igdbdiction", "Database"},
              {"icurrentcase", "String"},
              {"ireabstraction", "String"},
              {"igdbclinicaldata", "Database"},
              {"iMySession", "Object"},
              {"iTrackedObjects", "Collection"},
              {"igdbtrack", "Database"},
              {"itarvo_vars", "Collection"},
              {"igapppath", "String"},
              {"iwhoiam", "String"}},
             ""},
            {"RetrievePatient", {{"locvel_patid", "String"}, {"locpatient", "Object"}}, ""},
            {"RetrieveFacility", {{"CurrentFacilityID", "String"}, {"CurrentFacility", "Object"}}, "Variant"},
            {"UnloadAboutBox", {}, ""},
            {"RetrieveICD9", {{"apppath", "String"}}, ""},
        }};
    return lookupInterface;
}

// The number beside a name is its argument count, one more than the highest index its lambda uses:
// ViewText has 4 and reads 0 to 3. Adding a parameter means changing the count, the indices after
// it and the description together.
const pa::MemberTable& TARVOLookup::memberTable()
{
    using T = TARVOLookup;
    using B = ByReference;
    static const pa::MemberTable table =
        pa::MemberTable::of<T>()
            .method("ViewText", 4,
                    [](T& self, pa::Arguments args) {
                        // The third argument is read as a 16-bit integer, matching "Integer" in
                        // the description. The returned text travels as the result, while the four
                        // arguments are written back separately.
                        return byReference(args, [&self](B& a) {
                            return self.ViewText(a.text(0), a.text(1), a.integer(2), a.text(3));
                        });
                    })
            .method("different_facility_data", 4,
                    [](T& self, pa::Arguments args) {
                        // The database is used in place; the three texts after it are written back
                        // along with the Boolean result.
                        return byReference(args, [&self](B& a) {
                            return self.different_facility_data(a.database(0), a.text(1), a.text(2), a.text(3));
                        });
                    })
            .method("update_facility_data", 9,
                    [](T& self, pa::Arguments args) {
                        // The tracking flag sits at 2 and the facility id at 3.
                        // Update_Patient_data also takes nine arguments but has its text at 2 and
                        // its flag at 3, so the two index lists cannot be copied from each other.
                        return byReference(args, [&self](B& a) {
                            return self.update_facility_data(a.recordset(0), a.database(1), a.flag(2), a.text(3),
                                                             a.database(4), a.collection(5), a.database(6), a.text(7),
                                                             a.text(8));
                        });
                    })
            .method("Different_Patient_data", 4,
                    [](T& self, pa::Arguments args) {
                        // Same argument layout as different_facility_data, but a different member.
                        return byReference(args, [&self](B& a) {
                            return self.Different_Patient_data(a.database(0), a.text(1), a.text(2), a.text(3));
                        });
                    })
            .method("Update_Patient_data", 9,
                    [](T& self, pa::Arguments args) {
                        // Here the case comes before the flag; from index 4 on, the order agrees
                        // with update_facility_data.
                        return byReference(args, [&self](B& a) {
                            return self.Update_Patient_data(a.recordset(0), a.database(1), a.text(2), a.flag(3),
                                                            a.database(4), a.collection(5), a.database(6), a.text(7),
                                                            a.text(8));
                        });
                    })
            .method("Edit_facility", 16,
                    [](T& self, pa::Arguments args) {
                        // Takes the assessment recordset at 8, which puts the session object at 9
                        // and the tracked objects at 10.
                        return byReference(args, [&self](B& a) {
                            self.Edit_facility(a.text(0), a.text(1), a.text(2), a.text(3), a.database(4), a.text(5),
                                               a.text(6), a.database(7), a.recordset(8), a.object(9),
                                               a.collection(10), a.database(11), a.text(12), a.collection(13),
                                               a.collection(14), a.text(15));
                        });
                    })
            .method("Maintain_facility", 15,
                    [](T& self, pa::Arguments args) {
                        // Has no recordset, so what follows the clinical database sits one place
                        // earlier than in Edit_facility: the session object is at 8. The user, at
                        // 12 there, comes last here, at 14 after the application path.
                        return byReference(args, [&self](B& a) {
                            self.Maintain_facility(a.text(0), a.text(1), a.text(2), a.text(3), a.database(4),
                                                   a.text(5), a.text(6), a.database(7), a.object(8), a.collection(9),
                                                   a.database(10), a.collection(11), a.collection(12), a.text(13),
                                                   a.text(14));
                        });
                    })
            .method("Edit_Patient", 16,
                    [](T& self, pa::Arguments args) {
                        // The leading flag moves the patient id to 1 and the dictionary database
                        // to 5. The id is bound by reference, so a patient chosen during the call
                        // reaches the caller through writeBack().
                        return byReference(args, [&self](B& a) {
                            self.Edit_Patient(a.flag(0), a.text(1), a.text(2), a.text(3), a.text(4), a.database(5),
                                              a.text(6), a.text(7), a.database(8), a.recordset(9), a.object(10),
                                              a.collection(11), a.database(12), a.text(13), a.collection(14),
                                              a.text(15));
                        });
                    })
            .method("OpenAboutBox", 6,
                    [](T& self, pa::Arguments args) {
                        // The version date is described as "Variant" but read through date(), so
                        // it is converted to a Date before the call and goes back as one.
                        return byReference(args, [&self](B& a) {
                            self.OpenAboutBox(a.flag(0), a.database(1), a.text(2), a.date(3), a.text(4), a.text(5));
                        });
                    })
            .method("Maintain_Patient", 16,
                    [](T& self, pa::Arguments args) {
                        // The last name at 2 has no counterpart in Edit_Patient, so the dictionary
                        // database is at 6 and the clinical one at 9. The id at 1 and the last
                        // name at 2 are both written back. Without a recordset, the session object
                        // follows directly at 10.
                        return byReference(args, [&self](B& a) {
                            self.Maintain_Patient(a.flag(0), a.text(1), a.text(2), a.text(3), a.text(4), a.text(5),
                                                  a.database(6), a.text(7), a.text(8), a.database(9), a.object(10),
                                                  a.collection(11), a.database(12), a.collection(13), a.text(14),
                                                  a.text(15));
                        });
                    })
            .method("RetrievePatient", 2,
                    [](T& self, pa::Arguments args) {
                        // The object is passed as a reference to its pointer: the member can work
                        // on the caller's object or replace it, and a replacement is written back
                        // to argument 1.
                        return byReference(args, [&self](B& a) { self.RetrievePatient(a.text(0), a.object(1)); });
                    })
            .method("RetrieveFacility", 2,
                    [](T& self, pa::Arguments args) {
                        // Unlike RetrievePatient, this member also returns a value, so the caller
                        // has both a result and the object in argument 1.
                        return byReference(args, [&self](B& a) { return self.RetrieveFacility(a.text(0), a.object(1)); });
                    })
            .method("UnloadAboutBox", 0, [](T& self, pa::Arguments) { self.UnloadAboutBox(); })
            .method("RetrieveICD9", 1, [](T& self, pa::Arguments args) {
                // Even a single argument goes through byReference, so a changed path returns to
                // the caller. UnloadAboutBox above has no arguments and is called directly.
                return byReference(args, [&self](B& a) { self.RetrieveICD9(a.text(0)); });
            });
    return table;
}

} // namespace lookup
