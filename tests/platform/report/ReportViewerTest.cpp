/*
 * Drives the report viewer and its window as a user would, through clicks, menu actions and
 * dialogs, and checks what they show and write. Child widgets are looked up by object name, so
 * those names are part of what the tests rely on. Responders stand in for the print and file
 * dialogs: the test queues answers first, then triggers the action, then asks the responder what
 * was shown. Two fixtures do the preparation, one for the viewer alone and one for the window
 * around it.
 */
#include "SampleReport.h"

#include "platform/report/ReportViewer.h"
#include "platform/report/ReportWindow.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>


namespace platform::report {
namespace {

using testing::SampleReport;

// The viewer is given a report of four pages and shown before a test body starts. The report is
// declared first, so it is destroyed after the viewer that was handed it.
class ReportViewerWidget : public ::testing::Test {
protected:
    ReportViewerWidget()
    {
        viewer.resize(900, 700);
        viewer.setReport(report);
        viewer.show();
    }

    QString pageLabel() const { return viewer.findChild<QLabel*>("pageLabel")->text(); }
    // Sends a real mouse click, so a disabled button does not react as it would to a direct call.
    void click(const char* button) { QTest::mouseClick(viewer.findChild<QToolButton*>(button), Qt::LeftButton); }

    SampleReport report{SampleReport::numberedRows(200), {0, 70, 199}};
    ReportViewer viewer;
};

TEST_F(ReportViewerWidget, PagesThroughTheReport)
{
    EXPECT_EQ(pageLabel(), "Page 1 of 4");
    EXPECT_FALSE(viewer.findChild<QToolButton*>("previousPageButton")->isEnabled());
    click("nextPageButton");
    EXPECT_EQ(pageLabel(), "Page 2 of 4");
    click("lastPageButton");
    EXPECT_EQ(pageLabel(), "Page 4 of 4");
    EXPECT_FALSE(viewer.findChild<QToolButton*>("nextPageButton")->isEnabled());
    click("previousPageButton");
    EXPECT_EQ(pageLabel(), "Page 3 of 4");
    click("firstPageButton");
    // currentPage() counts from 0, unlike the label.
    EXPECT_EQ(viewer.currentPage(), 0);
}

TEST_F(ReportViewerWidget, ContentsPaneGoesToTheEntrysPage)
{
    auto* contents = viewer.findChild<QListWidget*>("contentsList");
    ASSERT_TRUE(contents->isVisible());
    ASSERT_EQ(contents->count(), 3);
    // Index 70 is the row numbered 71. With 61 rows to a page it lies on the second page.
    EXPECT_EQ(contents->item(1)->text(), "Row 71");
    const QRect entry = contents->visualItemRect(contents->item(1));
    // An item view receives its mouse events on the viewport, and visualItemRect() gives
    // coordinates of that same viewport.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_EQ(pageLabel(), "Page 2 of 4");
}

TEST_F(ReportViewerWidget, ZoomsAndFitsTheWidth)
{
    auto* pageView = viewer.findChild<QWidget*>("pageView");
    EXPECT_EQ(pageView->width(), 816); // 8.5 inches at 96 dots per inch
    auto* zoom = viewer.findChild<QComboBox*>("zoomBox");
    zoom->setCurrentIndex(zoom->findText("200%"));
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it.
    emit zoom->activated(zoom->currentIndex());
    // Twice the 816 pixels of the page at full size.
    EXPECT_EQ(pageView->width(), 1632);
    zoom->setCurrentIndex(zoom->findText("Fit width"));
    emit zoom->activated(zoom->currentIndex());
    const int available = viewer.findChild<QWidget*>("pageArea")->width();
    EXPECT_LE(pageView->width(), available);
    // The page may be up to 40 pixels narrower than the area, but must not be wider.
    EXPECT_GE(pageView->width(), available - 40);
}

TEST_F(ReportViewerWidget, PrintsThroughTheDialogAndKeepsItsPrinter)
{
    testsupport::TempFolder folder;
    const auto printed = (folder / "printed.pdf").string();
    PrintResponder responder;
    // Answers are used in order: the first print() goes to the file and the second is cancelled.
    // printerSetup() is counted separately and takes neither of them.
    responder.printToFile(printed).cancel();
    viewer.printerSetup();
    EXPECT_EQ(viewer.print(), PrintOutcome::Printed);
    EXPECT_EQ(viewer.print(), PrintOutcome::Cancelled);
    EXPECT_EQ(responder.setUpDialogsShown(), 1);
    EXPECT_EQ(responder.printDialogsShown(), 2);
    EXPECT_THAT(testsupport::pdfText(printed), ::testing::HasSubstr("Row 200"));
}

} // namespace
} // namespace platform::report

namespace platform::report {
namespace {

using testing::SampleReport;

// Collects the paths reported through exportFailed, so a test can check both that a failure was
// told and that a success was not.
class ReportWindowMenu : public ::testing::Test {
protected:
    ReportWindowMenu()
    {
        window.viewer().setReport(report);
        window.exportFailed = [this](const std::string& path) { failures.push_back(path); };
    }

    testsupport::TempFolder folder;
    SampleReport report{SampleReport::numberedRows(20)};
    ReportWindow window;
    std::vector<std::string> failures;
};

TEST_F(ReportWindowMenu, EachExportAsksForItsFileWithItsFilterAndCancelWritesNothing)
{
    ui::FileDialogResponder dialogs;
    const auto text = (folder / "chosen.txt").string();
    // The PDF export gets the cancel and the text export gets the path, so the order of the two
    // triggers below matters.
    dialogs.cancel().choose(text);
    window.exportAction(ExportFormat::Pdf).trigger();
    window.exportAction(ExportFormat::Text).trigger();
    ASSERT_EQ(dialogs.savesShown().size(), 2U);
    EXPECT_THAT(dialogs.savesShown()[0].nameFilters, ::testing::ElementsAre("Portable Document Format (*.pdf)"));
    EXPECT_EQ(dialogs.savesShown()[0].defaultSuffix, "pdf");
    EXPECT_THAT(dialogs.savesShown()[1].nameFilters, ::testing::ElementsAre("ASCII Text Format (*.txt)"));
    // A single entry in the folder proves that the cancelled export left nothing behind. The next
    // line shows that the entry is the chosen text file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_TRUE(std::filesystem::exists(text));
    EXPECT_EQ(ReportWindow::filter(ExportFormat::Rtf), "Rich Text Format (*.rtf)");
    EXPECT_EQ(ReportWindow::filter(ExportFormat::Spreadsheet), "Microsoft Excel Format (*.xlsx)");
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

TEST_F(ReportWindowMenu, AFailedExportIsTold)
{
    // The folder named missing is not created, so the export cannot open its file.
    const auto path = (folder / "missing" / "report.rtf").string();
    EXPECT_FALSE(window.exportReportTo(ExportFormat::Rtf, path));
    EXPECT_THAT(failures, ::testing::ElementsAre(path));
}

TEST_F(ReportWindowMenu, ExitClosesTheWindow)
{
    window.show();
    // Without this check a window that never appeared would pass the test.
    ASSERT_TRUE(window.isVisible());
    window.exitAction().trigger();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace platform::report
