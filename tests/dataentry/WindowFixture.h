#pragma once

// A KESH case opened in the data-entry window as the main window starts it: the module loaded,
// a case created, and a calling window to hide and show again. Windows are offscreen; every
// message box must be expected by the test's responder.

#include "SessionFixture.h"

#include "dataentry/dasmain.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/clsSuperObject.h"

#include "shell/ShellState.h"

#include "equations/FOPOSTPROC.h"

#include "platform/dao/dao.h"
#include "platform/outside/VelVariableSelect.h"
#include "platform/ui/Responder.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dataentrytest {

class WindowFixture : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        outside::registerOutsideClasses(*shell::shellState().Classes);
        caller.setObjectName("cases");
        caller.show();
        QFont fixed("DejaVu Sans");
        fixed.setPointSize(8);
        QApplication::setFont(fixed);
    }
    void TearDown() override
    {
        dataentry::dataEntryState().window.reset();
        shell::shellState().SpeechEnabled = 0;
        SessionFixture::TearDown();
    }

    // Starts data entry on the case as the main window does (modeless, option 2).
    dataentry::dasmain& start(const std::string& qid, const std::string& screenset = "KESHORIG", bool viewOnly = false,
                              bool viewOnlyExceptCaseStatus = false, std::int32_t displayOption = 2,
                              const std::string& title = "Tarvo Quillet - Data Entry", const std::string& dynamicxml = {})
    {
        dataentry::korla_dataentry().DataEntryStart(false, qid, "0", screenset, "TESTADM", viewOnly,
                                                    viewOnlyExceptCaseStatus, folder, title, dynamicxml, &caller, "",
                                                    "", "", displayOption, true);
        return window();
    }

    dataentry::dasmain& window() { return *dataentry::dataEntryState().window; }

    // The field object of a variable of the open case, and the masked box it shows its value in.
    std::shared_ptr<dictionary::clsSuperObject> field(const std::string& name)
    {
        return dataentry::dataEntryState().colVariables->Item(name).objectAs<dictionary::clsSuperObject>();
    }
    platform::ui::MaskedEdit& mask(const std::string& name)
    {
        return window().controls().MaskBox[field(name)->nFirstIndex];
    }

    // Loads the module again as the program starts: the session's hook object is the assessment's
    // own, from the interface library, which checks the case's record when data entry stops.
    void loadWithAssessmentHooks()
    {
        auto& classes = *shell::shellState().Classes;
        classes.setLibraryFolder(QUILLET_APP_FOLDER);
        if (!classes.isRegistered(dataentry::korlaDataEntryProgId)) {
            dataentry::registerEngineClasses(classes);
        }
        ASSERT_TRUE(dataentry::korla_dataentry()
                        .ModuleLoad(folder, "KESH", folder, dictionarytest::keshDefinition(), true, "", "", "", "KESH")
                        .toBool());
        ASSERT_TRUE(dataentry::dataEntryState().InterfaceObject);
    }

    std::string store() const { return folder + "KESH.MDB"; }

    // Writes values straight into the case's row of the module's table.
    void fill(const std::string& qid, const std::map<std::string, std::string>& values)
    {
        platform::dao::Database db = platform::dao::OpenDatabase(store());
        for (const auto& [column, value] : values) {
            db.Execute("UPDATE KESH SET " + platform::dao::quoteName(column) + " = ? WHERE QID = ?", {value, qid});
        }
        db.Close();
    }

    // Every column of every table of the data store, row by row, for comparing before and after.
    std::string snapshot() const
    {
        platform::dao::Database db = platform::dao::OpenDatabase(store(), false, true);
        std::string text;
        for (const platform::dao::TableDef& table : db.TableDefs()) {
            if (table.system || table.name == "employee") {
                continue;
            }
            platform::dao::Recordset rows = db.OpenRecordset("SELECT * FROM " + platform::dao::quoteName(table.name),
                                                             platform::dao::dbOpenSnapshot);
            for (; !rows.EOF_(); rows.MoveNext()) {
                text += table.name + ":";
                for (int i = 0; i < rows.FieldCount(); ++i) {
                    text += rows.Fields(i).Value().toString() + "|";
                }
                text += "\n";
            }
        }
        return text;
    }

    // The field objects of the screen shown, in screen order.
    std::vector<std::shared_ptr<dictionary::clsSuperObject>> fields()
    {
        std::vector<std::shared_ptr<dictionary::clsSuperObject>> shown;
        for (const auto& entry : *dataentry::dataEntryState().colVariables) {
            shown.push_back(entry.objectAs<dictionary::clsSuperObject>());
        }
        return shown;
    }

    // Keeps a picture of the window in the folder $QUILLET_SCREENSHOTS when that is set, for a
    // person to look at.
    static void screenshot(QWidget& shown, const std::string& name)
    {
        const char* folder = std::getenv("QUILLET_SCREENSHOTS");
        if (folder != nullptr && *folder != '\0') {
            shown.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        }
    }

    QWidget caller;
    platform::ui::Responder boxes;
};

// Answers every warnings window of post-processing with one of its two buttons while it lives.
class WarningsAnswer {
public:
    explicit WarningsAnswer(bool returnToDataEntry) : returnToDataEntry_(returnToDataEntry)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<equations::FOPOSTPROC*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                return;
            }
            lines.push_back(window->lines());
            (returnToDataEntry_ ? window->MhCommand1() : window->MhCommand3()).click();
        });
        timer_.start();
    }

    std::vector<std::vector<std::string>> lines;

private:
    bool returnToDataEntry_;
    QTimer timer_;
};

} // namespace dataentrytest
