#pragma once

// The main window over an installation made by the data build, as start-up leaves it after a
// log-on: the four databases open, the record layout loaded, a user with a tag, the lookup
// class registered, and the window made through the shell's maker. Patients and assessments are
// written straight into the store.

#include "ManagementFixture.h"

#include "management/cases.h"

#include "lookup/LookupContext.h"
#include "lookup/TARVOLookup.h"
#include "shell/AdminWindowSupport.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"
#include "validation/RecordLayout.h"
#include "tests/support/CompleteAssessment.h"

#include "platform/automation/Automation.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/ui/Grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace managementtest {

namespace pa = platform::automation;
using management::cases;
using platform::ui::Answer;
using platform::ui::Grid;
using shell::test::control;
using shell::test::whenShown;

// One call of a member of a recording class: its name and its arguments as text (see describe).
struct Call {
    std::string member;
    std::vector<std::string> args;
};

// The arguments of a call as the tests compare them: texts and numbers as they are, booleans
// "True"/"False", databases "db:" and their file, the program's own objects by their role.
inline std::string describe(const pa::Variant& value)
{
    const shell::ShellState& state = shell::shellState();
    switch (value.kind()) {
    case pa::VariantKind::Boolean:
        return value.toBool() ? "True" : "False";
    case pa::VariantKind::Collection: {
        const auto collection = value.toCollection();
        if (collection == state.TrackedObjects) {
            return "TrackedObjects";
        }
        if (collection == state.TarvoVars) {
            return "TarvoVars";
        }
        if (collection == state.TarvoHeaderVars) {
            return "TarvoHeaderVars";
        }
        return "collection";
    }
    case pa::VariantKind::Object: {
        const auto object = value.toObject();
        if (object == nullptr) {
            return "Nothing";
        }
        if (const auto database = std::dynamic_pointer_cast<platform::dao::DatabaseObject>(object)) {
            return "db:" + database->database().Name();
        }
        if (object == state.MySession) {
            return "MySession";
        }
        return "object";
    }
    default:
        return value.toStringOrEmpty();
    }
}

// A class that records every call of the members it is made with, for the identities of the
// libraries the main window creates. What each member does besides recording is up to the test.
class RecordingComponent : public pa::AutomationObject {
public:
    using Behaviour = std::function<pa::Variant(pa::Arguments)>;

    RecordingComponent(std::shared_ptr<std::vector<Call>> log, const std::map<std::string, Behaviour>& members)
        : log_(std::move(log))
    {
        auto builder = pa::MemberTable::of<RecordingComponent>();
        for (const auto& [name, behaviour] : members) {
            builder.method(name, pa::Arity(0, 30), [name, behaviour](RecordingComponent& self, pa::Arguments args) {
                Call call{name, {}};
                for (const pa::Variant& each : args) {
                    call.args.push_back(describe(each));
                }
                self.log_->push_back(call);
                return behaviour ? behaviour(args) : pa::Variant();
            });
        }
        table_ = builder;
    }

    const pa::MemberTable& members() const override { return table_; }

private:
    std::shared_ptr<std::vector<Call>> log_;
    pa::MemberTable table_;
};

class MainWindowFixture : public ManagementFixture {
protected:
    MainWindowFixture()
    {
        shell::ShellState& state = shell::shellState();
        state.AppPath = appFolder();
        state.MySession->datastorepath = storeFolder();
        state.MySession->TrackingEnabled = true;
        state.ArchiveDb = dao::OpenDatabase(storeFolder() + "KESHARCH.MDB");
        state.TarvoVars = std::make_shared<pa::Collection>();
        validation::LoadRecordLayout(*state.TarvoVars, appFolder() + "KESHDICT.MDB", "");
        state.TarvoHeaderVars = std::make_shared<pa::Collection>();
        state.TarvoTrailerVars = std::make_shared<pa::Collection>();
        writeIni("[KESH]\nTHISLOC=Front desk\n");
        logOn(UserId, "S;");
    }
    // The lookup windows keep their caller's databases in the lookup context, which lives as long
    // as the process.
    ~MainWindowFixture() override { lookup::resetLookupContext(); }

    static void logOn(const std::string& userId, const std::string& tag)
    {
        shell::shellState().CurrentUserId = userId;
        shell::shellState().MySession->UserTag = tag;
    }

    // The window as start-up shows it to the user logged on; made at the first call with the
    // fixture's exchange windows.
    cases& openWindow()
    {
        if (!shell::shellState().cases) {
            management::registerMainWindow(shell::shellState(), exchangeWindows);
        }
        cases& window = management::casesWindow();
        window.startup_cases();
        window.inittoolbar2();
        window.show();
        QApplication::setActiveWindow(&window);
        return window;
    }

    cases& window() { return management::casesWindow(); }

    template <class T>
    T* find(const char* name)
    {
        return control<T>(window(), name);
    }
    Grid* patients() { return find<Grid>("Grid1"); }
    Grid* assessments() { return find<Grid>("vaSpread1"); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QPushButton* tool(int index) { return button(("cmdToolBar(" + std::to_string(index) + ")").c_str()); }
    QPushButton* tool2(int index) { return button(("cmdToolBar2(" + std::to_string(index) + ")").c_str()); }
    QAction* menuItem(const char* name) { return window().findChild<QAction*>(QString::fromLatin1(name)); }

    // A column of a grid from row 1 on.
    static std::vector<std::string> column(const Grid& grid, int column)
    {
        std::vector<std::string> texts;
        for (int row = 1; row <= grid.rowCount(); ++row) {
            texts.push_back(grid.text(row, column).toStdString());
        }
        return texts;
    }

    // A patient with its search columns.
    void addPatient(const std::string& id, const std::string& last, const std::string& first = "ANN",
                    const std::string& unit = "", const dao::Variant& archived = dao::Variant("0"),
                    const std::string& ssn = "")
    {
        store().Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, kesh4, Unit, archived, kesh7, kesh5b) VALUES (?, ?, "
                        "?, ?, ?, ?, ?)",
                        {dao::Variant(id), dao::Variant(last), dao::Variant(first),
                         unit.empty() ? dao::Variant(dao::null) : dao::Variant(unit), archived,
                         ssn.empty() ? dao::Variant(dao::null) : dao::Variant(ssn), dao::Variant("F" + id)});
    }

    // An assessment row of KESH; empty texts are Null.
    void addAssessment(const std::string& qid, const std::string& status = "2", const std::string& number = "00",
                       const std::string& date = "03/03/2005", const std::string& corrected = "",
                       const std::string& open = "", const std::string& payerA = "", const std::string& payerB = "")
    {
        addAssessmentTo(store(), qid, status, number, date, corrected, open, payerA, payerB);
    }
    static void addAssessmentTo(dao::Database& db, const std::string& qid, const std::string& status = "2",
                                const std::string& number = "00", const std::string& date = "03/03/2005",
                                const std::string& corrected = "", const std::string& open = "",
                                const std::string& payerA = "", const std::string& payerB = "")
    {
        const auto nullable = [](const std::string& value) {
            return value.empty() ? dao::Variant(dao::null) : dao::Variant(value);
        };
        db.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, KESHsysdt, ABSTRAID, corrected, isinuse, "
                   "kesh20a, kesh20b) VALUES (?, '0', ?, ?, ?, 'NURSE', ?, ?, ?, ?)",
                   {dao::Variant(qid), nullable(status), dao::Variant(number), dao::Variant(date), nullable(corrected),
                    nullable(open), nullable(payerA), nullable(payerB)});
    }

    // A complete assessment row as data entry leaves it, with the stored record given (none: Null).
    void addCompleteAssessment(const std::string& qid, const std::string& actionrs, const std::string& record)
    {
        std::string columns = "QID, REABSTRA, ACTIONRS, KESHsysdt";
        std::string marks = "?, '0', ?, '03/03/2005'";
        dao::Params params{dao::Variant(qid), dao::Variant(actionrs)};
        for (const auto& [name, text] : testsupport::completeAssessmentColumns()) {
            columns += ", " + name;
            marks += ", ?";
            params.emplace_back(text);
        }
        if (!record.empty()) {
            columns += ", keshexprt";
            marks += ", ?";
            params.emplace_back(record);
        }
        store().Execute("INSERT INTO KESH (" + columns + ") VALUES (" + marks + ")", params);
    }

    // A current facility row that passes every check of the facility window.
    void completeFacility()
    {
        store().Execute("UPDATE FACILITY SET fed_id = '140123', st_id = 'ST9', fac_id = 'QUILLET01', fac_name = "
                        "'Quillet Rehabilitation Center', fac_addr_1 = '1 MAIN ST', fac_city = 'SPRINGFIELD', "
                        "fac_st = 'IL', fac_zip = '62701', fac_cntct = 'PAT DOE', fac_phone = '2175550199', "
                        "agt_name = 'AGENCY', agt_st = 'IL' WHERE curfacil = '*'");
    }

    void search(const std::string& text)
    {
        auto* box = find<QLineEdit>("txtsearch");
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(text));
        button("cmdSearch(0)")->click();
    }

    // Clicks a data cell of a grid as the user does: the grid makes it active, then reports it.
    static void clickCell(Grid& grid, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QModelIndex cell = grid.model()->index(row - 1, column);
        grid.scrollTo(cell);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualRect(cell).center());
    }
    static void clickHeader(Grid& grid, int column)
    {
        QHeaderView* header = grid.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    // Registers a recording class under an identity; its calls go to the log.
    void recordUnder(const pa::ClassIdentity& identity,
                     const std::map<std::string, RecordingComponent::Behaviour>& members)
    {
        shell::shellState().Classes->registerClass(identity, [log = log, members] {
            return std::make_shared<RecordingComponent>(log, members);
        });
    }

    // Enter Data goes through to a recording data-entry engine, which opens no window; the lookup
    // class finds the facility and the patient unchanged.
    void recordDataEntryStart()
    {
        shell::shellState().DataEntryEngine = std::make_shared<RecordingComponent>(
            log, std::map<std::string, RecordingComponent::Behaviour>{{"DataEntryStart", {}}});
        recordUnder(lookup::TARVOLookup::identity,
                    {{"different_facility_data", [](pa::Arguments) { return pa::Variant(false); }},
                     {"Different_Patient_data", [](pa::Arguments) { return pa::Variant(false); }}});
    }

    std::shared_ptr<std::vector<Call>> log = std::make_shared<std::vector<Call>>();
    management::ExchangeWindows exchangeWindows;
};

} // namespace managementtest
