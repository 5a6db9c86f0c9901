/*
 * Implements the library's main object as a thin layer over free functions that load layouts,
 * build and split records and run the checks. A call arrives through a virtual method or by name
 * through the table in members(), whose entries turn Variants into typed arguments and end in the
 * same virtual methods. The object owns three layout collections and also keeps one LayoutView of
 * the layout last passed in, so that repeated calls with that layout share the work.
 * LoadCollections fills the collections and drops the view. The check methods report through the
 * caller's error set and do nothing when it is null.
 */
#include "validation/TARVOValidate.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/RecordsetObject.h"
#include "platform/ui/WaitCursor.h"
#include "validation/FieldChecks.h"
#include "validation/HeaderTrailerChecks.h"
#include "validation/LayoutView.h"
#include "validation/LibraryMessages.h"
#include "validation/OtherAssessmentDates.h"
#include "validation/RecordBuilder.h"
#include "validation/RecordCheck.h"
#include "validation/RecordLayout.h"
#include "validation/SubmissionFile.h"

namespace validation {

namespace pa = platform::automation;
namespace dao = platform::dao;

namespace {

using CollectionPtr = std::shared_ptr<pa::Collection>;

// The collection held by a late-bound argument (Nothing for an empty one).
CollectionPtr collectionArgument(const pa::Variant& argument)
{
    // A null result is a usable argument further on: viewOf answers a null layout with a null
    // view, and the check methods skip their work for a null error set.
    return argument.isEmpty() ? nullptr : argument.toCollection();
}

// The database a late-bound argument refers to: a handle to its open file, one that is not open
// for Nothing.
dao::Database databaseArgument(const pa::Variant& argument)
{
    const auto database = argument.objectAs<dao::DatabaseObject>();
    return database ? database->database() : dao::Database();
}

// Nothing here locks the collections or the view, so calls from several threads on one object have
// to be put in order by the caller.
class TARVOValidateObject final : public TARVOValidate {
public:
    CollectionPtr TARVOVars() override { return held(tarvoVars_); }
    CollectionPtr HeaderVars() override { return held(headerVars_); }
    CollectionPtr TrailerVars() override
    {
        // Of the three getters only this one refreshes the setting as well.
        refreshSpeechSetting();
        return held(trailerVars_);
    }

    void LoadCollections(std::string& locdictpath, std::string& loctablename) override
    {
        // The view may describe tarvoVars_, whose content is about to change. viewOf would notice
        // a different number of items but not a changed item at the same count, so the view is
        // dropped before loading starts.
        view_.reset();
        LoadRecordLayout(*held(tarvoVars_), locdictpath, loctablename);
        // The last argument chooses the layout: true loads the header's, false the trailer's.
        LoadHeaderTrailerLayout(locdictpath, headerVars_, true);
        LoadHeaderTrailerLayout(locdictpath, trailerVars_, false);
    }

    pa::Variant Init_ArrayData_from_TARVO_MDB(dao::Recordset& locTARVO, CollectionPtr& TARVO_vars,
                                              std::string& locexportrecord, dao::Database& gdbclinicaldata) override
    {
        refreshSpeechSetting();
        return pa::Variant(BuildExportRecord(locTARVO, TARVO_vars, locexportrecord, &gdbclinicaldata));
    }

    bool IsValidTARVOString2(std::string locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg,
                             bool SkipHeaderCheck) override
    {
        refreshSpeechSetting();
        // True alone does not mean a correct line: a wrong length also gives true, with the reason
        // in loc_err_msg. That text is left as it was when there is nothing to report, so a caller
        // who tests it should clear it before the call.
        return CheckLineFormat(locdatastring, loclinenumber, loc_err_msg, SkipHeaderCheck);
    }

    bool IsValidTARVOString(std::string locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg) override
    {
        refreshSpeechSetting();
        return CheckLineFormat(locdatastring, loclinenumber, loc_err_msg, false);
    }

    pa::Variant Errorcheck_TARVO_Header(std::string locdatastring, CollectionPtr& TARVO_header_vars,
                                        CollectionPtr& loc_TARVO_error_set) override
    {
        refreshSpeechSetting();
        // Without an error set there is nowhere to report to, so the check does not run. The empty
        // result is the same in both cases and cannot tell the caller which one it was.
        if (loc_TARVO_error_set) {
            CheckHeaderRecord(locdatastring, TARVO_header_vars, *loc_TARVO_error_set);
        }
        return {};
    }

    pa::Variant Errorcheck_TARVO_Trailer(std::int32_t& locrecordnumber, std::string locdatastring,
                                         CollectionPtr& TARVO_trailer_vars, CollectionPtr& loc_TARVO_error_set) override
    {
        refreshSpeechSetting();
        if (loc_TARVO_error_set) {
            CheckTrailerRecord(locrecordnumber, locdatastring, TARVO_trailer_vars, *loc_TARVO_error_set);
        }
        return {};
    }

    pa::Variant Errorcheck_TARVO(std::string locdatastring, CollectionPtr& TARVO_vars, CollectionPtr& loc_TARVO_error_set,
                                 bool& buildset, bool& IgnoreValueShouldBeBlank, bool& show_warn,
                                 bool& AdmCompOnAsmt) override
    {
        // The flag is passed by reference and so needs a variable. False gives callers of the
        // older method the check without ignoring extra data.
        bool ignoreExtraData = false;
        return Errorcheck_TARVO_Ver2(std::move(locdatastring), TARVO_vars, loc_TARVO_error_set, buildset,
                                     IgnoreValueShouldBeBlank, show_warn, AdmCompOnAsmt, ignoreExtraData);
    }

    pa::Variant Errorcheck_TARVO_Ver2(std::string locdatastring, CollectionPtr& TARVO_vars,
                                      CollectionPtr& loc_TARVO_error_set, bool& buildset, bool& IgnoreValueShouldBeBlank,
                                      bool& show_warn, bool& AdmCompOnAsmt, bool& IgnoreExtraData) override
    {
        // The cursor object needs a name: it then lasts until the method returns or throws, while
        // an unnamed temporary would end on this line.
        platform::ui::WaitCursor hourglass;
        refreshSpeechSetting();
        if (loc_TARVO_error_set) {
            // viewOf gives null for a null layout and for one whose view could not be built. The
            // overload in the else branch then receives the collection itself, so the check is
            // still called.
            if (LayoutView* view = viewOf(TARVO_vars)) {
                CheckAssessmentRecord(locdatastring, *view, *loc_TARVO_error_set, buildset, IgnoreValueShouldBeBlank,
                                      show_warn, AdmCompOnAsmt, IgnoreExtraData);
            } else {
                CheckAssessmentRecord(locdatastring, TARVO_vars, *loc_TARVO_error_set, buildset,
                                      IgnoreValueShouldBeBlank, show_warn, AdmCompOnAsmt, IgnoreExtraData);
            }
        }
        return {};
    }

    pa::Variant Init_ArrayData_from_1260String(std::string& locdatastring, CollectionPtr& TARVO_vars) override
    {
        refreshSpeechSetting();
        // Same choice as in Errorcheck_TARVO_Ver2. Splitting and then checking with the same
        // layout collection uses one view for both calls, as long as the number of items stays the
        // same.
        if (LayoutView* view = viewOf(TARVO_vars)) {
            SplitRecordIntoFields(locdatastring, *view, false);
        } else {
            SplitRecordIntoFields(locdatastring, TARVO_vars, false);
        }
        return {};
    }

    pa::Variant Compare_TARVO_Dates(std::string locexportdatastring, std::string currentcase,
                                    dao::Database& gdbclinicaldata, std::string& module_name, CollectionPtr& TARVO_vars,
                                    CollectionPtr& loc_TARVO_error_set) override
    {
        refreshSpeechSetting();
        // With no error set the comparison is left out entirely, and the database is not used.
        if (loc_TARVO_error_set) {
            if (LayoutView* view = viewOf(TARVO_vars)) {
                CheckOtherAssessmentDates(locexportdatastring, currentcase, gdbclinicaldata, module_name, *view,
                                          *loc_TARVO_error_set);
            } else {
                CheckOtherAssessmentDates(locexportdatastring, currentcase, gdbclinicaldata, module_name, TARVO_vars,
                                          *loc_TARVO_error_set);
            }
        }
        return {};
    }

    // By name: every member. The engine's recordset and database travel as object references
    // (RecordsetObject, DatabaseObject); Nothing reaches the procedure as a recordset or database
    // that is not open, whose failure the procedure handles as its own.
    const pa::MemberTable& members() const override
    {
        using T = TARVOValidateObject;
        // The table is built at the first call and shared by all objects of the class, so the
        // functions in it capture nothing and get their object as v. The number after a method's
        // name is its argument count and must cover the highest index read: Errorcheck_TARVO_Ver2
        // has 8 for args[0] to args[7].
        static const pa::MemberTable table =
            pa::MemberTable::of<T>()
                .get("TARVOVars", [](T& v) { return pa::Variant(v.TARVOVars()); })
                .get("HeaderVars", [](T& v) { return pa::Variant(v.HeaderVars()); })
                .get("TrailerVars", [](T& v) { return pa::Variant(v.TrailerVars()); })
                .method("LoadCollections", 2,
                        [](T& v, pa::Arguments args) {
                            std::string path = args[0].toString();
                            std::string table = args[1].toString();
                            v.LoadCollections(path, table);
                            // The method works on local strings because it takes them by
                            // reference. Only these assignments carry a change back to a caller by
                            // name.
                            args[0] = path;
                            args[1] = table;
                        })
                .method("Init_ArrayData_from_TARVO_MDB", 4,
                        [](T& v, pa::Arguments args) {
                            // The method takes a recordset by non-const reference, so the stand-by
                            // for a missing one has to be a named object that outlives the call.
                            dao::Recordset closedRow;
                            const auto row = args[0].objectAs<dao::RecordsetObject>();
                            CollectionPtr layout = collectionArgument(args[1]);
                            std::string record = args[2].toStringOrEmpty();
                            dao::Database database = databaseArgument(args[3]);
                            pa::Variant whole = v.Init_ArrayData_from_TARVO_MDB(row ? row->recordset() : closedRow,
                                                                                layout, record, database);
                            // The built record is returned through the third argument; without
                            // this line a caller by name would get only the Boolean.
                            args[2] = record;
                            return whole;
                        })
                .method("IsValidTARVOString2", 4,
                        [](T& v, pa::Arguments args) {
                            std::string message = args[2].toStringOrEmpty();
                            const bool valid =
                                v.IsValidTARVOString2(args[0].toString(), args[1].toInt32(), message, args[3].toBool());
                            // Written back for a true result too, since a line of the wrong length
                            // is taken and still has a message.
                            args[2] = message;
                            return pa::Variant(valid);
                        })
                .method("IsValidTARVOString", 3,
                        [](T& v, pa::Arguments args) {
                            std::string message = args[2].toStringOrEmpty();
                            const bool valid = v.IsValidTARVOString(args[0].toString(), args[1].toInt32(), message);
                            args[2] = message;
                            return pa::Variant(valid);
                        })
                .method("Errorcheck_TARVO_Header", 3,
                        [](T& v, pa::Arguments args) {
                            CollectionPtr layout = collectionArgument(args[1]);
                            CollectionPtr errors = collectionArgument(args[2]);
                            return v.Errorcheck_TARVO_Header(args[0].toString(), layout, errors);
                        })
                .method("Errorcheck_TARVO_Trailer", 4,
                        [](T& v, pa::Arguments args) {
                            // The count is a local copy, so a change the check makes to it does
                            // not reach args[0]. A value of -1 passes through unchanged and turns
                            // the count comparison off.
                            std::int32_t count = args[0].toInt32();
                            CollectionPtr layout = collectionArgument(args[2]);
                            CollectionPtr errors = collectionArgument(args[3]);
                            return v.Errorcheck_TARVO_Trailer(count, args[1].toString(), layout, errors);
                        })
                .method("Errorcheck_TARVO", 7, [](T& v, pa::Arguments args) { return recordCheck(v, args, false); })
                .method("Errorcheck_TARVO_Ver2", 8, [](T& v, pa::Arguments args) { return recordCheck(v, args, true); })
                .method("Init_ArrayData_from_1260String", 2,
                        [](T& v, pa::Arguments args) {
                            std::string record = args[0].toString();
                            CollectionPtr layout = collectionArgument(args[1]);
                            return v.Init_ArrayData_from_1260String(record, layout);
                        })
                .method("Compare_TARVO_Dates", 6, [](T& v, pa::Arguments args) {
                    // The database and the module name are locals for this one call, and neither
                    // is written back to the arguments.
                    dao::Database database = databaseArgument(args[2]);
                    std::string moduleName = args[3].toStringOrEmpty();
                    CollectionPtr layout = collectionArgument(args[4]);
                    CollectionPtr errors = collectionArgument(args[5]);
                    return v.Compare_TARVO_Dates(args[0].toString(), args[1].toString(), database, moduleName, layout,
                                                 errors);
                });
        return table;
    }

private:
    // Serves both names of the assessment check. The older name goes straight to
    // Errorcheck_TARVO_Ver2 with the last flag false, which is what Errorcheck_TARVO itself would
    // pass.
    static pa::Variant recordCheck(TARVOValidateObject& v, pa::Arguments args, bool ver2)
    {
        CollectionPtr layout = collectionArgument(args[1]);
        CollectionPtr errors = collectionArgument(args[2]);
        // The flags become variables because the method takes them by reference; what it changes
        // in them is not handed back to the caller.
        bool buildset = args[3].toBool();
        bool ignoreValueShouldBeBlank = args[4].toBool();
        bool showWarn = args[5].toBool();
        bool admCompOnAsmt = args[6].toBool();
        // The test of ver2 must stand first: a call under the older name has seven arguments,
        // args[0] to args[6], and args[7] may not be read then.
        bool ignoreExtraData = ver2 && args[7].toBool();
        return v.Errorcheck_TARVO_Ver2(args[0].toString(), layout, errors, buildset, ignoreValueShouldBeBlank, showWarn,
                                       admCompOnAsmt, ignoreExtraData);
    }

    // The collection, a new empty one when there is none yet.
    static CollectionPtr held(CollectionPtr& collection)
    {
        // The parameter is a reference to the member, so a new collection is stored in the object
        // and later calls return that same one.
        if (!collection) {
            collection = std::make_shared<pa::Collection>();
        }
        return collection;
    }

    // The view of the layout this object was last given, with what the checks read of it, kept
    // for the next call with the same layout: a caller checking a file record by record through
    // one object works the layout out once. A layout of another size is another layout.
    LayoutView* viewOf(const CollectionPtr& layout) noexcept
    {
        if (!layout) {
            return nullptr;
        }
        try {
            // The view is rebuilt for another collection object or another item count. A view made
            // over 10 items is replaced once Count() gives 11; an item exchanged at the same count
            // keeps the old view, so code that does this must reset view_ as LoadCollections does.
            if (!view_ || view_->collection() != layout || view_->count() != layout->Count()) {
                view_ = std::make_unique<LayoutView>(layout);
            }
            // The object keeps ownership. The pointer is good until a later call replaces or
            // resets the view, so callers use it at once and do not store it.
            return view_.get();
        } catch (...) {
            // When the constructor throws, the assignment has not happened and view_ still holds
            // the view of an earlier layout. Dropping it makes the next call start afresh, and the
            // null result sends this call to the overload that takes the collection.
            view_.reset();
            return nullptr;
        }
    }

    // Null until a call first passes a layout, and again after LoadCollections or a failed build.
    std::unique_ptr<LayoutView> view_;
    // The three collections start out empty rather than null, so the getters have something to
    // hand out before anything is loaded.
    CollectionPtr tarvoVars_ = std::make_shared<pa::Collection>();
    CollectionPtr headerVars_ = std::make_shared<pa::Collection>();
    CollectionPtr trailerVars_ = std::make_shared<pa::Collection>();
};

} // namespace

std::shared_ptr<TARVOValidate> newTARVOValidate()
{
    // Each object has its own layouts and view; the member table is the only thing shown here that
    // objects share.
    return std::make_shared<TARVOValidateObject>();
}

} // namespace validation
