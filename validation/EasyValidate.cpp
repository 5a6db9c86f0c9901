/*
 * Offers the record and file checks as one object, to typed callers and to callers that go through
 * the member table. A record check silences the library, loads the layouts, chooses a check by the
 * record's first two characters and copies the findings into two parallel arrays, one of texts and
 * one of types. The file check runs under the same silence but leaves the work and the output to
 * CheckExportFile. Silence and kept messages are library-wide state, so each run clears the
 * messages at both ends.
 */
#include "validation/EasyValidate.h"

#include "platform/win/Folders.h"
#include "validation/HeaderTrailerChecks.h"
#include "validation/LibraryMessages.h"
#include "validation/LibraryState.h"
#include "validation/RecordCheck.h"
#include "validation/SubmissionFile.h"
#include "validation/TARVOValidate.h"
#include "validation/clsError.h"

namespace validation {

namespace pa = platform::automation;

namespace {

// The library is silent from the start to the end of a member; messages kept from before are not
// this member's.
class SilentRun {
public:
    SilentRun()
    {
        discardSilencedMessages();
        libraryState().SilentMode = true;
    }
    // Runs on every way out, exceptions included. The flag is set to false, not back to its
    // earlier value, so these objects must not be nested: the inner one would end the silence of
    // the outer.
    ~SilentRun()
    {
        libraryState().SilentMode = false;
        discardSilencedMessages();
    }
    // A copy would end the silence when it is destroyed, while the original is still in use.
    SilentRun(const SilentRun&) = delete;
    SilentRun& operator=(const SilentRun&) = delete;
};

// Extends the array by one element, keeping what it holds, and stores the text there.
void append(pa::StringArray& array, const std::string& text) noexcept
{
    try {
        array.push_back(text);
    } catch (...) {
        // A finding that cannot be stored is passed over.
    }
}

// A late-bound array argument: the array it holds, an empty one made for an empty argument.
pa::StringArray* arrayArgument(pa::Variant& argument)
{
    // The argument itself is changed, so the new array stays in it after the call. Any other kind
    // that is not a string array gives null, and the caller has to provide for that.
    if (argument.isEmpty()) {
        argument = pa::StringArray{};
    }
    return argument.kind() == pa::VariantKind::StringArray ? &argument.stringArray() : nullptr;
}

// Adds no data members of its own; what one call could leave for the next is in the library state.
class EasyValidateObject final : public EasyValidate {
public:
    void Error_Check_TARVO_File(std::string Input_Data_Path_FileName, std::string Output_Error_Path_FileName,
                                bool Include_Warnings, std::string& Application_Path) override
    {
        // Both added options are off, so this member behaves as the second version does with
        // SkipHeaderCheck and IgnoreExtraData false.
        Error_Check_TARVO_File_Ver2(std::move(Input_Data_Path_FileName), std::move(Output_Error_Path_FileName),
                                    Include_Warnings, Application_Path, false, false);
    }

    void Error_Check_TARVO_File_Ver2(std::string Input_Data_Path_FileName, std::string Output_Error_Path_FileName,
                                     bool Include_Warnings, std::string& Application_Path, bool SkipHeaderCheck,
                                     bool IgnoreExtraData) override
    {
        // Declared first, so that the silence covers everything below and ends only when the
        // function is left.
        SilentRun silent;
        refreshSpeechSetting();
        CheckExportFile(Input_Data_Path_FileName, Output_Error_Path_FileName, Include_Warnings, Application_Path,
                        SkipHeaderCheck, IgnoreExtraData);
    }

    pa::Variant EasyTARVOErrorCheck(std::string DataString, std::string& Path_To_TARVODICT_MDB,
                                    std::string& /*Path_To_Application: not used*/, bool& Ignored_Values_Not_Blank_That_Should_Be,
                                    bool& Include_Warnings, pa::StringArray& Return_Array_Error_Text,
                                    pa::StringArray& Return_Array_Error_Type) override
    {
        // The two false values stand for SkipHeaderCheck and IgnoreExtraData, which this member
        // does not offer.
        return check(DataString, Path_To_TARVODICT_MDB, Ignored_Values_Not_Blank_That_Should_Be, Include_Warnings,
                     Return_Array_Error_Text, Return_Array_Error_Type, false, false);
    }

    pa::Variant EasyTARVOErrorCheck2(std::string DataString, std::string& Path_To_TARVODICT_MDB,
                                     std::string& /*Path_To_Application: not used*/, bool& Ignored_Values_Not_Blank_That_Should_Be,
                                     bool& Include_Warnings, pa::StringArray& Return_Array_Error_Text,
                                     pa::StringArray& Return_Array_Error_Type, bool SkipHeaderCheck,
                                     bool IgnoreExtraData) override
    {
        return check(DataString, Path_To_TARVODICT_MDB, Ignored_Values_Not_Blank_That_Should_Be, Include_Warnings,
                     Return_Array_Error_Text, Return_Array_Error_Type, SkipHeaderCheck, IgnoreExtraData);
    }

    const pa::MemberTable& members() const override
    {
        using T = EasyValidateObject;
        // Built on the first call and shared by all objects afterwards. The number beside each
        // name matches the parameters of that member, and its function reads the arguments by
        // index from 0, so the two must be changed together.
        static const pa::MemberTable table =
            pa::MemberTable::of<T>()
                .method("Error_Check_TARVO_File", 4,
                        [](T& v, pa::Arguments args) {
                            // The member takes this parameter by reference and needs a variable to
                            // bind to. A change made to it there is not written back to the
                            // argument.
                            std::string application = args[3].toStringOrEmpty();
                            v.Error_Check_TARVO_File(args[0].toString(), args[1].toString(), args[2].toBool(),
                                                     application);
                        })
                .method("Error_Check_TARVO_File_Ver2", 6,
                        [](T& v, pa::Arguments args) {
                            std::string application = args[3].toStringOrEmpty();
                            v.Error_Check_TARVO_File_Ver2(args[0].toString(), args[1].toString(), args[2].toBool(),
                                                          application, args[4].toBool(), args[5].toBool());
                        })
                .method("EasyTARVOErrorCheck", 7, [](T& v, pa::Arguments args) { return lateBoundCheck(v, args, false); })
                .method("EasyTARVOErrorCheck2", 9, [](T& v, pa::Arguments args) { return lateBoundCheck(v, args, true); });
        return table;
    }

private:
    static pa::Variant lateBoundCheck(EasyValidateObject& v, pa::Arguments args, bool version2)
    {
        // Argument 2, the application path, is passed over because the check has no use for it.
        std::string dictionaryFolder = args[1].toStringOrEmpty();
        bool ignoreValueShouldBeBlank = args[3].toBool();
        bool includeWarnings = args[4].toBool();
        pa::StringArray* texts = arrayArgument(args[5]);
        pa::StringArray* types = arrayArgument(args[6]);
        // These take the findings when an argument is neither empty nor a string array. The check
        // then runs as usual, but the caller does not see that part of the result.
        pa::StringArray unusedTexts;
        pa::StringArray unusedTypes;
        // Arguments 7 and 8 exist only in the nine-argument member; the test of version2 comes
        // first so that a call with seven does not reach past its end.
        return v.check(args[0].toString(), dictionaryFolder, ignoreValueShouldBeBlank, includeWarnings,
                       texts != nullptr ? *texts : unusedTexts, types != nullptr ? *types : unusedTypes,
                       version2 && args[7].toBool(), version2 && args[8].toBool());
    }

    pa::Variant check(const std::string& DataString, const std::string& dictionaryFolder, bool ignoreValueShouldBeBlank,
                      bool includeWarnings, pa::StringArray& texts, pa::StringArray& types, bool SkipHeaderCheck,
                      bool IgnoreExtraData)
    {
        SilentRun silent;
        refreshSpeechSetting();
        pa::Collection errors;
        std::shared_ptr<pa::Collection> layout;
        {
            // The loader is needed only in this block. The layout is held by a shared pointer, so
            // the chosen collection remains after the loader is gone.
            auto loader = newTARVOValidate();
            std::string dictionary = platform::win::joinPath(dictionaryFolder, "KESHDICT.MDB");
            std::string table;
            loader->LoadCollections(dictionary, table);
            // Taking the first two characters does not throw on shorter or empty data; such a
            // record matches neither type and is handled as an assessment record.
            const std::string_view type = std::string_view(DataString).substr(0, 2);
            layout = type == "A2" ? loader->HeaderVars() : type == "Z2" ? loader->TrailerVars() : loader->TARVOVars();
        }
        const std::string_view type = std::string_view(DataString).substr(0, 2);
        if (type == "A2") {
            // A skipped header gets no check at all, but the steps after the branches still run.
            if (!SkipHeaderCheck) {
                CheckHeaderRecord(DataString, layout, errors);
            }
        } else if (type == "Z2") {
            CheckTrailerRecord(-1, DataString, layout, errors);
        } else {
            CheckAssessmentRecord(DataString, layout, errors, true, ignoreValueShouldBeBlank, includeWarnings, true,
                                  IgnoreExtraData);
        }
        // Must come before the loop, so that whatever it adds to the errors reaches the arrays,
        // and before the return, when SilentRun discards the kept messages.
        reportSilencedMessages(errors);
        for (const pa::Variant& entry : errors) {
            const auto finding = entry.objectAs<clsError>();
            // Text and type are added in the same pass, in the order of the error set. The arrays
            // are not cleared first, so findings go after anything the caller left in them.
            append(texts, finding->errorstring);
            append(types, finding->errortype);
        }
        // The returned variant is empty; the outcome is in the two arrays.
        return {};
    }
};

} // namespace

// The class is local to this source, so callers get an object here and see only the interface.
std::shared_ptr<EasyValidate> newEasyValidate()
{
    return std::make_shared<EasyValidateObject>();
}

} // namespace validation
