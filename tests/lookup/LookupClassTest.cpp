// The program's lookup class on a data-build store, offscreen: its interface and member names,
// the records it hands back before and after a window was opened, the facility and patient
// windows for an open assessment of each kind, the compare and copy members, the patient the
// patient window leaves current, the help-file rule, the about box and splash window, and the
// text viewer.

#include "LookupStoreFixture.h"

#include "lookup/FacInfo.h"
#include "lookup/PatientInfo.h"
#include "lookup/TARVOLookup.h"

#include "shell/AdminWindowSupport.h"
#include "shell/ShellState.h"
#include "shell/frmSplash.h"
#include "shell/frmViewText.h"

#include "platform/automation/Automation.h"
#include "platform/ui/Responder.h"

#include <QPlainTextEdit>
#include <QPushButton>

using lookuptest::Event;
using platform::ui::Answer;
using platform::ui::Responder;
using shell::test::control;
namespace dao = platform::dao;
namespace pa = platform::automation;

namespace {

// The part before the hyphen is the id of patient 5, stored in the constructor.
// Update_Patient_data is handed this key but no patient id, and the change is still expected to be
// recorded for patient 5, so the two must stay in step.
const char* const Qid = "5-00001";
// The expected strings have the form texts() builds, title, colon and text. "Warning" is therefore
// the box's title and the rest is its message.
constexpr const char* FacilityQuestion =
    "Warning: The facility data has changed!  Are you sure you want to update the assessment?";
// Unlike the facility question this box offers no choice: the tests answer it with Ok and the copy
// goes ahead.
constexpr const char* PatientNotice =
    "Warning: The patient data has changed!  Therefore, the assessment data will be updated.";

// GoogleTest builds a new instance for each test, so every test starts with its own lookup object
// and with the rows changed in the constructor. The helpers below fill the long argument lists
// with local variables, which lets a test name just what varies. Windows open modally inside these
// calls, so a test has to set up the step that closes the window before it calls the helper.
class LookupClassTest : public lookuptest::LookupStoreFixture {
protected:
    LookupClassTest()
    {
        session->UserTag = "S;";
        // Both pointers share one session object. A flag set later through session, such as
        // ViewOnly, is therefore seen by the members that are handed sessionObject.
        sessionObject = session;
        // The federal id and state equal those addAssessment writes, so the facility's name and id
        // are what differ between the store and the assessment.
        store.Execute("UPDATE FACILITY SET fac_name = 'SPRINGFIELD REHAB', fed_id = '123456', fac_st = 'IL', "
                      "fac_id = 'LOCAL1'");
        // Last name, sex code column kesh8, kesh6 and kesh7 match the assessment from
        // addAssessment. The differences a comparison can find are kesh4 (JANE against OLDFIRST)
        // and kesh2 (123456789A against OLDMCARE).
        store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh8, kesh6, kesh7, kesh2) VALUES ('5', "
                      "'JANE', 'DOE', '2', '05/17/1950', '219099999', '123456789A')");
        shell::shellState().SpeechEnabled = 0;
    }
    // The shell state outlives a single test, and the help-file test sets SpeechEnabled to -1.
    // Putting it back to 0 here keeps that from reaching the next test.
    ~LookupClassTest() override { shell::shellState().SpeechEnabled = 0; }

    // An assessment of the patient whose copied items are stale: another facility name and id,
    // another first name and Medicare number.
    void addAssessment(const char* correctionNumber)
    {
        // REABSTRA is fixed at '0' here, in assessmentRow and in the helpers' reabstra argument.
        // Changing it in one place alone would leave the others looking for a row that is not
        // there.
        store.Execute("INSERT INTO KESH (QID, REABSTRA, CORR_NUM, kesh1a, kesh1b, state_cd, fac_id, kesh4, kesh5a, "
                      "kesh8, kesh6, kesh7, kesh2) VALUES (?, '0', ?, 'OLD NAME', '123456', 'IL', 'OLDFAC', 'OLDFIRST', "
                      "'DOE', '2', '05/17/1950', '219099999', 'OLDMCARE')",
                      {dao::Variant(Qid), dao::Variant(correctionNumber)});
    }
    dao::Recordset assessmentRow()
    {
        // A dynaset is an updatable recordset, which the edit and copy members need for the row
        // they are handed. Tests open it after the row was inserted or changed, so that it starts
        // from the current values.
        return store.OpenRecordset("SELECT * FROM KESH WHERE QID = ? AND REABSTRA = '0'", dao::dbOpenDynaset, {Qid});
    }
    // Reads the value from the store again instead of from an open recordset, so an expectation on
    // it checks what was really written.
    std::string assessmentColumn(const std::string& name) { return column("KESH", name, "QID = ?", {Qid}); }

    // The caller supplies the recordset and must have arranged the closing of the window
    // beforehand. Whatever the member writes back into the other arguments ends with the locals;
    // the tests judge the call by the boxes shown, the stored row and the recorded events.
    void editFacility(dao::Recordset& row)
    {
        std::string id = "1", utd = "-", dictionaryPath = appFolder() + "KESHDICT.MDB", module = "KESH";
        std::string qid = Qid, reabstra = "0", user = "CLERK", folder = appFolder();
        TARVOLookupRefs refs(*this);
        lookup->Edit_facility(id, utd, dictionaryPath, module, dictionary, qid, reabstra, store, row, sessionObject,
                              refs.tracked, tracking, user, refs.none, refs.none, folder);
    }
    void editPatient(dao::Recordset& row)
    {
        bool includedelete = false;
        std::string id = "5", utd = "-", dictionaryPath = appFolder() + "KESHDICT.MDB", module = "KESH";
        std::string qid = Qid, reabstra = "0", user = "CLERK", folder = appFolder();
        TARVOLookupRefs refs(*this);
        lookup->Edit_Patient(includedelete, id, utd, dictionaryPath, module, dictionary, qid, reabstra, store, row,
                             sessionObject, refs.tracked, tracking, user, refs.none, folder);
    }
    // Maintenance gets no assessment row, unlike editFacility. The call also leaves the data store
    // in the lookup context, even when the window is cancelled, and RetrieveFacility depends on
    // that afterwards.
    void maintainFacility()
    {
        std::string id = "1", utd = "-", dictionaryPath = appFolder() + "KESHDICT.MDB", module = "KESH";
        std::string qid = Qid, reabstra = "0", user = "CLERK", folder = appFolder();
        TARVOLookupRefs refs(*this);
        lookup->Maintain_facility(id, utd, dictionaryPath, module, dictionary, qid, reabstra, store, sessionObject,
                                  refs.tracked, tracking, refs.none, refs.none, folder, user);
    }
    // The patient id and last name Maintain_Patient hands back.
    std::pair<std::string, std::string> maintainPatient(bool addonly, std::string id, std::string lastName)
    {
        std::string utd = "-", dictionaryPath = appFolder() + "KESHDICT.MDB", module = "KESH";
        std::string qid = Qid, reabstra = "0", user = "CLERK", folder = appFolder();
        TARVOLookupRefs refs(*this);
        lookup->Maintain_Patient(addonly, id, lastName, utd, dictionaryPath, module, dictionary, qid, reabstra, store,
                                 sessionObject, refs.tracked, tracking, refs.none, folder, user);
        // The id and last name came in by value, so the member has overwritten this helper's own
        // copies. Returning them as a pair lets a test compare both in one expectation.
        return {id, lastName};
    }

    // Closes the facility window by Cancel, with nothing changed.
    static void cancelFacilityWindow()
    {
        shell::test::whenShown([](QDialog& shown) {
            ASSERT_NE(dynamic_cast<lookup::FacInfo*>(&shown), nullptr);
            control<QPushButton>(shown, "cmdSaveCancel(0)")->click();
        });
    }
    static void cancelPatientWindow()
    {
        shell::test::whenShown([](QDialog& shown) {
            ASSERT_NE(dynamic_cast<lookup::PatientInfo*>(&shown), nullptr);
            // The index of the Cancel button differs by window: it is 1 in this button array and 0
            // in the facility window's.
            control<QPushButton>(shown, "cmdButton(1)")->click();
        });
    }

    // The boxes keep the order in which they were shown, and the result is empty when there was
    // none. Comparing the whole vector thus checks the number of boxes as well as their wording.
    static std::vector<std::string> texts(const Responder& responder)
    {
        std::vector<std::string> shown;
        for (const auto& box : responder.shown()) {
            shown.push_back(box.title + ": " + box.text);
        }
        return shown;
    }

    // The collections the members take by reference.
    struct TARVOLookupRefs {
        // Copying the pointer shares the context's collection, so objects the library adds to it
        // are the ones the context tracks. The other pointer stays null and stands in for
        // collections a call does not need.
        explicit TARVOLookupRefs(LookupClassTest& test) : tracked(test.context().TrackedObjects) {}
        std::shared_ptr<pa::Collection> tracked;
        std::shared_ptr<pa::Collection> none;
    };

    // The member has the same name as the namespace. Before "::" the compiler considers just
    // namespaces and types, so "lookup::" still means the namespace while "lookup->" means this
    // object.
    std::shared_ptr<lookup::TARVOLookup> lookup = lookup::newTARVOLookup();
    std::shared_ptr<pa::AutomationObject> sessionObject;
};

TEST_F(LookupClassTest, TheInterfaceListsItsFourteenMembersInOrderAndEachIsReachedByNameWithItsParameters)
{
    const pa::InterfaceDescription& description = lookup::TARVOLookup::description();
    EXPECT_EQ(description.name, "_TARVOLookup");
    EXPECT_EQ(description.interfaceId, "{4ADF76BA-92C1-4612-96A5-DDFA1EB02072}");
    EXPECT_EQ(lookup::TARVOLookup::identity.classId, "{292FD61C-A2CE-4F25-ABD0-082D1F9CA639}");
    const std::vector<std::string> order = {
        "ViewText",         "different_facility_data", "update_facility_data", "Different_Patient_data",
        "Update_Patient_data", "Edit_facility",        "Maintain_facility",    "Edit_Patient",
        "OpenAboutBox",     "Maintain_Patient",        "RetrievePatient",      "RetrieveFacility",
        "UnloadAboutBox",   "RetrieveICD9"};
    std::vector<std::string> names;
    for (const pa::MemberDescription& member : description.members) {
        names.push_back(member.name);
        // The description and the call table are separate structures, and this ties them together.
        // Equal minimum and maximum counts mean that no parameter may be left out of a call by
        // name.
        const auto* byName = lookup->members().find(member.name);
        ASSERT_NE(byName, nullptr) << member.name;
        EXPECT_EQ(byName->arity.minimum, static_cast<int>(member.parameters.size())) << member.name;
        EXPECT_EQ(byName->arity.maximum, static_cast<int>(member.parameters.size())) << member.name;
    }
    EXPECT_EQ(names, order);
    // Takes a position in the member list, so the checks below rely on the order just compared: 0
    // is ViewText, 8 is OpenAboutBox and 11 is RetrieveFacility. Each parameter adds a trailing
    // space, which the expected strings carry too.
    const auto parameterNames = [&](std::size_t member) {
        std::string joined;
        for (const auto& parameter : description.members[member].parameters) {
            joined += parameter.name + ":" + parameter.type + " ";
        }
        return joined;
    };
    EXPECT_EQ(parameterNames(0), "cText:String ctitle:String nMode:Integer apppath:String ");
    EXPECT_EQ(parameterNames(8), "inInfo:Boolean igdbdiction:Database MySessionSoftwareVersionID:String "
                                 "MySessionSoftwareVersionDate:Variant igapppath:String userid:String ");
    EXPECT_EQ(description.members[9].parameters.at(2).name, "iCurrentPatientLastName");
    EXPECT_EQ(description.members[9].parameters.back().name, "iwhoiam");
    EXPECT_EQ(parameterNames(11), "CurrentFacilityID:String CurrentFacility:Object ");

    // A call with the wrong number of arguments is refused by name.
    std::vector<pa::Variant> one{pa::Variant("1")};
    // Error 450 is Visual Basic's number for a wrong argument count. The failure after the call is
    // needed because a call that went through would otherwise pass unnoticed.
    try {
        pa::Invoke(*lookup, "RetrieveFacility", one);
        ADD_FAILURE() << "one argument was taken";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), 450);
    }
}

TEST_F(LookupClassTest, RetrieveFacilityIsEmptyBeforeAWindowWasOpenedAndTheStoredRowAfter)
{
    // Facility 1 is already in the store, but the reset drops the context's handle to it. The
    // blank record below therefore comes from the missing handle and not from a missing row.
    lookup::resetLookupContext();
    std::vector<pa::Variant> args{pa::Variant("1"), pa::Variant::nothing()};
    // The member has no return value, which is what isEmpty checks. The record comes back through
    // the second argument, where Nothing is replaced by a new facility object.
    EXPECT_TRUE(pa::Invoke(*lookup, "RetrieveFacility", args).isEmpty());
    auto facility = args[1].objectAs<lookup::clsFacility>();
    ASSERT_NE(facility, nullptr);
    EXPECT_EQ(facility->ID, "");
    EXPECT_EQ(facility->Name, "");

    cancelFacilityWindow();
    maintainFacility();
    args = {pa::Variant("1"), pa::Variant(facility)};
    pa::Invoke(*lookup, "RetrieveFacility", args);
    facility = args[1].objectAs<lookup::clsFacility>();
    EXPECT_EQ(facility->ID, "1");
    EXPECT_EQ(facility->Name, "SPRINGFIELD REHAB");

    // Just the facility window has been opened so far, yet the patient can be read: both retrieve
    // members use the data store held in the one context.
    std::vector<pa::Variant> patientArgs{pa::Variant("5"), pa::Variant(std::make_shared<lookup::clsPatient>())};
    pa::Invoke(*lookup, "RetrievePatient", patientArgs);
    EXPECT_EQ(patientArgs[1].objectAs<lookup::clsPatient>()->lastname(), "DOE");
}

TEST_F(LookupClassTest, AnObjectOfAnotherClassIsAnAutomationErrorNotACrash)
{
    // Error 13 is a type mismatch and 91 an object variable that is not set. RetrievePatient
    // refuses Nothing with 91, whereas RetrieveFacility accepts it and supplies a new record.
    const struct {
        const char* member;
        pa::Variant record;
        int number;
    } cases[] = {
        {"RetrieveFacility", pa::Variant(std::make_shared<lookup::clsPatient>()), 13},
        {"RetrievePatient", pa::Variant(std::make_shared<lookup::clsFacility>()), 13},
        {"RetrievePatient", pa::Variant::nothing(), 91},
        {"RetrievePatient", pa::Variant("DOE"), 13},
    };
    for (const auto& c : cases) {
        std::vector<pa::Variant> args{pa::Variant("5"), c.record};
        try {
            pa::Invoke(*lookup, c.member, args);
            ADD_FAILURE() << c.member << " took the wrong object";
        } catch (const pa::AutomationError& error) {
            EXPECT_EQ(error.number(), c.number) << c.member;
        }
    }
}

TEST_F(LookupClassTest, EditFacilityAsksBeforeCopyingAndWritesNothingForAnInactivationOrAViewOnlySession)
{
    // With "00" a Yes copies both name and id, and a No copies neither. With "01" a Yes copies the
    // name but the assessment keeps its own facility id, so OLDFAC is expected there although the
    // copy took place. The "99" and view-only cases must end without a question.
    const struct {
        const char* correctionNumber;
        bool viewOnly;
        Answer answer; // Ok: no question is expected
        const char* facilityId;
    } cases[] = {
        {"00", false, Answer::Yes, "LOCAL1"}, {"00", false, Answer::No, "OLDFAC"},
        {"99", false, Answer::Ok, "OLDFAC"},  {"00", true, Answer::Ok, "OLDFAC"},
        {"01", false, Answer::Yes, "OLDFAC"},
    };
    for (const auto& c : cases) {
        // An earlier case may have copied the facility into the row. Deleting and inserting it
        // again makes every case start from the same stale values.
        store.Execute("DELETE FROM KESH");
        addAssessment(c.correctionNumber);
        session->ViewOnly = c.viewOnly;
        Responder responder;
        const bool asked = c.answer != Answer::Ok;
        if (asked) {
            responder.answer(c.answer);
        }
        dao::Recordset row = assessmentRow();
        cancelFacilityWindow();
        editFacility(row);
        const std::string label = std::string(c.correctionNumber) + (c.viewOnly ? " view only" : "");
        EXPECT_EQ(texts(responder), asked ? std::vector<std::string>{FacilityQuestion} : std::vector<std::string>{})
            << label;
        EXPECT_EQ(assessmentColumn("fac_id"), c.facilityId) << label;
        const bool copied = asked && c.answer == Answer::Yes;
        EXPECT_EQ(assessmentColumn("kesh1a"), copied ? "SPRINGFIELD REHAB" : "OLD NAME") << label;
    }
    // Events add up over the whole loop. Two of the five cases copied, "00" and "01" each answered
    // with Yes, so exactly two entries are expected.
    EXPECT_EQ(events("Facility", "ID"), (std::vector<Event>{{"1", 4, "CLERK", "<null>"}, {"1", 4, "CLERK", "<null>"}}));
}

TEST_F(LookupClassTest, EditPatientTellsAndCopiesWhatTheKindAllowsAndStaysQuietOnceTheyAgree)
{
    addAssessment("01");
    // The first round finds kesh2 stale, shows the notice and copies it. The second finds nothing
    // left to compare as different, although kesh4 still says OLDFIRST, and so has no answer
    // prepared.
    for (int round = 0; round < 2; ++round) {
        Responder responder;
        if (round == 0) {
            responder.answer(Answer::Ok);
        }
        dao::Recordset row = assessmentRow();
        cancelPatientWindow();
        editPatient(row);
        // A modification keeps the person's own items, which are not compared for it either.
        EXPECT_EQ(texts(responder), round == 0 ? std::vector<std::string>{PatientNotice} : std::vector<std::string>{})
            << round;
        EXPECT_EQ(assessmentColumn("kesh4"), "OLDFIRST");
        EXPECT_EQ(assessmentColumn("kesh2"), "123456789A");
    }
    // Checked after both rounds: a single entry shows that the quiet second round recorded
    // nothing.
    EXPECT_EQ(events("Patient", "vel_patid"), (std::vector<Event>{{"5", 3, "CLERK", "DOE"}}));

    // Makes the Medicare number stale again, so that the silence that follows is due to the "99"
    // and not to matching data.
    store.Execute("UPDATE KESH SET CORR_NUM = '99', kesh2 = 'OLDMCARE'");
    Responder quiet;
    dao::Recordset row = assessmentRow();
    cancelPatientWindow();
    editPatient(row);
    EXPECT_TRUE(quiet.shown().empty());
    EXPECT_EQ(assessmentColumn("kesh2"), "OLDMCARE");
}

TEST_F(LookupClassTest, TheCompareAndCopyMembersWorkOnTheRowTheCallerStandsOn)
{
    addAssessment("00");
    std::string module = "KESH", qid = Qid, reabstra = "0", user = "CLERK";
    EXPECT_TRUE(lookup->different_facility_data(store, module, qid, reabstra));
    EXPECT_TRUE(lookup->Different_Patient_data(store, module, qid, reabstra));

    // This local hides the fixture's member of the same name. The copy members take both, which is
    // why the calls below write this->tracking for the other one.
    bool tracking = true;
    std::string facilityId = "1";
    auto tracked = context().TrackedObjects;
    // The kind "I" must leave the row untouched and "O" must copy. Running "I" first matters,
    // because after "O" the row would already agree and an unwanted copy could not be seen.
    for (const char* kind : {"I", "O"}) {
        std::string typeOfAssessment = kind;
        dao::Recordset row = assessmentRow();
        lookup->update_facility_data(row, store, tracking, facilityId, dictionary, tracked, this->tracking, user,
                                     typeOfAssessment);
        // Opened anew after the facility copy, so that the patient copy starts from the row as
        // that call left it.
        dao::Recordset patientRow = assessmentRow();
        lookup->Update_Patient_data(patientRow, store, qid, tracking, dictionary, tracked, this->tracking, user,
                                    typeOfAssessment);
        const bool original = std::string(kind) == "O";
        EXPECT_EQ(assessmentColumn("fac_id"), original ? "LOCAL1" : "OLDFAC") << kind;
        EXPECT_EQ(assessmentColumn("kesh4"), original ? "JANE" : "OLDFIRST") << kind;
    }
    EXPECT_FALSE(lookup->different_facility_data(store, module, qid, reabstra));
    EXPECT_FALSE(lookup->Different_Patient_data(store, module, qid, reabstra));
    EXPECT_EQ(events("Facility", "ID"), (std::vector<Event>{{"1", 4, "CLERK", "<null>"}}));
    EXPECT_EQ(events("Patient", "vel_patid"), (std::vector<Event>{{"5", 3, "CLERK", "DOE"}}));
}

TEST_F(LookupClassTest, MaintainPatientHandsBackThePatientTheWindowLeftCurrent)
{
    // ADAMS has the higher id but the earlier last name. Getting 7 back, and not 5, shows that the
    // order goes by name.
    store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh8, kesh6) VALUES ('7', 'AL', 'ADAMS', '1', "
                  "'01/02/1940')");
    // Adding starts without a current patient; given up, none comes back.
    cancelPatientWindow();
    // The id passed in is cleared, while the last name comes back as it was given.
    EXPECT_EQ(maintainPatient(true, "9", "NOBODY"), (std::pair<std::string, std::string>{"", "NOBODY"}));
    // Maintenance takes the first patient by last name.
    shell::test::whenShown([](QDialog& shown) { shown.close(); });
    EXPECT_EQ(maintainPatient(false, "9", "NOBODY"), (std::pair<std::string, std::string>{"7", "ADAMS"}));
}

TEST_F(LookupClassTest, TheHelpFileFollowsTheFolderUnlessTheProgramSpeaks)
{
    const auto viewText = [this] {
        // The folder is passed without its final separator, and HelpPath is expected with it, so
        // the member has to add it.
        std::string text = "hello", title = "News", folder = appFolder().substr(0, appFolder().size() - 1);
        std::int16_t mode = 1;
        QString shownTitle;
        shell::test::whenShown([&shownTitle](QDialog& shown) {
            shownTitle = shown.windowTitle();
            shown.close();
        });
        EXPECT_EQ(lookup->ViewText(text, title, mode, folder), "") << "a text shown gives nothing back";
        EXPECT_EQ(shownTitle, QStringLiteral("News"));
    };
    // Speech holds back the help file in the program variant; the library variant sets it
    // regardless. HelpPath is expected to follow the folder in all three cases.
    const struct {
        lookup::LookupVariant variant;
        std::int16_t speech;
        bool set;
    } cases[] = {
        {lookup::LookupVariant::Program, 0, true},
        {lookup::LookupVariant::Program, -1, false},
        {lookup::LookupVariant::Library, -1, true},
    };
    for (const auto& c : cases) {
        // The reset comes first because it starts a fresh context, which would discard the marker
        // "before.hlp" set next. That marker shows whether HelpFile was left alone.
        lookup::resetLookupContext(c.variant);
        context().HelpFile = "before.hlp";
        shell::shellState().SpeechEnabled = c.speech;
        viewText();
        EXPECT_EQ(context().HelpPath, appFolder());
        EXPECT_EQ(context().HelpFile, c.set ? appFolder() + "keshhelp32.hlp" : "before.hlp") << c.speech;
    }
}

TEST_F(LookupClassTest, TheSplashWindowStaysOpenUntilUnloadedAndTheAboutBoxIsModal)
{
    // Counts visible windows only, as a splash that has been closed may remain in Qt's list until
    // it is deleted.
    const auto openSplashes = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += dynamic_cast<shell::frmSplash*>(window) != nullptr && window->isVisible() ? 1 : 0;
        }
        return count;
    };
    bool inInfo = false;
    std::string versionId = "4.0", folder = appFolder(), user = "CLERK";
    pa::Date versionDate = *pa::Date::parse("12/01/2026");
    lookup->OpenAboutBox(inInfo, dictionary, versionId, versionDate, folder, user);
    EXPECT_EQ(openSplashes(), 1);
    lookup->UnloadAboutBox();
    // Qt carries out a deleteLater when an event loop handles it, and none is running here.
    // Sending the deferred deletions by hand finishes the unloading before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openSplashes(), 0);
    // Unloading with no splash open must be harmless.
    lookup->UnloadAboutBox();

    inInfo = true;
    bool shownModally = false;
    // Set up before the call, since with inInfo true OpenAboutBox does not return until the window
    // closes. The flag stays false if another kind of dialog appears.
    shell::test::whenShown([&shownModally](QDialog& shown) {
        shownModally = dynamic_cast<shell::frmSplash*>(&shown) != nullptr;
        shown.close();
    });
    lookup->OpenAboutBox(inInfo, dictionary, versionId, versionDate, folder, user);
    EXPECT_TRUE(shownModally);
}

} // namespace
