// moc cannot read the C++20 headers behind these; it needs none of them.
#ifndef Q_MOC_RUN
#include "FakeCase.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"
#include "platform/speech/VoiceRecorder.h"
#include "shell/ShellState.h"
#endif

#include "tests/support/ModalWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::whenShown;

// In speech mode the spoken window answers Yes or No, so a holding warning asks whether to
// return to the field, and Yes keeps the user there.
class SpokenWarningTest : public QObject {
    Q_OBJECT

    platform::speech::VoiceRecorder recorder;

    // The answer of the runner and the focus flag it left.
    bool warnOnSeverePain(int button, QString& question, std::int16_t& focus)
    {
        equationstest::RuleDictionary dictionary;
        const equations::RuleTable rules = equations::RuleTable::load(dictionary.database());
        equationstest::FakeCase values;
        values.fields = {{"PAIN", "3"}};
        equations::RuleCall call(values);
        const equations::KORLArulefire engine;
        whenShown([&](QWidget& window) {
            question = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmd(%1)").arg(button)), Qt::LeftButton);
        });
        return equations::Run_Equation_Warn(focus, "PAIN", "painscr", "GETVALUE", 0, engine, rules, call);
    }

private slots:
    void init()
    {
        shell::resetShellState();
        shell::shellState().SpeechEnabled = -1;
    }
    void cleanup() { shell::resetShellState(); }

    void yesReturnsToTheField()
    {
        QString question;
        std::int16_t focus = 0;
        QVERIFY(warnOnSeverePain(0, question, focus));
        QCOMPARE(focus, std::int16_t(-1));
        // The window shows each line break as one new line.
        QCOMPARE(question,
                 QStringLiteral("Warning:\nE01(PAIN,={3});:|T01|=|-1|\n(Pain is severe.)\nReturn to the field?"));
    }

    void noGoesOn()
    {
        QString question;
        std::int16_t focus = 0;
        QVERIFY(!warnOnSeverePain(1, question, focus));
        QCOMPARE(focus, std::int16_t(-1));
    }
};

QTEST_MAIN(SpokenWarningTest)
#include "SpokenWarningTest.moc"
