// The reader program run as a process, offscreen: a filled copy gives back every value, silent
// printing into a file gives the form's three pages, /p says "ready" and closes on SIGTERM without
// leaving its private copy, and bad input fails with a message.

#include "platform/pdfreader/FdfDocument.h"
#include "platform/pdfreader/ReaderWindow.h"
#include "tests/support/TempFolder.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

const fs::path Reader = READER_PROGRAM;
const fs::path Form = FORM_FILE;

// Latin-1 bytes with the escapes of the FDF syntax: "Zoë (S)" and "A\B", and a UTF-8 path-free form name.
const std::string Fields = "<< /T (5A)/V (Zo\xEB \\(S\\)) >> << /T (6_SS1)/V (1) >> << /T (6_SS2)/V (9) >> "
                           "<< /T (5B)/V (A\\\\B) >> << /T (9A)/V (x) >> ";

// Wraps the field entries in a minimal FDF file whose /F entry names the form. Both arguments are
// inserted as they are, so callers must write the escapes of FDF strings themselves.
std::string fdfText(const std::string& fields, const std::string& form = "TARVOFORM.PDF")
{
    return "%FDF-1.2\r\n1 0 obj\r\n<<\r\n/FDF << /Fields [ " + fields + " ] /F (" + form +
           ") >>\r\n>>\r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R\r\n\r\n\r\n>>\r\n%%EOF\r\n";
}

// The exit code stays -1 unless the reader ended normally, which sets a crash apart from the codes
// 0, 1 and 2 tested below.
struct ReaderRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class PdfReaderTest : public ::testing::Test {
protected:
    // The form is copied next to the FDF file because its name is resolved against that file's
    // folder. The reader gets an empty temporary folder of its own, so whatever it leaves there
    // can be counted.
    PdfReaderTest()
    {
        fs::copy_file(Form, folder / "TARVOFORM.PDF");
        fs::create_directories(folder / "tmp");
    }

    fs::path writeFdf(const std::string& text, const std::string& name = "ACROKESH.FDF")
    {
        const fs::path file = folder / name;
        // Binary mode keeps the Latin-1 bytes and CRLF line ends as given. The unnamed stream
        // closes at the end of this statement, so the file is complete before a reader starts.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Returns void because a fatal assertion needs that. A failed start therefore returns to the
    // caller with the failure recorded.
    void start(QProcess& process, const QStringList& args)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Sends the reader's temporary folders to the place where privateFolders counts them.
        environment.insert("TMPDIR", QString::fromStdString((folder / "tmp").string()));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(Reader.string()), args);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    ReaderRun run(const QStringList& args)
    {
        QProcess process;
        start(process, args);
        EXPECT_TRUE(process.waitForFinished(60000));
        // The output is collected after the process has ended, so it is complete.
        return ReaderRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    static QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

    TempFolder folder;
};

// The reader's private folders in the temporary folder given to it.
int privateFolders(const fs::path& tmp)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) {
        count += entry.path().filename().string().starts_with("pdfreader-") ? 1 : 0;
    }
    return count;
}

// Reads the form back with qpdf, independently of the reader program. Empty fields are left out,
// so the map can be compared with just the values that were filled in.
std::map<std::string, std::string> valuesOf(const fs::path& pdfFile)
{
    QPDF pdf;
    pdf.processFile(pdfFile.string().c_str());
    std::map<std::string, std::string> values;
    for (QPDFFormFieldObjectHelper& field : QPDFAcroFormDocumentHelper(pdf).getFormFields()) {
        const std::string value = field.getValueAsString();
        if (!value.empty()) {
            values[field.getFullyQualifiedName()] = value;
        }
    }
    return values;
}

TEST_F(PdfReaderTest, SaveFilledGivesBackEveryValue)
{
    const fs::path fdf = writeFdf(fdfText(Fields));
    const fs::path filled = folder / "filled.pdf";
    const ReaderRun result = run({"--save-filled", q(filled), q(fdf)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The Latin-1 byte EB comes back as the UTF-8 pair C3 AB, and the escaped parentheses and
    // backslash come back as single characters.
    EXPECT_EQ(valuesOf(filled), (std::map<std::string, std::string>{
                                    {"5A", "Zo\xC3\xAB (S)"}, {"6_SS1", "1"}, {"6_SS2", "9"}, {"5B", "A\\B"}, {"9A", "x"}}));
    // The filled copy holds form data, so exactly the owner may read and write it. The mask
    // removes bits other than the permissions.
    EXPECT_EQ(fs::status(filled).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Extracts the text drawn on page 1. A field can hold a value without showing it, so this
    // checks the appearance as well as the stored value. It needs pdftotext on the search path.
    QProcess text;
    text.start("pdftotext", {"-f", "1", "-l", "1", q(filled), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string page = QString::fromUtf8(text.readAllStandardOutput()).toStdString();
    EXPECT_NE(page.find("Zo\xC3\xAB (S)"), std::string::npos) << page.substr(0, 400);
    EXPECT_NE(page.find("A\\B"), std::string::npos);
}

TEST_F(PdfReaderTest, SilentPrintingIntoAFileGivesThreePages)
{
    const fs::path fdf = writeFdf(fdfText(Fields));
    const fs::path printed = folder / "printed.pdf";
    const ReaderRun result = run({"--print-to-file", q(printed), "/t", q(fdf), "Office Printer", "CUPS", "usb://office"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "ready\n");
    QPDF pdf;
    pdf.processFile(printed.string().c_str());
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), 3U);
    // The private copy must be gone once the reader has exited.
    EXPECT_EQ(privateFolders(folder / "tmp"), 0);
}

TEST_F(PdfReaderTest, ShowsWithThePrintDialogAndClosesOnRequest)
{
    const fs::path fdf = writeFdf(fdfText(Fields));
    QProcess process;
    start(process, {"/p", q(fdf)});
    std::string out;
    // Output may arrive in pieces, so read until a whole line is there. The reader keeps running
    // after "ready", so waiting for its end would not work; 30 seconds without output end the
    // loop.
    while (out.find('\n') == std::string::npos && process.waitForReadyRead(30000)) {
        out += process.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(out, "ready\n");
    EXPECT_EQ(privateFolders(folder / "tmp"), 1) << "the filled copy lies in a private folder";
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(30000));
    // A process killed by SIGTERM itself would count as crashed. A normal exit shows that the
    // reader handled the signal, which gives it the chance to remove its private folder.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(privateFolders(folder / "tmp"), 0);
}

TEST_F(PdfReaderTest, ShowsAPdfOrTheFilledFormOfAnFdfFileGivenAlone)
{
    const fs::path fdf = writeFdf(fdfText(Fields));
    // Without a switch the reader takes either kind of file: the PDF is shown as it is, and the
    // FDF leads to its form with the values filled in.
    for (const fs::path& file : {folder / "TARVOFORM.PDF", fdf}) {
        QProcess process;
        start(process, {q(file)});
        std::string out;
        while (out.find('\n') == std::string::npos && process.waitForReadyRead(30000)) {
            out += process.readAllStandardOutput().toStdString();
        }
        EXPECT_EQ(out, "ready\n") << file;
        // On Unix this sends SIGTERM, so closing takes the same path as in the test above.
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
    }
    EXPECT_EQ(privateFolders(folder / "tmp"), 0);
}

TEST_F(PdfReaderTest, BadInputFailsWithAMessage)
{
    // The unclosed string is written out by hand, because fdfText would add a later closing
    // parenthesis, and the string would end there.
    struct Case {
        const char* what;
        std::string fdf;
        const char* message;
    } cases[] = {
        {"not an FDF file", "%PDF-1.4 nothing", "is not an FDF file"},
        {"broken escape", fdfText("<< /T (5A)/V (A\\qB) >> "), "unknown escape \\q"},
        {"unclosed string", "%FDF-1.2\r\n1 0 obj\r\n<<\r\n/FDF << /Fields [ << /T (5A)/V (AB", "is not closed"},
        {"unknown field", fdfText("<< /T (NOSUCH)/V (1) >> "), "has no field NOSUCH"},
        {"missing form", fdfText(Fields, "GONE.PDF"), "GONE.PDF does not exist"},
    };
    for (const Case& c : cases) {
        const fs::path fdf = writeFdf(c.fdf);
        const fs::path filled = folder / "filled.pdf";
        // Each bad file is tried both for saving and for showing, since both have to report the
        // same problem.
        for (const QStringList& args : {QStringList{"--save-filled", q(filled), q(fdf)}, QStringList{"/p", q(fdf)}}) {
            const ReaderRun result = run(args);
            EXPECT_EQ(result.exitCode, 1) << c.what;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
            // "ready" must not be printed when the input is refused.
            EXPECT_EQ(result.out, "") << c.what;
        }
        // A refused input must not leave an output file behind.
        EXPECT_FALSE(fs::exists(filled)) << c.what;
    }
    // The loop left a file naming a missing form, so a valid one is written again. Otherwise the
    // run would fail on the form instead of the printer.
    const ReaderRun noQueue = run({"/t", q(writeFdf(fdfText(Fields))), "No Such Queue", "driver", "port"});
    EXPECT_EQ(noQueue.exitCode, 1);
    EXPECT_NE(noQueue.err.find("There is no printer No Such Queue."), std::string::npos) << noQueue.err;
    // An empty printer name leads to a different message from an unknown one.
    const ReaderRun noPrinter = run({"/t", q(writeFdf(fdfText(Fields))), "", "", ""});
    EXPECT_EQ(noPrinter.exitCode, 1);
    EXPECT_NE(noPrinter.err.find("No printer is set up."), std::string::npos) << noPrinter.err;
    // An unknown switch gives 2, which keeps wrong usage apart from the failures that give 1.
    EXPECT_EQ(run({"/x", "file"}).exitCode, 2);
    EXPECT_EQ(privateFolders(folder / "tmp"), 0);
}

TEST(ReaderWindow, TurnsPagesAndZooms)
{
    int argc = 1;
    char name[] = "reader-window";
    char* argv[] = {name, nullptr};
    // The application refers to argc and argv, so they are declared first and outlive it. The
    // window comes after it and is destroyed before it.
    QApplication application(argc, argv);
    platform::pdfreader::ReaderWindow window(QString::fromStdString(Form.string()), "TARVOFORM.PDF");
    window.show();
    auto* pageNumber = window.findChild<QLabel*>("pageNumber");
    EXPECT_EQ(pageNumber->text(), "Page 1 of 3");
    window.findChild<QAction*>("nextPage")->trigger();
    window.findChild<QAction*>("nextPage")->trigger();
    // From page 1 the first two steps reach page 3, and this third one must stay there instead of
    // running past the end.
    window.findChild<QAction*>("nextPage")->trigger();
    EXPECT_EQ(pageNumber->text(), "Page 3 of 3");
    window.findChild<QAction*>("previousPage")->trigger();
    // currentPage counts from 0 while the label counts from 1, so 1 here is the page labelled
    // "Page 2 of 3".
    EXPECT_EQ(window.currentPage(), 1);
    const int width = window.findChild<QLabel*>("pageView")->width();
    window.findChild<QAction*>("zoomIn")->trigger();
    EXPECT_GT(window.findChild<QLabel*>("pageView")->width(), width);
    // Keeps a picture of the window for people to look at; whether saving worked is not checked.
    window.grab().save(QString::fromStdString((fs::path(TEST_OUTPUT) / "ReaderWindow.png").string()));
    window.findChild<QAction*>("closeReader")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST(FdfDocument, ReadsEscapesLatin1AndTheFormBesideTheFile)
{
    // In the parsed text \101 is an octal escape for "A", followed by escaped parentheses, an
    // escaped backslash, the Latin-1 byte E9 and \n. They become "A()\", the UTF-8 pair C3 A9 and
    // a line feed.
    const auto document = platform::pdfreader::FdfDocument::parse(
        fdfText("<< /T (A)/V (\\101\\(\\)\\\\\xE9\\n) >> << /T (B)/V () >> ", "Form \xE9.pdf"));
    ASSERT_EQ(document.fields.size(), 2U);
    EXPECT_EQ(document.fields[0].name, "A");
    EXPECT_EQ(document.fields[0].value, "A()\\\xC3\xA9\n");
    // A field with an empty value is still a field and is not dropped.
    EXPECT_EQ(document.fields[1].value, "");
    // The form's name replaces the file name in the FDF path and is converted to UTF-8 too. The
    // folder here need not exist.
    EXPECT_EQ(document.formPath("/data/print/ACROKESH.FDF"), fs::path("/data/print/Form \xC3\xA9.pdf"));
}

} // namespace
