/*
 * Checks the data-entry window itself: how it starts, lays out its case header and button bar,
 * applies options and dynamic properties, scrolls, and hands control back to the calling window.
 * Each test changes options, the dictionary or the stored case first and then calls start, because
 * the window reads them while it loads. Positions are compared in twips, and the full header is
 * also compared as text with a golden file. The calling window belongs to the fixture and is
 * hidden, shown and notified as data entry begins and ends.
 */
#include "WindowFixture.h"

#include "dataentry/DataEntryEnded.h"
#include "dataentry/ScreenTabs.h"

#include "platform/ui/PictureClip.h"
#include "platform/ui/Twips.h"

#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include "shell/basspeak.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
namespace ui = platform::ui;

namespace {

const std::string qid = "000001-00001";

class DataEntryWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        useCase(qid);
        fill(qid, {{"KESH5A", "AMES"}, {"KESH4", "ANN"}, {"KESH6", "02/15/1940"}, {"KESH12", "03/01/2005"},
                   {"KESH13", "03/03/2005"}, {"CORR_NUM", "00"}});
    }

    // Writes one line per header box with its text, place, size, hidden state and tag, so that a
    // difference from the golden file points at the box concerned.
    std::string header()
    {
        std::ostringstream out;
        // ScreenTopCount is the highest box index and not the number of boxes, hence the inclusive
        // bound: a value of 7 means boxes 0 to 7.
        for (int box = 0; box <= window().ScreenTopCount(); ++box) {
            const QLineEdit& line = window().lbScreenTop()[box];
            const ui::TwipsRect place = ui::twipsGeometry(line);
            out << box << " \"" << line.text().toStdString() << "\" " << place.left << "," << place.top << " "
                << place.width << "x" << place.height << (line.isHidden() ? " hidden" : "") << " tag "
                << ui::controlTag(line).toStdString() << "\n";
        }
        return out.str();
    }

    // Runs the dictionary statement before data entry starts.
    void changeDictionary(const std::string& sql, const platform::dao::Params& params = {})
    {
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        db.Execute(sql, params);
        db.Close();
    }
};

// Counts the data-entry-ended events a calling window receives.
struct EndedEventCounter : QObject {
    explicit EndedEventCounter(QWidget& caller) { caller.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == dataEntryEndedEventType()) {
            ++count;
        }
        // Returning false lets the event go on to the caller; the counter only watches.
        return false;
    }
    int count = 0;
};

// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// failed comparison.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DataEntryWindow, StartsOnTheFirstScreenUnderTheCaseHeader)
{
    dasmain& w = start(qid);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_FALSE(caller.isVisible()) << "the calling window is hidden meanwhile";
    EXPECT_EQ(w.windowTitle(), "Tarvo Quillet - Data Entry");
    EXPECT_EQ(w.pubCurrScreen, "ident");
    EXPECT_TRUE(w.ScreenLoaded());
    EXPECT_TRUE(w.Refresh_Calling_Form_Upon_Exit);
    EXPECT_TRUE(w.Show_Calling_Form_Upon_Exit);
    EXPECT_EQ(w.Calling_Form, &caller);
    EXPECT_EQ(w.cmdExit().text(), "Exit Data Entry");
    EXPECT_EQ(w.cumulative_time_at_data_entry_start, "00:00:00") << "a case without data-entry time yet";
    EXPECT_EQ(w.data_entry_start_date_time.kind(), platform::automation::VariantKind::Date);
    EXPECT_EQ(w.helpContextId, 63);
    EXPECT_EQ(w.lblCaseStatus().text(), "Mark Assessment Status and Exit --->>");
    EXPECT_EQ(w.tabScreens().count(), 8);
    EXPECT_EQ(w.tabScreens().tabText(5), "FIM Instrument --->");
    EXPECT_EQ(w.focusWidget(), &w.txtDummy()) << "the focus waits outside the fields";
    screenshot(w, "window-ident");

    const std::string golden = readFile(QUILLET_DATAENTRY_GOLDEN "/kesh-case-header.txt");
    // On a mismatch the present header is saved beside the golden file, ready to be compared with
    // it.
    if (header() != golden) {
        std::ofstream(QUILLET_DATAENTRY_GOLDEN "/kesh-case-header.txt.actual") << header();
    }
    EXPECT_EQ(header(), golden);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DataEntryWindow, TheCaptionIsTheCallersTitleOrTheModuleAndScreenSet)
{
    // The empty last argument is the caller's title, which makes the window build its caption from
    // the module and the screen set.
    start(qid, "KESHORIG", false, false, 3, "");
    EXPECT_EQ(window().windowTitle(), "Brenlow Data Entry - KESH Module - KESHORIG");
    const std::string thirty(30, 'S');
    start(qid, thirty, false, false, 3, "");
    EXPECT_EQ(window().windowTitle().toStdString(), "Brenlow Data Entry - KESH Module - " + thirty);
    // The limit is 30 characters: a name of exactly 30 is shown whole, while one of 31 is cut to
    // its first 30 and gets three dots.
    start(qid, thirty + "T", false, false, 3, "");
    EXPECT_EQ(window().windowTitle().toStdString(), "Brenlow Data Entry - KESH Module - " + thirty + "...");
}

TEST_F(DataEntryWindow, TheButtonBarFollowsTheModulesOptions)
{
    auto& o = *dataEntryState().goptions;
    // One character per button, by index: 0 hides and disables it, 1 shows it disabled, 2 shows it
    // enabled. Here button 0 is hidden, button 1 is greyed and button 2 works.
    o.ButtonBarEnableDisable = "021";
    // One digit per button gives its slot, and neighbouring slots lie 375 twips apart: button 0 in
    // slot 3 starts at 795 and button 1 in slot 2 at 420. Button 2 has no digit and is expected at
    // 780.
    o.ButtonBarPosition = "32";
    dasmain& w = start(qid);
    EXPECT_TRUE(w.cmdDataEntry(0).isHidden());
    EXPECT_FALSE(w.cmdDataEntry(0).isEnabled());
    EXPECT_FALSE(w.cmdDataEntry(1).isHidden());
    EXPECT_FALSE(w.cmdDataEntry(1).isEnabled());
    EXPECT_FALSE(w.cmdDataEntry(2).isHidden());
    EXPECT_TRUE(w.cmdDataEntry(2).isEnabled());
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(w.cmdDataEntry(0)).left, 795);
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(w.cmdDataEntry(1)).left, 420);
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(w.cmdDataEntry(2)).left, 780);
    EXPECT_TRUE(w.cmdDataEntry(5).isHidden()) << "without speech the bar keeps the first three buttons";
    EXPECT_EQ(w.cmdDataEntry(2).toolTip(), "ICD-9 Code Lookup") << "the module's tip";
    EXPECT_EQ(w.cmdDataEntry(10).toolTip(), "Stop Data Entry (exit and validate assessment)");
    EXPECT_FALSE(w.cmdDataEntry(0).picture().isNull());
}

TEST_F(DataEntryWindow, AButtonTheBarDoesNotHaveIsToldAndNothingBreaks)
{
    // Both strings are long enough to reach index 3, for which the bar has no button. The longer
    // one stops there too, so its fifth character does not change the message.
    for (const char* option : {"0000", "11110"}) {
        SCOPED_TRACE(option);
        // A new responder in each round, so that the count of boxes shown starts from zero.
        platform::ui::Responder told;
        told.answer(Answer::Ok);
        dataEntryState().goptions->ButtonBarEnableDisable = option;
        start(qid);
        ASSERT_EQ(told.shown().size(), 1u);
        EXPECT_EQ(told.shown().back().text,
                  "Could Not Start Data Entry. Error message:  Control array element '3' doesn't exist");
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(caller.isVisible());
        // The option must be emptied before the second start, which would otherwise stop at the
        // same button again.
        dataEntryState().goptions->ButtonBarEnableDisable.clear();
        start(qid);
        EXPECT_TRUE(window().isVisible()) << "the next start works";
        window().close();
    }
}

TEST_F(DataEntryWindow, DisplayOptionsShowTheWindowAndHideTheCaller)
{
    EndedEventCounter ended(caller);
    // The last argument picks how the window is displayed: 1 shows it without asking for the
    // caller to be refreshed, 3 only loads it, and 0 runs it modally.
    start(qid, "KESHORIG", false, false, 1);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(caller.isVisible());
    EXPECT_FALSE(window().Refresh_Calling_Form_Upon_Exit);
    window().close();
    EXPECT_TRUE(caller.isVisible()) << "closing shows the caller again";
    EXPECT_EQ(ended.count, 0) << "the caller is told afterwards, not while the window closes";
    // The notice is posted, not sent, so it waits in the queue until it is delivered here. That is
    // why the count is still 0 just after closing.
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1) << "the caller is told once that data entry ended";

    start(qid, "KESHORIG", false, false, 3);
    EXPECT_FALSE(window().isVisible()) << "any other option loads the window without showing it";
    EXPECT_TRUE(caller.isVisible());
    EXPECT_EQ(window().pubCurrScreen, "ident");

    bool hiddenMeanwhile = false;
    // Scheduled before the start, since a modal start blocks until the window closes. The timer
    // fires inside that nested event loop, notes the state and closes the window, without which
    // the test would hang.
    QTimer::singleShot(0, [&] {
        hiddenMeanwhile = !caller.isVisible() && window().isVisible() && window().isModal();
        window().close();
    });
    start(qid, "KESHORIG", false, false, 0);
    EXPECT_TRUE(hiddenMeanwhile) << "a modal start returns when the window closes";
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(caller.isVisible());
}

TEST_F(DataEntryWindow, ClosingLeavesTheCaseAndAViewedCaseIsNotWritten)
{
    start(qid);
    // The asterisk marks the case as in use while the window is open; closing clears it to null.
    EXPECT_EQ(storedValue(store(), "isinuse", qid), "*");
    window().close();
    EXPECT_EQ(storedValue(store(), "isinuse", qid), "<null>");
    EXPECT_EQ(storedValue(store(), "VERSIONI", qid), "ZND100");

    // Taken after the first session has finished its own writes, so a difference could come only
    // from the viewing session.
    const std::string before = snapshot();
    start(qid, "KESHORIG", true);
    window().close();
    EXPECT_EQ(snapshot(), before) << "a case opened for viewing is left as it was";
}

TEST_F(DataEntryWindow, AFirstScreenTopElementWidensBoxZeroFromTwentySixCharacters)
{
    // Narrow letters, so that the text itself fits the designed width.
    const std::string element25(25, 'i');
    dataEntryState().goptions->FirstScreenTopElement = element25;
    start(qid);
    EXPECT_EQ(window().lbScreenTop()[0].text().toStdString(), element25);
    // The designed width of 2010 twips holds up to 25 characters. One more character gives 2130,
    // even though the narrow text would still fit.
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(window().lbScreenTop()[0]).width, 2010);
    dataEntryState().goptions->FirstScreenTopElement = element25 + "i";
    start(qid);
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(window().lbScreenTop()[0]).width, 2130);
}

TEST_F(DataEntryWindow, TheHeaderShowsSevenBoxesInFourColumnsOfTwo)
{
    // Adds two more header fields to the dictionary. The word order is quoted in the statement
    // because it is reserved in SQL.
    for (int order = 8; order <= 9; ++order) {
        changeDictionary("INSERT INTO VIEWS (screenname, \"order\", fieldname) VALUES ('scrhead', ?, ?)",
                         {order, order == 8 ? "KESH7" : "KESH8"});
    }
    dasmain& w = start(qid);
    EXPECT_EQ(w.ScreenTopCount(), 7);
    EXPECT_FALSE(w.lbScreenTop().exists(8));
    auto at = [&](int box) { return ui::twipsGeometry(w.lbScreenTop()[box]); };
    for (int box = 1; box <= 7; ++box) {
        // Boxes fill column by column: an odd box sits under the even one before it, and an even
        // box starts a new column at the top. Box 3 takes its left edge from box 2, while box 4
        // begins where box 3 ends.
        const bool below = box % 2 == 1;
        EXPECT_DOUBLE_EQ(at(box).top, below ? at(box - 1).height : 0) << box;
        EXPECT_DOUBLE_EQ(at(box).left, below ? at(box - 1).left : at(box - 1).left + at(box - 1).width) << box;
        EXPECT_GE(at(box).width, 2010) << box;
        // The first column is left out because box 0 is sized by a rule of its own and may differ
        // from box 1.
        if (below && box > 1) {
            EXPECT_DOUBLE_EQ(at(box).width, at(box - 1).width) << "one width per column";
        }
    }
}

TEST_F(DataEntryWindow, AChangedHeaderFieldShowsItsValueWithoutIndent)
{
    changeDictionary("UPDATE VIEWS SET indent = 2 WHERE screenname = 'scrhead' AND fieldname = 'KESH12'");
    dasmain& w = start(qid);
    fill(qid, {{"KESH12", "04/01/2005"}});
    // The new date was written behind the open window, so the recordsets are read again before the
    // header box is refreshed.
    Requery_Case_Recordsets();
    w.Refresh_Screentop("KESH12");
    EXPECT_EQ(w.lbScreenTop()[4].text(), "Admission date=04/01/2005");
    w.Refresh_Screentop("KESH25");
    EXPECT_EQ(w.lbScreenTop()[4].text(), "Admission date=04/01/2005") << "a field of no box changes nothing";
}

TEST_F(DataEntryWindow, WithSpeechTheHeaderIsBuiltHiddenAndTheBarTakesTheMenusPlace)
{
    shell::shellState().SpeechEnabled = -1;
    // A strip of twelve cells of 20 pixels, white but for the last, which is red. A red pixel on
    // the button therefore proves that cell 11 was taken and not a neighbour.
    QPixmap cells(12 * 20, 20);
    cells.fill(Qt::white);
    {
        QPainter painter(&cells);
        painter.fillRect(11 * 20, 0, 20, 20, Qt::red);
    }
    // Owned by the calling window and given this object name, by which the data-entry window can
    // find it among the caller's children.
    auto* clip = new ui::PictureClip(cells, 1, 12, &caller);
    clip->setObjectName("PictureClip1");
    // The preferences ask for no check boxes, so that the expectation below shows speech
    // overriding them.
    dasmain& w = start(qid, "KESHORIG", false, false, 2, "Tarvo", "<Preferences><CheckOnPickOne>False</CheckOnPickOne></Preferences>");
    EXPECT_TRUE(dataEntryState().goptions->CheckonPickone) << "speech makes pick-one fields check boxes";
    EXPECT_TRUE(w.lbScreenTop()[0].isHidden());
    EXPECT_TRUE(w.lbScreenTop()[1].isHidden());
    EXPECT_EQ(w.lbScreenTop()[1].text(), "Patient last name=AMES");
    EXPECT_FALSE(w.cmdDataEntry(6).isHidden());
    EXPECT_EQ(w.cmdDataEntry(6).picture().toImage().pixelColor(5, 5), QColor(Qt::red)) << "cell 11 of the main window";
    EXPECT_FALSE(w.menuBar()->findChild<QMenu*>("mnuFile")->menuAction()->isVisible());
    const std::string spoken = w.Speak_Form();
    // The first name is passed through SpeakSpaced, while the last name is spoken as stored.
    EXPECT_EQ(spoken, "current screen:Identification, Tarvo, Last Name = 000001-00001, , First Name = AMES, , " +
                          shell::SpeakSpaced("ANN") + ", , Birth date=02/15/1940, . press tab key to go to first data entry item");
}

TEST_F(DataEntryWindow, DynamicPropertiesSetTheTabColoursAndTheHeader)
{
    dasmain& w = start(qid, "KESHORIG", false, false, 2, "T",
                       "<Preferences><NoTabColors>False</NoTabColors></Preferences><MainWindowProperties>"
                       "<FirstScreenTopElement>Ward 3</FirstScreenTopElement></MainWindowProperties>");
    EXPECT_TRUE(dataEntryState().goptions->NoColorTabs) << "any text turns tab colours off";
    EXPECT_EQ(w.lbScreenTop()[0].text(), "Ward 3");
    // Applied to the running window this time. With the tab-colour element left out, the option
    // goes back to false, so it does not keep its earlier value.
    w.Build_Dynamic_Properties("<Preferences><CheckOnPickOne>True</CheckOnPickOne></Preferences>");
    EXPECT_FALSE(dataEntryState().goptions->NoColorTabs);
    EXPECT_TRUE(dataEntryState().goptions->CheckonPickone);
    // Unlike the tab-colour option, this one depends on the text itself: "True" switches it on and
    // "no" switches it off.
    w.Build_Dynamic_Properties("<Preferences><CheckOnPickOne>no</CheckOnPickOne></Preferences>");
    EXPECT_FALSE(dataEntryState().goptions->CheckonPickone);
}

TEST_F(DataEntryWindow, AScreenTallerThanTheWindowScrolls)
{
    dasmain& w = start(qid);
    // The window starts maximised and has to leave that state before the exact heights below can
    // be applied.
    w.setWindowState(Qt::WindowNoState);
    QScrollBar& vertical = w.VScroll1();
    const int hscroll = w.HScroll1().height();
    const int surface = w.Picture3().height();
    // The part of the window's height outside the central widget, such as the menu bar. It is
    // added to the wanted inner height because resize sets the height of the whole window.
    const int chrome = w.height() - w.centralWidget()->height();
    // Tries both sides of the limit: one pixel more than surface and horizontal bar together needs
    // no vertical bar, one pixel less does.
    w.resize(w.width(), surface + hscroll + chrome + 1);
    QApplication::processEvents();
    EXPECT_FALSE(vertical.isVisibleTo(&w)) << "a window taller than the surface needs no bar";
    w.resize(w.width(), surface + hscroll + chrome - 1);
    QApplication::processEvents();
    EXPECT_TRUE(vertical.isVisibleTo(&w)) << "one pixel lower than the surface and the horizontal bar";
    w.resize(w.width(), surface / 2);
    QApplication::processEvents();
    ASSERT_TRUE(vertical.isVisibleTo(&w));
    // Picture1 is the viewport and Picture3 the surface moving behind it, so the difference in
    // height is what cannot be seen.
    const int hidden = w.Picture3().height() - w.Picture1().height();
    EXPECT_GT(hidden, 0);
    // The bar counts in twips, not pixels. One pixel of tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(vertical.maximum(), hidden * ui::twipsPerPixel, ui::twipsPerPixel) << "the hidden part";
    vertical.setValue(vertical.maximum());
    // Scrolling down moves the surface up, hence the negative position, converted back from twips
    // to pixels.
    EXPECT_EQ(w.Picture3().y(), -ui::toPixels(vertical.maximum()));
}

} // namespace
