// What the main window shows for each right, with and without speech, in and out of archive
// mode.

#include "MainWindowFixture.h"

#include "shell/basspeak.h"

#include <QMenu>

namespace managementtest {
namespace {

// The left edge of the toolbar's slot n: the first button 75 twips in, one button every 405.
constexpr int slot(int n)
{
    // In the pixels that x() reports: slot 0 gives 6, slot 2 gives 70 and slot 12 gives 390.
    return 6 + 32 * n;
}

// One row of the table: three settings put in place before the window opens, then what it must
// show. Rows are filled by position, so a new or moved field means changing each row; swapping the
// two neighbouring booleans would still compile.
struct Role {
    const char* tag;
    bool speech;
    bool archive;
    // Toolbar buttons shown, each with its slot.
    std::vector<std::pair<int, int>> tools;
    // Second-toolbar buttons shown, in order, each placed after the one before.
    std::vector<int> tools2;
    // Names from AllMenus. A menu of that list that is missing here must be hidden, and a name
    // outside it would go unchecked.
    std::vector<const char*> menus;
    // The menu items the user can reach.
    std::vector<const char*> items;
    // Names from AllControls, under the same rule as the menus.
    std::vector<const char*> controls;
    const char* patientFrame;
    bool viewOnly;
    // Spoken while the window is prepared for the user and shown.
    std::vector<std::string> spoken;
};

// Holds because the roles test stores a single patient before its loop; another one would change
// the count in each speech row.
constexpr const char* OnePatient = "1 patients are currently displayed";
// The search-kind list has the focus when the window shows.
constexpr const char* SearchKind =
    "Scroll up or down to select patient search option. Currently selected to search patient by: Last Name ";
// Expected when the box becomes checked for a view-only user, ahead of the two texts above. The
// double blank after "Select" is part of the compared text.
constexpr const char* ViewOnlyChecked = "Select  to make assessment View Only (Data Entry Not Allowed) checked";

// Pairs of button index and slot, in order from the left: {9, 2} puts cmdToolBar(9) at x 70.
// Buttons 2 and 5 are missing, so they must be hidden.
const std::vector<std::pair<int, int>> AdministratorTools = {{0, 0}, {4, 1},  {9, 2},  {7, 3},  {6, 4},
                                                             {8, 5}, {10, 6}, {11, 7}, {12, 8}, {13, 9},
                                                             {14, 10}, {1, 11}, {3, 12}};
// Hidden buttons leave no gap: cmdToolBar(13) moves up from the administrator's slot 9 (x 294) to
// slot 3 (x 102).
const std::vector<std::pair<int, int>> SupervisorTools = {{0, 0}, {4, 1}, {9, 2}, {13, 3}, {14, 4}, {1, 5}, {3, 6}};
// Shared by the data-entry, view-only and unknown-tag rows.
const std::vector<std::pair<int, int>> ClerkTools = {{0, 0}, {4, 1}, {9, 2}, {1, 3}, {3, 4}};

// Also the list the menu check runs over, so a name removed here is no longer checked for any
// role.
const std::vector<const char*> AllMenus = {"mnufile", "mnuoptions", "mnuadmin", "mnuhelp"};
const std::vector<const char*> MenusButAdministration = {"mnufile", "mnuoptions", "mnuhelp"};

// Doubles as the full list of items to check. An item that only another role could reach must
// still be added here, or nothing looks at it.
const std::vector<const char*> AdministratorItems = {
    "mnuarchive", "mnuexit", "mnulogoff", "mnuuserlist", "mnureports", "mnuprintfile", "mnuoptionssep1",
    "mnuimport", "mnuexport", "mnuoptionssep2", "mnuhide", "mnuhideall", "mnuoptionssep3", "mnudelete", "mnuemp",
    "mnufacility", "mnupatients", "mnuadminsep1", "mnuListOpenAsmts", "mnuReset", "mnuarchive2", "mnutrack",
    "mnupref", "mnugeneralhelp", "mnuabout"};
// In archive mode the Administration menu is not shown.
const std::vector<const char*> AdministratorOutsideAdministration = {
    "mnuarchive", "mnuexit",   "mnulogoff", "mnuuserlist", "mnureports",    "mnuprintfile", "mnuoptionssep1",
    "mnuimport",  "mnuexport", "mnuoptionssep2", "mnuhide", "mnuhideall", "mnuoptionssep3", "mnudelete",
    "mnugeneralhelp", "mnuabout"};
// The supervisor row shows all four menus, so an item left out here must be hidden itself unless
// its menu is not one of those four.
const std::vector<const char*> SupervisorItems = {"mnuexit", "mnulogoff", "mnuuserlist", "mnureports",
                                                  "mnuprintfile", "mnufacility", "mnupatients", "mnuListOpenAsmts",
                                                  "mnuReset", "mnugeneralhelp", "mnuabout"};
// The supervisor's items without the four that sit in the Administration menu, which these roles
// do not see.
const std::vector<const char*> ClerkItems = {"mnuexit", "mnulogoff", "mnuuserlist", "mnureports", "mnuprintfile",
                                             "mnugeneralhelp", "mnuabout"};

// The speech rows spell out their own lists instead, because cmdPrintForms is not shown in speech
// mode.
const std::vector<const char*> AdministratorControls = {"cmdAddPatient", "cmdArchive", "ChkViewOnly", "ChkHidden",
                                                        "cmdPrintForms"};
const std::vector<const char*> SupervisorControls = {"cmdAddPatient", "ChkViewOnly", "ChkHidden", "cmdPrintForms"};

// Every item and control a role table row may name.
const std::vector<const char*> AllControls = {"cmdAddPatient", "cmdArchive", "ChkViewOnly", "ChkHidden",
                                              "cmdPrintForms"};

// The rows share one window and run in this order, so what one row leaves behind is the start of
// the next. The view-only speech row speaks of the box because the row before left it unchecked;
// the last row stays silent because the box is already checked. Moving or inserting a row can
// change the spoken texts.
const std::vector<Role> Roles = {
    {"S;", false, false, AdministratorTools, {}, AllMenus, AdministratorItems, AdministratorControls,
     "Select/Add a Patient", false, {}},
    {"A;", false, false, SupervisorTools, {}, AllMenus, SupervisorItems, SupervisorControls, "Select/Add a Patient",
     false, {}},
    {"D;", false, false, ClerkTools, {}, MenusButAdministration, ClerkItems, {"cmdPrintForms"},
     "Select a Patient (See Supervisor to Add a Patient)", false, {}},
    {"V;", false, false, ClerkTools, {}, MenusButAdministration, ClerkItems, {"ChkViewOnly", "cmdPrintForms"},
     "Select a Patient", true, {}},
    // A tag without a known right is a data-entry user's.
    {"X;", false, false, ClerkTools, {}, MenusButAdministration, ClerkItems, {"cmdPrintForms"},
     "Select a Patient (See Supervisor to Add a Patient)", false, {}},
    {"S;", false, true, AdministratorTools, {}, MenusButAdministration, AdministratorOutsideAdministration,
     AdministratorControls,
     "Select/Add a Patient", false, {}},
    {"S;", true, false, AdministratorTools, {0, 1, 2, 3, 4, 5, 6, 7}, {}, {},
     {"cmdAddPatient", "cmdArchive", "ChkViewOnly", "ChkHidden"}, "Select/Add a Patient", false,
     {OnePatient, SearchKind}},
    {"S;", true, true, AdministratorTools, {2, 7}, {}, {},
     {"cmdAddPatient", "cmdArchive", "ChkViewOnly", "ChkHidden"}, "Select/Add a Patient", false,
     {OnePatient, SearchKind}},
    {"A;", true, false, SupervisorTools, {0, 5, 6, 7}, {}, {}, {"cmdAddPatient", "ChkViewOnly", "ChkHidden"},
     "Select/Add a Patient", false, {OnePatient, SearchKind}},
    {"D;", true, false, ClerkTools, {0, 7}, {}, {}, {}, "Select a Patient (See Supervisor to Add a Patient)",
     false, {OnePatient, SearchKind}},
    {"V;", true, false, ClerkTools, {0, 7}, {}, {}, {"ChkViewOnly"}, "Select a Patient", true,
     {ViewOnlyChecked, OnePatient, SearchKind}},
    // The next view-only user finds the box as it is: nothing to say, nothing to refuse.
    {"V;", false, false, ClerkTools, {}, MenusButAdministration, ClerkItems, {"ChkViewOnly", "cmdPrintForms"},
     "Select a Patient", true, {}},
};

// The label a failure is reported under: a row with "S;", true, true reads "S; speech archive".
std::string describe(const Role& role)
{
    return std::string(role.tag) + (role.speech ? " speech" : "") + (role.archive ? " archive" : "");
}

bool contains(const std::vector<const char*>& names, const std::string& name)
{
    // Since name is a std::string, this compares characters. A plain std::find over const char*
    // would compare addresses.
    return std::find_if(names.begin(), names.end(), [&](const char* each) { return name == each; }) != names.end();
}

class MainWindowRolesTest : public MainWindowFixture {};

TEST_F(MainWindowRolesTest, EachRightSeesItsToolbarsMenusAndControlsInPlace)
{
    addPatient("1", "AMES");
    for (const Role& role : Roles) {
        SCOPED_TRACE(describe(role));
        shell::ShellState& state = shell::shellState();
        // Speech, archive mode and the tag must be set before openWindow, which prepares the
        // window for the user from them.
        state.SpeechEnabled = role.speech ? -1 : 0;
        state.MySession->ArchiveMode = role.archive;
        logOn("USER", role.tag);
        // Drops what earlier rows said; it has to come before openWindow, since the expected texts
        // are spoken during that call.
        voices.clear();
        cases& shown = openWindow();
        EXPECT_EQ(voices.spokenTexts(), role.spoken);

        for (int index = 0; index < 15; ++index) {
            // Reaching the end means the role does not list this button, so it must be hidden.
            const auto place = std::find_if(role.tools.begin(), role.tools.end(),
                                            [index](const auto& tool) { return tool.first == index; });
            // An assertion rather than an expectation: a wrong button ends the whole test,
            // including the remaining rows.
            ASSERT_EQ(tool(index)->isVisible(), place != role.tools.end()) << "cmdToolBar(" << index << ")";
            if (place != role.tools.end()) {
                EXPECT_EQ(tool(index)->x(), slot(place->second)) << "cmdToolBar(" << index << ")";
                EXPECT_EQ(tool(index)->y(), tool(0)->y());
            }
        }
        // The second toolbar starts one button width to the right of the exit button, wherever the
        // role's first toolbar ends.
        int left = tool(cases::ExitProgram)->x() + 32;
        for (int index = 0; index < 8; ++index) {
            const bool listed = std::find(role.tools2.begin(), role.tools2.end(), index) != role.tools2.end();
            EXPECT_EQ(tool2(index)->isVisible(), listed) << "cmdToolBar2(" << index << ")";
            if (listed) {
                EXPECT_EQ(tool2(index)->x(), left) << "cmdToolBar2(" << index << ")";
                // Moves on for listed buttons only. With {2, 7}, button 2 stands 32 pixels right
                // of the exit button and button 7 stands 64, as the hidden ones between take no
                // room.
                left += 32;
            }
        }
        for (const char* menu : AllMenus) {
            EXPECT_EQ(shown.findChild<QMenu*>(QString::fromLatin1(menu))->menuAction()->isVisible(),
                      contains(role.menus, menu))
                << menu;
        }
        // An item is there for the user when it and its menu are shown.
        for (const char* item : AdministratorItems) {
            QAction* action = menuItem(item);
            // The item must have been created with its menu as parent; with another parent the
            // cast gives null and the next line fails.
            const auto* menu = qobject_cast<QMenu*>(action->parent());
            // A QAction does not report itself hidden when its menu is, so both are asked. In
            // archive mode this is what makes mnufacility unreachable.
            EXPECT_EQ(action->isVisible() && menu->menuAction()->isVisible(), contains(role.items, item)) << item;
        }
        for (const char* name : AllControls) {
            // A widget counts as visible only while its window is, so these checks must come
            // before the hide at the end of the row.
            EXPECT_EQ(find<QWidget>(name)->isVisible(), contains(role.controls, name)) << name;
        }
        EXPECT_EQ(find<QGroupBox>("FramePatient")->title().toStdString(), role.patientFrame);
        EXPECT_EQ(find<QCheckBox>("ChkViewOnly")->isChecked(), role.viewOnly);
        // A view-only user finds the box checked and locked, and so cannot switch data entry back
        // on.
        EXPECT_EQ(find<QCheckBox>("ChkViewOnly")->isEnabled(), !role.viewOnly);
        EXPECT_EQ(button("cmdAddCase")->isEnabled(), !role.viewOnly);
        EXPECT_EQ(state.MySession->ViewOnly, role.viewOnly);
        EXPECT_EQ(button("cmdOpenCase")->text(),
                  role.viewOnly ? QStringLiteral("View Data") : QStringLiteral("Enter Data"));
        EXPECT_EQ(button("cmdPrintReport")->text(),
                  role.speech ? QStringLiteral("Assessment Report") : QStringLiteral("Print Report"));
        EXPECT_EQ(tool(cases::Reports)->toolTip(),
                  role.speech ? QStringLiteral("Produce Reports") : QStringLiteral("View/Print Reports"));
        EXPECT_EQ(tool(cases::PrintFromFile)->toolTip(), QStringLiteral("Print Assessment(s) From File"));
        EXPECT_EQ(state.SelectedPatientId, "");
        // Row 0 means no active row: the stored patient is listed but not selected, which is why
        // Enter Data is disabled.
        EXPECT_EQ(patients()->activeRow(), 0);
        EXPECT_FALSE(button("cmdOpenCase")->isEnabled());
        // show() does nothing on a visible window. Without this the next row would not get a fresh
        // showing, nor the texts spoken with it.
        shown.hide();
    }
}

TEST_F(MainWindowRolesTest, ToolbarButtonsSpeakTheirTipsAndButtonsTheirCaptions)
{
    // Set before the window opens, because the tips differ by mode: the Reports button says
    // "Produce Reports" only with speech.
    shell::shellState().SpeechEnabled = -1;
    openWindow();
    // Trailing and double blanks count, as the texts are compared exactly. No patient is stored
    // here, so both grids report no selection.
    const struct {
        QWidget* control;
        const char* spoken;
    } prompts[] = {
        {tool(cases::LogOffOn), "Log Off/On"},
        {tool(cases::Reports), "Produce Reports"},
        {tool2(cases::ResetOpenStatus), "Reset Open Status"},
        {button("cmdOpenCase"), "Enter Data "},
        {button("cmdAddCase"), "Add Assessment "},
        {button("cmdAddPatient"), "Add Patient "},
        {button("cmdCMG"), "CMG "},
        {button("cmdPrintReport"), "Assessment Report "},
        {button("cmdExit"), "Exit "},
        {button("cmdBrowseNext"), "Browse Next 1000 patients "},
        {button("cmdSearch(0)"), "Search"},
        {button("cmdSearch(1)"), "Filter"},
        {find<QWidget>("txtunit"), "Enter  unit to filter for:  value is not entered"},
        {find<QWidget>("ChkViewOnly"), "Select  to make assessment View Only (Data Entry Not Allowed) unchecked"},
        {find<QWidget>("ChkHidden"), "Select   View Hidden Assessments Also unchecked"},
        {patients(), " Scroll up or down to select a patient.  No patient currently selected."},
        {assessments(), " Scroll up or down to select an assessment for patient.  No assessment currently selected."},
    };
    for (const auto& prompt : prompts) {
        voices.clear();
        // A disabled control cannot take the focus, and some of these, such as cmdOpenCase, are
        // disabled while no patient is selected.
        prompt.control->setEnabled(true);
        // Speaks only when the focus really moves, so no two neighbouring entries may name the
        // same control.
        prompt.control->setFocus();
        EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{prompt.spoken}) << prompt.spoken;
    }
}

TEST_F(MainWindowRolesTest, F1SaysWhereTheHelpFileIsOnlyInSpeechMode)
{
    openWindow();
    QTest::keyClick(find<QWidget>("txtsearch"), Qt::Key_F1);
    EXPECT_TRUE(boxes.shown().empty());
    // Switched on with the window already open: the setting has to be read when the key is
    // pressed.
    shell::shellState().SpeechEnabled = -1;
    // Given in advance, because the box opens and is answered within the key click below.
    boxes.answer(Answer::Ok);
    QTest::keyClick(patients(), Qt::Key_F1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{shell::GetSAPIHelpFileMsg()});
}

TEST_F(MainWindowRolesTest, TabGoesThroughTheWindowThenTheToolbarThenTheSpeechToolbar)
{
    shell::shellState().SpeechEnabled = -1;
    addPatient("1", "AMES");
    addAssessment("1-00001");
    openWindow();
    // Selecting the patient enables buttons that Tab would otherwise skip, such as cmdOpenCase.
    clickCell(*patients(), 1, 1);
    std::vector<std::string> order;
    QWidget* focus = find<QWidget>("cmbSearch");
    focus->setFocus();
    // The expected round has 37 stops; the limit of 40 ends the loop if the focus never returns to
    // its start.
    for (int step = 0; step < 40; ++step) {
        // Recorded before the key press, so the starting control comes first and is not repeated
        // when the round closes.
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == focus) {
            break;
        }
    }
    // The toolbar is walked by slot, not by index, in the order of AdministratorTools.
    // cmdToolBar2(6) is not a stop, though the role table shows it for this user.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "cmbSearch",     "txtsearch",     "cmdSearch(0)",  "txtunit",       "cmdSearch(1)",
                         "cmdBrowseNext", "cmdAddPatient", "cmdArchive",    "Grid1",         "cmdAddCase",
                         "vaSpread1",     "ChkViewOnly",   "ChkHidden",     "cmdCMG",        "cmdPrintReport",
                         "cmdOpenCase",   "cmdExit",       "cmdToolBar(0)", "cmdToolBar(4)", "cmdToolBar(9)",
                         "cmdToolBar(7)", "cmdToolBar(6)", "cmdToolBar(8)", "cmdToolBar(10)", "cmdToolBar(11)",
                         "cmdToolBar(12)", "cmdToolBar(13)", "cmdToolBar(14)", "cmdToolBar(1)", "cmdToolBar(3)",
                         "cmdToolBar2(0)", "cmdToolBar2(1)", "cmdToolBar2(2)", "cmdToolBar2(3)", "cmdToolBar2(4)",
                         "cmdToolBar2(5)", "cmdToolBar2(7)"}));
}

} // namespace
} // namespace managementtest
