// Printing as a new user meets it, from the main window's own button and tool, through the real
// printing class: Print Forms shows the filled form in the real PDF reader with the patient's values
// in their boxes; Print From File prints each record of a submission file through the reader.

#include "MainWindowFixture.h"

#include "exchange/frmprocess.h"

#include "reporting/tarvoprint/PrintState.h"
#include "shell/Neighbours.h"
#include "reporting/tarvoprint/TARVOPrint.h"
#include "validation/ValidationClasses.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <filesystem>
#include <map>

namespace managementtest {
namespace {

namespace fs = std::filesystem;

// Runs the button and the tool through the registered printing classes down to a reader program.
// The first test lets the real reader fill the form and inspects the PDF it leaves in a redirected
// temporary folder; the second has a small script note what it was handed. The reader's path comes
// from the ini file, which is written before the window opens.
class PrintingUserPathsTest : public MainWindowFixture {
protected:
    PrintingUserPathsTest()
    {
        pa::ClassRegistry& classes = *shell::shellState().Classes;
        // The registry belongs to the shared shell state, so each set of classes is added only
        // where it is not there yet.
        if (!classes.isRegistered(shell::TARVOValidateClassId)) {
            validation::registerValidationClasses(classes);
        }
        if (!classes.isRegistered(shell::TARVOPrintClassId)) {
            printing::registerPrintingClasses(classes);
        }
        // copy_file throws when the target exists, so this relies on an application folder that
        // does not hold the form yet.
        fs::copy_file(fs::path(BUILT_APP_FOLDER) / "TARVOFORM.PDF", fs::path(appFolder()) / "TARVOFORM.PDF");
        readerFolder = folder() + "reader-tmp";
        fs::create_directories(readerFolder);
        savedTmp = qgetenv("TMPDIR");
        // The reader puts its private copy under TMPDIR. Pointing that into the test's folder lets
        // filledValues() find the copy, and the old value is kept for the destructor.
        qputenv("TMPDIR", QByteArray::fromStdString(readerFolder));
    }
    ~PrintingUserPathsTest() override
    {
        // The print state is reset while TMPDIR still points to the test's folder, and the
        // variable is restored after that.
        printing::resetPrintState();
        qputenv("TMPDIR", savedTmp);
    }

    // The record of the row as the completion pass stores it: the items at their places.
    static std::string recordOf(const std::map<std::string, std::string>& values)
    {
        // A record is 1258 characters plus the line end. Each value replaces as many blanks as it
        // has characters, so the length holds and the other items stay in place.
        std::string line(1258, ' ');
        line.replace(0, 2, "B2");
        for (const auto& [location, value] : values) {
            const pa::Variant item = shell::shellState().TarvoVars->Item(location);
            // StartPos counts from 1 and the string from 0: an item with StartPos 3 is written at
            // index 2.
            line.replace(static_cast<std::size_t>(pa::GetProperty(item, "StartPos").toInt32() - 1), value.size(), value);
        }
        return line + "\r\n";
    }

    // The form the reader filled, from its private folder.
    std::map<std::string, std::string> filledValues() const
    {
        std::map<std::string, std::string> values;
        // The search goes into subfolders because the reader keeps its copy in a folder of its
        // own.
        for (const auto& entry : fs::recursive_directory_iterator(readerFolder)) {
            if (entry.path().filename() != "TARVOFORM.PDF") {
                continue;
            }
            QPDF pdf;
            pdf.processFile(entry.path().string().c_str());
            for (QPDFFormFieldObjectHelper& field : QPDFAcroFormDocumentHelper(pdf).getFormFields()) {
                std::string value = field.getValueAsString();
                // For a value of blanks alone the search gives npos, and adding 1 wraps to 0, so
                // the whole text is erased and the field is left out. A later at() on such a field
                // therefore throws.
                value.erase(value.find_last_not_of(' ') + 1);
                if (!value.empty()) {
                    values[field.getFullyQualifiedName()] = value;
                }
            }
        }
        return values;
    }

    std::string readerFolder;
    QByteArray savedTmp;
};

TEST_F(PrintingUserPathsTest, PrintFormsOpensTheFilledFormInTheReader)
{
    // The ini file names the real reader, so it must be written before anything is printed.
    writeIni(std::string("[KESH]\nTHISLOC=Front desk\nACROPATH=") + READER_PROGRAM + "\n");
    completeFacility();
    addPatient("1", "AMES");
    // MRN-77 is in the column kesh5b and not in the record text, so box 5B shows that the form
    // draws on both.
    store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, KESHsysdt, keshexprt, kesh5b) VALUES "
                    "('1-00001', '0', '3', '03/03/2005', ?, 'MRN-77')",
                    {dao::Variant(recordOf({{"5A", "AMES"}, {"4", "ANN"}, {"6", "19400215"}, {"9B", "1"}}))});
    openWindow();
    clickCell(*patients(), 1, 1);
    clickCell(*assessments(), 1, 1);
    button("cmdPrintForms")->click();

    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().front();
    EXPECT_TRUE(window().isVisible());
    const std::map<std::string, std::string> values = filledValues();
    EXPECT_EQ(values.at("5A"), "AMES");
    EXPECT_EQ(values.at("4"), "ANN");
    EXPECT_EQ(values.at("5B"), "MRN-77");
    // A tick box item is not copied as it stands: the "1" of the record becomes an "x" on the
    // form.
    EXPECT_EQ(values.at("9B"), "x");
    // The birth date is spread over eight boxes, so they are joined in order to get 19400215 back.
    EXPECT_EQ(values.at("6_SS1") + values.at("6_SS2") + values.at("6_SS3") + values.at("6_SS4") + values.at("6_SS5") +
                  values.at("6_SS6") + values.at("6_SS7") + values.at("6_SS8"),
              "19400215");
    EXPECT_FALSE(fs::exists(iniFolder() + "ACROKESH.FDF"));

    printing::resetPrintState(); // the person closes the reader
    // Closing the reader must take its folder away, as the copy holds a patient's values.
    for (const auto& entry : fs::directory_iterator(readerFolder)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("pdfreader-")) << "the reader's filled copy is gone";
    }
}

TEST_F(PrintingUserPathsTest, PrintFromFilePrintsEachRecordThroughTheReader)
{
    // A reader that records each form it is given and closes at once.
    const fs::path reader = fs::path(folder()) / "reader";
    const fs::path given = fs::path(folder()) / "given.txt";
    // The script notes its first argument and then the 5A entry found in the file given second.
    // The pattern stops at the first character that is not a capital, so AMES is noted without its
    // closing bracket.
    shell::test::writeFile(reader.string(), "#!/bin/sh\necho \"$1\" >> '" + given.string() + "'\ngrep -o '/T (5A)/V ([A-Z]*' \"$2\" >> '" +
                                   given.string() + "'\necho ready\n");
    fs::permissions(reader, fs::perms::owner_all);
    writeIni("[KESH]\nTHISLOC=Front desk\nACROPATH=" + reader.string() + "\n");
    const fs::path file = fs::path(folder()) / "SUBMIT.TXT";
    // The header and trailer have the same length as the records but no form is expected for them.
    std::string header(1258, ' ');
    header.replace(0, 2, "A2");
    std::string trailer(1258, ' ');
    trailer.replace(0, 8, "Z2000004");
    std::string inactivation = recordOf({{"5A", "BAKER"}});
    // The record is built as "B2" and changed to "X2" at equal length, to show that this kind is
    // printed too.
    inactivation.replace(0, 2, "X2");
    shell::test::writeFile(file.string(), header + "\r\n" + recordOf({{"5A", "AMES"}}) + inactivation + trailer + "\r\n");

    // The window opens this dialog through a hook, which is set here to the real one.
    exchangeWindows.printFromFile = [this] { exchange::PrintFromFile(&window()); };
    openWindow();
    boxes.answer(Answer::Ok);
    // Set up before the tool is clicked because the dialog appears during that click. It fills in
    // the file, processes it and closes the dialog.
    whenShown([&file](QDialog& process) {
        EXPECT_EQ(process.objectName(), QStringLiteral("frmprocess"));
        control<QLineEdit>(process, "txtFile")->setText(QString::fromStdString(file.string()));
        control<QPushButton>(process, "cmdProcess")->click();
        control<QPushButton>(process, "cmdClose")->click();
    });
    tool(cases::PrintFromFile)->click();

    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Print Complete."});
    std::ifstream in(given);
    std::stringstream forms;
    forms << in.rdbuf();
    // Two forms in file order, each with the switch "/p", and nothing for the header or trailer.
    EXPECT_EQ(forms.str(), "/p\n/T (5A)/V (AMES\n/p\n/T (5A)/V (BAKER\n");
    EXPECT_FALSE(fs::exists(iniFolder() + "ACROKESH.FDF"));
    EXPECT_TRUE(window().isVisible());
}

} // namespace
} // namespace managementtest
