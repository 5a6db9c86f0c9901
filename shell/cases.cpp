/*
 * Runs the shell's main window: it builds the toolbar, menus and search list, fits them to the
 * logged-on user and carries out log-off and exit. Exit from the button, the menu or the window
 * frame ends up in cmdToolBar_Click(3), where a refused backup folder can stop it. The session,
 * databases and user id come from the shared ShellState, which also owns the window. startup_cases
 * needs a session in that state.
 */
#include "shell/cases.h"

#include "shell/EmpInfo.h"
#include "shell/Neighbours.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/basBrenlow.h"
#include "shell/basspeak.h"
#include "shell/frmSplash.h"
#include "shell/frmoptions.h"
#include "shell/frmtrack.h"
#include "shell/pickmodule.h"
#include "shell/shareable.h"

#include "platform/dao/Recordset.h"
#include "platform/win/Folders.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {

namespace dao = platform::dao;

cases::cases(QWidget* parent)
    : QMainWindow(parent)
    , lblUser(new QLabel(this))
    , cmbSearch(new QComboBox(this))
{
    setObjectName(QStringLiteral("cases"));
    lblUser->setObjectName(QStringLiteral("lblUser"));
    cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("SSN"), QStringLiteral("Medicare Number"),
                         QStringLiteral("Medicaid Number"), QStringLiteral("Facility ID")});

    auto* toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    const struct {
        int index;
        const char* caption;
    } buttons[] = {{0, "&Log Off"}, {3, "E&xit"}};
    for (const auto& button : buttons) {
        auto* widget = new QPushButton(QString::fromLatin1(button.caption), this);
        widget->setObjectName(QStringLiteral("cmdToolBar(%1)").arg(button.index));
        // The index is copied into the handler because the loop variable no longer exists when the
        // button is clicked.
        connect(widget, &QPushButton::clicked, this, [this, index = button.index] { cmdToolBar_Click(index); });
        toolbar->addWidget(widget);
        // The button's index is also its array slot, so slots 1 and 2 stay null; code that walks
        // the array has to allow for that.
        cmdToolBar[static_cast<std::size_t>(button.index)] = widget;
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnufile"));
    // The menu entry uses the toolbar's handler, so the backup folder check and the closing steps
    // apply here too.
    mnuexit = file->addAction(QStringLiteral("E&xit"), this, [this] { cmdToolBar_Click(3); });
    mnuexit->setObjectName(QStringLiteral("mnuexit"));
    QMenu* administration = menuBar()->addMenu(QStringLiteral("&Administration"));
    administration->setObjectName(QStringLiteral("mnuadmin"));
    mnutrack = administration->addAction(QStringLiteral("&Tracking Setup"), this, &cases::mnutrack_Click);
    mnutrack->setObjectName(QStringLiteral("mnutrack"));
    mnuemp = administration->addAction(QStringLiteral("Maintain &Employee Database"), this, &cases::mnuemp_Click);
    mnuemp->setObjectName(QStringLiteral("mnuemp"));
    mnupref = administration->addAction(QStringLiteral("&Preferences"), this, &cases::mnupref_Click);
    mnupref->setObjectName(QStringLiteral("mnupref"));
    administration->addAction(QStringLiteral("&User List"), this, &cases::mnuuserlist_Click)
        ->setObjectName(QStringLiteral("mnuuserlist"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuhelp"));
    help->addAction(QStringLiteral("&About"), this, &cases::mnuabout_Click)->setObjectName(QStringLiteral("mnuabout"));

    auto* central = new QWidget(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search by:"), central));
    search->addWidget(cmbSearch);
    search->addStretch();
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(lblUser);
    layout->addLayout(search);
    layout->addStretch();
    setCentralWidget(central);
    resize(800, 560);
}

// Dereferences MySession, so the session must exist and hold the user's tag before this runs. Call
// it again after a change of user, since the visible actions depend on that tag.
void cases::startup_cases()
{
    const ShellState& state = shellState();
    const std::string& tag = state.MySession->UserTag;
    lblUser->setText(QStringLiteral("Logged on: %1").arg(QString::fromStdString(state.CurrentUserId)));
    // Administration is for systems administrators; the tracking window checks it again itself.
    mnutrack->setVisible(tag.find("S;") != std::string::npos);
    mnuemp->setVisible(tag.find("S;") != std::string::npos);
    mnupref->setVisible(tag.find("S;") != std::string::npos);
    // With the flag cleared, closing the window starts the exit steps again.
    exiting_ = false;
}

bool cases::WarnPreferences()
{
    for (const char* keyword :
         {"SAPI", "THISLOC", "PHONE", "ACROBAT", "REPORT", "EXPORT", "BACKUP", "COMPRESSION", "IMPORT", "PRINT"}) {
        // The returned value is not needed here; the call is made for the setting it places in the
        // session.
        get_parameter_from_ini(0, keyword);
    }
    return true;
}

void cases::inittoolbar2()
{
    // Chains Log Off to Exit and Exit to the search list, using the two slots the constructor
    // filled.
    setTabOrder(cmdToolBar[0], cmdToolBar[3]);
    setTabOrder(cmdToolBar[3], cmbSearch);
}

// A missing row shows string 101 before answering true, while a blank column answers true without
// any message. Callers therefore can't tell from the result whether the user has already been
// told.
bool cases::NoFacDataExists()
{
    try {
        // The asterisk is compared with "=", so it matches a stored "*" and does not work as a
        // wildcard.
        dao::Recordset facility = shellState().DataDb.OpenRecordset("SELECT * FROM FACILITY WHERE curfacil = ?",
                                                                    dao::dbOpenSnapshot, {dao::Variant("*")});
        if (facility.EOF_()) {
            VelMsg(std::string(resources::loadStringOr(101, "")), vbCritical, "");
            return true;
        }
        for (const char* column : {"fac_id", "fac_st", "fed_id", "fac_name", "fac_addr_1", "fac_city", "fac_zip"}) {
            // A column holding only blanks counts as empty, and a single such column makes the
            // whole row incomplete.
            if (trimBlanks(facility.Fields(column).Value().toString()).empty()) {
                return true;
            }
        }
        return false;
    } catch (const std::exception&) {
        // A failed read counts as missing data, so the caller gets an answer and not an exception.
        return true;
    }
}

void cases::cmdToolBar_Click(int index)
{
    ShellState& state = shellState();
    if (index == 0) {
        // Done first, while CurrentUserId still belongs to the user who is logging off. Log-off
        // then only hides this window; the databases stay open and the program keeps running.
        update_employee(state.CurrentUserId, false);
        loginWindow().prepareForChangeOfUser();
        hide();
        loginWindow().show();
        return;
    }
    if (index != 3) {
        return;
    }
    clsSession& session = *state.MySession;
    // Read again right before the check, so the comparison uses the present setting and not the
    // one loaded earlier.
    get_parameter_from_ini(0, "BACKUP");
    const std::string backup = QualifyPath(trimBlanks(session.BackupPath));
    if (!backup.empty()) {
        // The backup folder may not be the program, data store or archive folder. Both sides go
        // through QualifyPath so they are compared in the same form, and each folder has its own
        // message number.
        const struct {
            std::string folder;
            int message;
        } refusals[] = {{QualifyPath(state.AppPath), 131},
                        {QualifyPath(session.datastorepath), 142},
                        {QualifyPath(session.ArchivePath), 143}};
        for (const auto& refusal : refusals) {
            if (backup == refusal.folder) {
                VelMsg(std::string(resources::loadStringOr(refusal.message, "")), vbCritical, "");
                // Leaves before exiting_ is set and before anything is closed, so the user can go
                // on working and try to exit again later.
                return;
            }
        }
    }
    // Set before the closing steps, so a close event that arrives during them does not start the
    // exit a second time.
    exiting_ = true;
    // The employee update has to come before close_all_dbs, while the databases are still open.
    update_employee(state.CurrentUserId, false);
    close_all_dbs();
    releaseDataEntryEngine();
    endProgram();
}

void cases::mnutrack_Click()
{
    frmtrack::load_form();
    // The engine reads the tracking set-up when it loads the module.
    releaseDataEntryEngine();
    try {
        // Runs however the tracking window was left, because the engine has already been released
        // above.
        loadDataEntryEngine(read_text_file(platform::win::resolveFileName(shellState().AppPath + "dictionary.xml")));
    } catch (const std::exception&) {
        // Loaded again when data entry needs it.
    }
}

void cases::mnuemp_Click()
{
    EmpInfo window;
    window.ShowEmployeeInfo();
}

void cases::mnuuserlist_Click()
{
    EmpInfo window;
    window.ShowUsersOnly();
}

void cases::mnupref_Click()
{
    frmoptions::load_form();
    // The speech setting may have changed.
    inittoolbar2();
}

void cases::mnuabout_Click()
{
    const ShellState& state = shellState();
    // The box is a local object, which works because the argument true makes load_about_box wait
    // in exec(). With false it would return at once and the box would be destroyed.
    frmSplash box;
    box.load_about_box(true, state.DictionaryDb, state.MySession->SoftwareVersionID,
                       state.MySession->SoftwareVersionDate, state.CurrentUserId);
}

void cases::focusSearchKind()
{
    cmbSearch->setFocus();
}

// Closing from the window frame is treated as a request to exit. If the exit is refused, for
// example because the backup folder equals the archive folder, ProgramEnded stays false and the
// event is ignored, so the window remains open.
void cases::closeEvent(QCloseEvent* event)
{
    if (!exiting_ && !shellState().ProgramEnded) {
        cmdToolBar_Click(3);
    }
    if (shellState().ProgramEnded) {
        event->accept();
    } else {
        event->ignore();
    }
}

// The shell state owns the window, and callers get a reference only. The cast relies on
// state.cases holding an object of this class, as the one made here is.
cases& mainWindow()
{
    ShellState& state = shellState();
    if (!state.cases) {
        state.cases = std::make_unique<cases>();
    }
    return static_cast<cases&>(*state.cases);
}

} // namespace shell
