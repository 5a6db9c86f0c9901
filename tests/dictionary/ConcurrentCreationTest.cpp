// Two processes create the same cases at once on one data store.

#include "KeshModule.h"
#include "ScriptedEquationFields.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/KorlaModuleObject.h"
#include "tests/support/LockClocks.h"

#include "platform/clock/Clock.h"
#include "platform/ui/Responder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;

namespace {

// Carries the folder to the child process and also acts as the switch: where it is not set, as in
// an ordinary run, the child test skips itself.
const char* const folderVariable = "QUILLET_TEST_CASE_STORE";
const int caseCount = 60;

// Gives 000100-00001 to 000100-00060, 12 characters each. The parent finds the answers by the
// prefix, so the two must change together.
std::string caseKey(int n)
{
    char key[16];
    std::snprintf(key, sizeof key, "000100-%05d", n);
    return key;
}

} // namespace

// Run only as the child of the test below: loads the module, waits for the word, then creates
// the cases and prints what each creation answered.
TEST(CaseCreationChild, CreatesTheCasesItIsGiven)
{
    const char* folder = std::getenv(folderVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "run by ConcurrentCaseCreation";
    }
    const std::string app = std::string(folder) + "/";
    ScriptedEquationFields equations;
    auto fields = std::make_shared<platform::automation::Collection>();
    KorlaModuleObject module(fields, equations);
    // The module is loaded before READY is printed, so the time this takes does not drive the two
    // processes apart.
    ASSERT_TRUE(module.Load(app + "FILES.MDB", "KESH", app, "", "", "", "", "KESH"));
    // endl flushes. Left in the buffer, the word would not reach the parent, and both sides would
    // wait for each other.
    std::cout << "READY" << std::endl;
    std::string word;
    std::getline(std::cin, word);

    testsupport::YieldingClock clock;
    platform::ui::Responder noQuestions;
    KORLATransact transact;
    // Both children take the same keys in the same order, so they compete for each case.
    for (int n = 1; n <= caseCount; ++n) {
        const std::string result = transact.CreateCase(false, false, "KESH", caseKey(n), "0", false, "REC_ID;", "B2;",
                                                       *module.ModuleOptions(), *fields);
        std::cout << caseKey(n) << " " << result << std::endl;
    }
}

// Starts this test program twice as a child, lets both go once both are ready, then compares their
// answers and the stored rows.
TEST(ConcurrentCaseCreation, TwoProcessesLeaveOneCase)
{
    const std::filesystem::path folder = keshFolder("concurrent");
    const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(folderVariable, QString::fromStdString(folder.string()));

    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        // A QProcess cannot be copied, so the vector holds pointers. If an assertion leaves the
        // test early, the destructor kills a child still running.
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::SeparateChannels);
        // The filter keeps the child to its own test; without it this test would start further
        // processes in turn.
        child->start(self, {"--gtest_filter=CaseCreationChild.CreatesTheCasesItIsGiven"});
        ASSERT_TRUE(child->waitForStarted(30000));
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        QByteArray seen;
        // Output comes in pieces of any size, so it is gathered until the word is complete.
        while (!seen.contains("READY")) {
            ASSERT_TRUE(child->waitForReadyRead(60000)) << "the child did not get ready";
            seen += child->readAllStandardOutput();
        }
        // What has been read is gone from the pipe, so it is kept and joined to the rest below.
        child->setProperty("output", seen);
    }
    // A loop of its own: no child gets the word before all are ready.
    for (auto& child : children) {
        child->write("go\n");
        ASSERT_TRUE(child->waitForBytesWritten(30000));
    }

    for (auto& child : children) {
        child->closeWriteChannel();
    }
    std::map<std::string, std::vector<std::string>> answers;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000)) << "the child did not finish";
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        std::istringstream out((child->property("output").toByteArray() + child->readAllStandardOutput()).toStdString());
        // Reads word by word, so googletest's own lines are passed over. In "000100-00007 NEW" the
        // first word is the key and the next the answer.
        for (std::string key, result; out >> key;) {
            if (key.rfind("000100-", 0) == 0 && out >> result) {
                answers[key].push_back(result);
            }
        }
    }

    ASSERT_EQ(answers.size(), static_cast<std::size_t>(caseCount));
    for (auto& [key, results] : answers) {
        // Either process may win a case, so the order is removed by sorting. Two NEW or two EXISTS
        // fail.
        std::sort(results.begin(), results.end());
        EXPECT_EQ(results, (std::vector<std::string>{"EXISTS", "NEW"})) << key;
    }
    dao::Database store = dao::OpenDatabase(folder / "KESH.MDB", false, true);
    // The answers could be right and the store still wrong, so the rows are counted as well.
    dao::Recordset rows = store.OpenRecordset("SELECT qid, COUNT(*) AS n FROM KESH GROUP BY qid", dao::dbOpenSnapshot);
    int keys = 0;
    for (; !rows.EOF_(); rows.MoveNext(), ++keys) {
        EXPECT_EQ(rows.Fields("n").Value().toInteger(), 1) << rows.Fields("qid").Value().toString();
    }
    EXPECT_EQ(keys, caseCount);
}
