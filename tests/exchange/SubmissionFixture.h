#pragma once

// An installation made by the data build with the program's state as the login leaves it (data
// store, dictionary and tracking open, tracking on, a systems administrator logged on), the
// record layouts loaded through the validation class, and the validation and lookup classes in the
// class registry. Assessments are written from the clean record of the validation tests, which no
// check finds fault with on 01/10/2024, the fixture's today.

#include "management/ManagementFixture.h"

#include "ModuleRecord.h"

#include "lookup/TARVOLookup.h"
#include "shell/Neighbours.h"
#include "validation/ValidationClasses.h"


#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QPlainTextEdit>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace exchangetest {

namespace dao = platform::dao;
using validation::testing::FieldValues;

inline std::string crlf(const std::string& line)
{
    return line + "\r\n";
}

// The fixture's today.
inline QDateTime fixtureNow()
{
    return QDateTime(QDate(2024, 1, 10), QTime(9, 0));
}

// What the program holds besides its databases once a systems administrator is logged on: the
// application folder, the validation and lookup classes, the record layouts.
inline void completeProgramState(const std::string& appFolder)
{
    shell::ShellState& state = shell::shellState();
    state.AppPath = appFolder;
    validation::registerValidationClasses(*state.Classes);
    lookup::registerLookupClasses(*state.Classes);
    EXPECT_TRUE(shell::loadRecordLayouts(appFolder + "KESHDICT.MDB"));
    state.MySession->UserTag = "S;";
}

// The whole of it over an installation's folders (another workstation's).
inline void openProgramState(const std::string& appFolder, const std::string& storeFolder)
{
    shell::ShellState& state = shell::shellState();
    state.DataDb = dao::OpenDatabase(storeFolder + "KESH.MDB");
    state.DictionaryDb = dao::OpenDatabase(appFolder + "KESHDICT.MDB");
    state.TrackingDb = dao::OpenDatabase(storeFolder + "KESHTRACK.MDB");
    state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
    state.MySession->TrackingEnabled = true;
    state.CurrentUserId = managementtest::UserId;
    completeProgramState(appFolder);
}

// Closes what openProgramState opened.
inline void closeProgramState()
{
    shell::ShellState& state = shell::shellState();
    for (dao::Database* db : {&state.DictionaryDb, &state.TrackingDb, &state.DataDb}) {
        if (db->isOpen()) {
            db->Close();
        }
    }
    shell::resetShellState();
}

class SubmissionFixture : public managementtest::ManagementFixture {
protected:
    SubmissionFixture()
    {
        completeProgramState(appFolder());
        clock.setNow(fixtureNow());
    }

    // The clean assessment's record (1258 characters) with the changes, by item location.
    static std::string record(const FieldValues& changes = {})
    {
        return validation::testing::recordLine(*shell::shellState().TarvoVars,
                                               validation::testing::cleanAssessmentWith(changes));
    }

    // The record of another patient: first and last name, SSN and birth date changed.
    static std::string recordOf(const std::string& first, const std::string& last, const std::string& ssn,
                                FieldValues changes = {})
    {
        changes.emplace("4", first);
        changes.emplace("5A", last);
        changes.emplace("7", ssn);
        return record(changes);
    }

    // An assessment row holding the stored record and the list's columns.
    void addStored(const std::string& qid, const std::string& stored, const std::string& status = "5",
                   const std::string& correction = "00", const std::map<std::string, std::string>& columns = {})
    {
        store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, keshexprt, kesh5a, kesh4, KESHsysdt, "
                        "cmg) VALUES (?, '0', ?, ?, ?, ?, ?, ?, ?)",
                        {dao::Variant(qid), dao::Variant(status), dao::Variant(correction), dao::Variant(stored),
                         dao::Variant(fieldOf(stored, "5A")), dao::Variant(fieldOf(stored, "4")),
                         dao::Variant("12/03/2023"), dao::Variant("A0101")});
        for (const auto& [column, value] : columns) {
            store().Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = ?",
                            {value == "<null>" ? dao::Variant(dao::null) : dao::Variant(value), dao::Variant(qid)});
        }
    }

    // The trimmed text of an item of a record.
    static std::string fieldOf(const std::string& line, const std::string& location)
    {
        const auto item =
            shell::shellState().TarvoVars->Item(location).objectAs<validation::clsTARVOVar>();
        const auto start = static_cast<std::size_t>(item->StartPos - 1);
        if (start >= line.size()) {
            return {};
        }
        return shell::trimBlanks(line.substr(start, static_cast<std::size_t>(item->length)));
    }

    // The facility row's header columns set to known values.
    void setFacility()
    {
        store().Execute("UPDATE FACILITY SET FED_ID = '140001', ST_ID = 'IL00017', FAC_ID = 'FAC001', "
                        "FAC_NAME = 'SPRINGFIELD REHABILITATION', FAC_ADDR_1 = '100 MAIN STREET', "
                        "FAC_CITY = 'SPRINGFIELD', FAC_ST = 'IL', FAC_ZIP = '62701', FAC_CNTCT = 'PAT LEE', "
                        "FAC_PHONE = '2175550123', AGT_ID = 'AGT01', AGT_NAME = 'STATE AGENT' WHERE curfacil = '*'");
    }

    std::string historyPath() const { return appFolder() + "EXPORT.MDB"; }

    // The first column of every row of a query of the export history.
    std::vector<std::string> history(const std::string& sql)
    {
        dao::Database db = dao::OpenDatabase(historyPath());
        std::vector<std::string> found = values(db, sql);
        db.Close();
        return found;
    }

    std::vector<std::string> statuses()
    {
        return values(store(), "SELECT QID || '=' || ACTIONRS FROM KESH ORDER BY QID");
    }

    // The text and title of the next text viewer, which is closed once seen. The viewer opens
    // after a run that lets the window system work, so this waits until one is there.
    void captureViewer(std::string& shown, std::string& title)
    {
        auto* watch = new QTimer(QApplication::instance());
        QObject::connect(watch, &QTimer::timeout, [watch, &shown, &title] {
            QWidget* window = QApplication::activeModalWidget();
            if (window == nullptr || window->objectName() != QStringLiteral("frmViewText")) {
                return;
            }
            watch->stop();
            watch->deleteLater();
            title = window->windowTitle().toStdString();
            // The text, or the file shown in a box of its own.
            for (const char* name : {"Text2", "filedisplay"}) {
                auto* box = window->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
                if (box != nullptr && box->isVisibleTo(window)) {
                    shown = box->toPlainText().toStdString();
                }
            }
            window->close();
        });
        watch->start(0);
    }

    static std::string slurp(const std::string& path) { return shell::test::readFile(path); }
};

// A submission file's lines, each with its line end.
inline std::string fileOf(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& each : records) {
        text += crlf(each);
    }
    return text;
}

} // namespace exchangetest
