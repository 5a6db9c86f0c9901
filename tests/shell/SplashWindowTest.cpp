/*
 * These tests show the splash window in its role as the about box and compare its fields with the
 * session, the fixed clock and the dictionary. Each test hands a lambda to showAboutBox, which
 * registers it and then opens the box through load_about_box, so the checks run while the box is
 * on the screen. The steps also have to close the box. Time comes only from the clock set in the
 * constructor, so time texts can be compared to the second.
 */
#include "AdminWindowSupport.h"

#include "shell/basspeak.h"
#include "shell/WindowSupport.h"
#include "shell/frmSplash.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimerEvent>

namespace shell::test {
namespace {

using platform::ui::Answer;

class SplashWindowTest : public AdminWindowTest {
protected:
    // The afternoon hour and the single-digit parts show the formatting: 14:07:09 has to appear as
    // 2:07:09 PM, with no leading zero on the hour but with padded minutes and seconds.
    SplashWindowTest() { clock.setNow(QDateTime(QDate(2007, 11, 5), QTime(14, 7, 9))); }

    // Shows the about box as the main window's About command does, running the steps on it.
    void showAboutBox(const platform::dao::Database& dictionary, std::function<void(QDialog&)> steps)
    {
        // The steps must be registered before load_about_box is called, because they run once that
        // call has shown the box.
        whenShown(std::move(steps));
        frmSplash box;
        const clsSession& session = *shellState().MySession;
        box.load_about_box(true, dictionary, session.SoftwareVersionID, session.SoftwareVersionDate, AdminId);
    }

    static QString field(const QWidget& box, const char* name) { return control<QLineEdit>(box, name)->text(); }
};

TEST_F(SplashWindowTest, ShowsUserTimeAndBothVersionsUnderTheirCaptions)
{
    showAboutBox(shellState().DictionaryDb, [](QDialog& box) {
        EXPECT_EQ(field(box, "whoami"), QStringLiteral("ADMIN"));
        EXPECT_EQ(field(box, "timetext"), QStringLiteral("2:07:09 PM"));
        EXPECT_EQ(field(box, "versid"), QStringLiteral("KESH17"));
        EXPECT_EQ(control<QLabel>(box, "Mh3dLabel8")->text(), QStringLiteral("10/01/2007"));
        EXPECT_EQ(field(box, "version"), QStringLiteral("KESHD100"));
        // The captions are looked up by object name. The name is also streamed into the failure
        // message, since the loop would otherwise not tell which label was wrong.
        const struct {
            const char* label;
            const char* caption;
        } captions[] = {{"mh3dlabel1(0)", "Current Time:"},
                        {"mh3dlabel1(7)", "Current User:"},
                        {"mh3dlabel1(6)", "Version ID:"},
                        {"mh3dlabel1(5)", "Version Date:"},
                        {"mh3dlabel1(2)", "Dictionary Version:"}};
        for (const auto& c : captions) {
            EXPECT_EQ(control<QLabel>(box, c.label)->text(), QString::fromLatin1(c.caption)) << c.label;
        }
        EXPECT_EQ(control<QLabel>(box, "Label1")->text(), QStringLiteral("Tarvo Quillet"));
        QTest::mouseClick(control<QPushButton>(box, "cmdSplash"), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
    });
    // Opening, reading and closing the box must not raise a message box of its own.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SplashWindowTest, IsTitledWithTheProductAndShowsItsPicture)
{
    showAboutBox(shellState().DictionaryDb, [](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Tarvo Quillet"));
        const QFont heading = control<QLabel>(box, "Label1")->font();
        EXPECT_EQ(heading.family(), QStringLiteral("Times New Roman"));
        EXPECT_TRUE(heading.bold());
        const auto* picture = control<QLabel>(box, "Picture1");
        // Checked before the comparison below, because two null pictures would compare as equal.
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(picture->pixmap().toImage(), productPicture().toImage());
        // The rectangle starts at the label's origin and has the picture's size. The check
        // therefore fails when the label is too small, and also when a frame or margin moves the
        // contents inwards, such as to (1, 1).
        EXPECT_TRUE(picture->contentsRect().contains(QRect(QPoint(), picture->pixmap().size())))
            << "the whole picture is shown";
        box.accept();
    });
}

TEST_F(SplashWindowTest, TheDictionaryVersionIsEmptyWhenItCannotBeRead)
{
    platform::dao::CreateDatabase(folder() + "other.mdb").Close();
    {
        auto dictionary = platform::dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        // Without a WHERE clause every row is renamed, so no row for KESH is left. The database is
        // closed again before the cases below open the same file.
        dictionary.Execute("UPDATE SYSTEM SET modulename = 'OTHER'");
        dictionary.Close();
    }
    // The handles are kept in the array, so both opened databases stay open until the test ends.
    // The third case is a default-constructed handle that was never opened.
    const struct {
        const char* what;
        platform::dao::Database dictionary;
    } cases[] = {
        {"no row for module KESH", platform::dao::OpenDatabase(appFolder() + "KESHDICT.MDB")},
        {"a database without a system table", platform::dao::OpenDatabase(folder() + "other.mdb")},
        {"no dictionary open", platform::dao::Database()},
    };
    for (const auto& c : cases) {
        showAboutBox(c.dictionary, [&c](QDialog& box) {
            EXPECT_EQ(field(box, "version"), QString()) << c.what;
            // The version ID is passed in from the session and not read from the dictionary, so it
            // has to survive each of the three failures.
            EXPECT_EQ(field(box, "versid"), QStringLiteral("KESH17")) << c.what;
            QTest::keyClick(control<QPushButton>(box, "cmdSplash"), Qt::Key_Space);
        });
    }
}

TEST_F(SplashWindowTest, TheTimeGoesOnEverySecondWhileTheBoxIsShown)
{
    // The timer is a child of the box, which is local to showAboutBox. The pointer is therefore
    // valid only inside the steps and is not used after them.
    QTimer* timer = nullptr;
    showAboutBox(shellState().DictionaryDb, [&](QDialog& box) {
        timer = box.findChild<QTimer*>(QStringLiteral("tmrSplash"));
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1000);
        for (const char* expected : {"2:07:10 PM", "2:07:11 PM"}) {
            // The clock is moved by hand and the timer event is sent directly, so the test does
            // not wait. From 2:07:09 the two rounds give 2:07:10 and 2:07:11. The event has to
            // carry the timer's own id, as QTimer ignores others.
            clock.advance(std::chrono::seconds(1));
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
            EXPECT_EQ(field(box, "timetext"), QString::fromLatin1(expected));
        }
        QTest::mouseClick(control<QPushButton>(box, "cmdSplash"), Qt::LeftButton);
        EXPECT_FALSE(timer->isActive());
    });
}

TEST_F(SplashWindowTest, InSpeechModeCloseSpeaksTheSummaryAndF1TheHelpNote)
{
    shellState().SpeechEnabled = -1;
    boxes.answer(Answer::Ok);
    showAboutBox(shellState().DictionaryDb, [this](QDialog& box) {
        auto* close = control<QPushButton>(box, "cmdSplash");
        // Drops whatever was spoken while the box opened, so the last text checked below belongs
        // to the focus change.
        voices.clear();
        // Setting the focus on a button that already has it sends no focus event, so it is taken
        // away first.
        close->clearFocus();
        close->setFocus();
        ASSERT_FALSE(voices.spokenTexts().empty());
        EXPECT_EQ(voices.spokenTexts().back(),
                  "T A R V O Quillet, Current Time: 2:07:09 PM, Current User: ADMIN, Version I D: KESH17, Version "
                  "Date: 10/01/2007, Dictionary Version: KESHD100, software by the Ostrel, Close");
        QTest::keyClick(close, Qt::Key_F1);
        close->click();
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, GetSAPIHelpFileMsg());
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
}

} // namespace
} // namespace shell::test
