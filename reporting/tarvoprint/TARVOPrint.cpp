/*
 * Offers the printing library to late-bound callers: four print operations that differ in what
 * they print, one record or a submission file, and in whether the caller brings its own record
 * layout. Each packs its arguments into a PrintRequest and passes it to printOneRecord or
 * printFile, which do the work. The two operations with a layout first store it in the shared
 * PrintState, so it must be in place before the run starts. The member table at the end maps names
 * and argument positions to these methods.
 */
#include "reporting/tarvoprint/TARVOPrint.h"

#include "reporting/tarvoprint/PrintMessages.h"
#include "reporting/tarvoprint/PrintRuns.h"
#include "reporting/tarvoprint/PrintState.h"

#include "platform/automation/Automation.h"
#include "shell/shareable.h"

namespace printing {

namespace automation = platform::automation;

namespace {

// The caller's layout becomes the library's, and the help file follows the application folder.
bool takeCallerLayout(const std::shared_ptr<automation::Collection>& layout, const std::string& applicationFolder)
{
    // The help file path is set before the layout is checked, so it changes even when the call is
    // refused. The layout is shared with the caller, not copied, and stays in the process-wide
    // state after this call.
    PrintState& state = printState();
    state.helpFile = shell::QualifyPath(applicationFolder) + "keshhelp32.hlp";
    if (!layout) {
        showPlainMessage("No record layout was given to print with.");
        return false;
    }
    state.layout = layout;
    return true;
}

PrintRequest requestOf(const std::string& dictionaryFolder, const std::string& applicationFolder,
                       const std::string& readerPath, bool silent, const std::string& printFolder,
                       const std::string& dataDatabase)
{
    // The values fill PrintRequest in the order its members are declared. Five of the six are
    // strings, so swapping two of them would still compile.
    return PrintRequest{dictionaryFolder, applicationFolder, readerPath, silent, printFolder, dataDatabase};
}

// Reads the arguments of a late-bound call and writes them back after it, as by reference.
struct Args {
    automation::Arguments values;

    // A position past the end of the list reads as an empty string, and flag and number likewise
    // give false and 0. This is what lets callers leave out trailing arguments.
    std::string text(std::size_t i) const { return i < values.size() ? values[i].toStringOrEmpty() : std::string(); }
    bool flag(std::size_t i) const { return i < values.size() && !values[i].isEmpty() && values[i].toBool(); }
    std::int32_t number(std::size_t i) const
    {
        return i < values.size() && !values[i].isEmpty() ? values[i].toInt32() : 0;
    }
    // Unlike the readers above, this one does not check the position. It is used for position 0
    // only, in the two operations that take a layout.
    std::shared_ptr<automation::Collection> collection(std::size_t i) const { return values[i].toCollection(); }
};

} // namespace

// Passes an empty database path and an empty case id, so the run has no data database to look in.
// The attestation flag is accepted for the signature but has no effect.
bool TARVOPrint::Print_TARVO_from_1260Data(std::string& DataString, std::string& Path_To_TARVODICT_MDB,
                                           std::string& Path_To_Application, bool& ShowProgress,
                                           bool& /*AttestationOnly*/, std::string& CurrentPatientLastName,
                                           std::string& CurrentAssessmentID, std::string& AcrobatPathFilename,
                                           bool& PrintSilent, std::string& Temporary_or_PDF_File_Path)
{
    return printOneRecord(requestOf(Path_To_TARVODICT_MDB, Path_To_Application, AcrobatPathFilename, PrintSilent,
                                    Temporary_or_PDF_File_Path, ""),
                          DataString, ShowProgress, CurrentPatientLastName, CurrentAssessmentID, "");
}

bool TARVOPrint::Print_TARVO_from_File(std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application,
                                       std::string& Print_Path_File_Name, std::int32_t& Number_Of_Valid_Records,
                                       std::int32_t& /*Total_Number_Of_Records*/, std::string& AcrobatPathFilename,
                                       bool& PrintSilent, std::string& Temporary_or_PDF_File_Path)
{
    // printFile sets cancelled_ through its reference parameter, and PrintCancelled() reports it
    // afterwards. The single-record operations do not touch it, so it keeps describing the last
    // file run.
    return printFile(requestOf(Path_To_TARVODICT_MDB, Path_To_Application, AcrobatPathFilename, PrintSilent,
                               Temporary_or_PDF_File_Path, ""),
                     Print_Path_File_Name, Number_Of_Valid_Records, cancelled_);
}

bool TARVOPrint::quilletONLY_Print_TARVO_from_1260Data(
    std::shared_ptr<automation::Collection>& iTARVO_vars, std::string& locexportstring,
    std::string& Path_To_TARVODICT_MDB, std::string& Path_To_Application, bool& ShowProgress, bool& /*AttestationOnly*/,
    std::string& CurrentPatientLastName, std::string& CurrentAssessmentID, std::string& AcrobatPathFilename,
    bool& PrintSilent, std::string& Temporary_or_PDF_File_Path, std::string& PathFileName_of_quillet_TARVO_MDB,
    std::string& caseid)
{
    // A null layout ends the call here with a message already shown, before any request is built.
    if (!takeCallerLayout(iTARVO_vars, Path_To_Application)) {
        return false;
    }
    return printOneRecord(requestOf(Path_To_TARVODICT_MDB, Path_To_Application, AcrobatPathFilename, PrintSilent,
                                    Temporary_or_PDF_File_Path, PathFileName_of_quillet_TARVO_MDB),
                          locexportstring, ShowProgress, CurrentPatientLastName, CurrentAssessmentID, caseid);
}

bool TARVOPrint::QUILLETONLYPrint_TARVO_from_File(
    std::shared_ptr<automation::Collection>& iTARVO_vars, std::string& Path_To_TARVODICT_MDB,
    std::string& Path_To_Application, std::string& Print_Path_File_Name, std::int32_t& Number_Of_Valid_Records,
    std::int32_t& /*Total_Number_Of_Records*/, std::string& AcrobatPathFilename, bool& PrintSilent,
    std::string& Temporary_or_PDF_File_Path, std::string& PathFileName_of_quillet_TARVO_MDB)
{
    // When the layout is refused, printFile is not reached and cancelled_ keeps its earlier value.
    if (!takeCallerLayout(iTARVO_vars, Path_To_Application)) {
        return false;
    }
    return printFile(requestOf(Path_To_TARVODICT_MDB, Path_To_Application, AcrobatPathFilename, PrintSilent,
                               Temporary_or_PDF_File_Path, PathFileName_of_quillet_TARVO_MDB),
                     Print_Path_File_Name, Number_Of_Valid_Records, cancelled_);
}

const automation::MemberTable& TARVOPrint::members() const
{
    // Built once, on the first call, and shared by all objects of the class; each entry therefore
    // receives the object as self instead of capturing it.
    static const automation::MemberTable table =
        automation::MemberTable::of<TARVOPrint>()
            .method("Print_TARVO_from_1260Data", 10,
                    [](TARVOPrint& self, automation::Arguments values) {
                        const Args a{values};
                        // The numbers are positions in the caller's list, grouped here by type:
                        // the reader path is 7 and the folder 9 because the silent flag sits
                        // between them at 8. The methods take non-const references, so each value
                        // needs a named local.
                        std::string data = a.text(0), dict = a.text(1), app = a.text(2), patient = a.text(5),
                                    assessment = a.text(6), reader = a.text(7), folder = a.text(9);
                        bool progress = a.flag(3), attestation = a.flag(4), silent = a.flag(8);
                        return self.Print_TARVO_from_1260Data(data, dict, app, progress, attestation, patient,
                                                              assessment, reader, silent, folder);
                    })
            .method("Print_TARVO_from_File", 8,
                    [](TARVOPrint& self, automation::Arguments values) {
                        const Args a{values};
                        std::string dict = a.text(0), app = a.text(1), file = a.text(2), reader = a.text(5),
                                    folder = a.text(7);
                        std::int32_t valid = a.number(3), total = a.number(4);
                        bool silent = a.flag(6);
                        return self.Print_TARVO_from_File(dict, app, file, valid, total, reader, silent, folder);
                    })
            .method("quilletONLY_Print_TARVO_from_1260Data", automation::Arity(12, 14),
                    [](TARVOPrint& self, automation::Arguments values) {
                        const Args a{values};
                        // The layout takes position 0, which moves the shared arguments up by one
                        // compared with Print_TARVO_from_1260Data: the record goes from 0 to 1 and
                        // the folder from 9 to 10. Given 12 arguments, the last is the database at
                        // 11, and the case id at 12 reads as empty.
                        auto layout = a.collection(0);
                        std::string data = a.text(1), dict = a.text(2), app = a.text(3), patient = a.text(6),
                                    assessment = a.text(7), reader = a.text(8), folder = a.text(10),
                                    database = a.text(11), caseid = a.text(12);
                        bool progress = a.flag(4), attestation = a.flag(5), silent = a.flag(9);
                        return self.quilletONLY_Print_TARVO_from_1260Data(layout, data, dict, app, progress,
                                                                          attestation, patient, assessment, reader,
                                                                          silent, folder, database, caseid);
                    })
            .method("QUILLETONLYPrint_TARVO_from_File", automation::Arity(9, 10),
                    [](TARVOPrint& self, automation::Arguments values) {
                        const Args a{values};
                        // The positions are again one higher than in Print_TARVO_from_File. With 9
                        // arguments the database at position 9 reads as empty, which PrintRequest
                        // takes as no data database.
                        auto layout = a.collection(0);
                        std::string dict = a.text(1), app = a.text(2), file = a.text(3), reader = a.text(6),
                                    folder = a.text(8), database = a.text(9);
                        std::int32_t valid = a.number(4), total = a.number(5);
                        bool silent = a.flag(7);
                        return self.QUILLETONLYPrint_TARVO_from_File(layout, dict, app, file, valid, total, reader,
                                                                     silent, folder, database);
                    })
            .get("PrintCancelled", [](TARVOPrint& self) { return automation::Variant(self.PrintCancelled()); });
    return table;
}

void registerPrintingClasses(automation::ClassRegistry& registry)
{
    // Makes the class reachable through the registry by its identity, so this has to run before a
    // caller asks for it.
    registry.registerClass<TARVOPrint>(TARVOPrint::identity);
}

} // namespace printing
