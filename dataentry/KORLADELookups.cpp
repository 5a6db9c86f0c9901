/*
 * Finds the help for a data-entry field or screen and shows it. ViewHelp, ViewHelp2 and
 * ViewHelpExt first store what the caller passed in the shared data-entry state, then try an HTML
 * help topic through showHtmlHelp. If that returns nothing, DES_fillhelp reads the dictionary's
 * text and opens a help file, fills the caller's string or shows the text in a viewer.
 * DES_fillhelp takes its options, dictionary and application path from the shared state, so these
 * must be set before it runs.
 */
#include "dataentry/KORLADELookups.h"

#include "dataentry/ValueDisplay.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/desgeneral.h"

#include "shell/EngineHelpers.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/frmViewText.h"
#include "shell/shareable.h"

#include "platform/help/Help.h"

#include <QApplication>

#include <cmath>
#include <exception>
#include <optional>

namespace dataentry {

namespace dao = platform::dao;
using platform::automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// Changes the HelpFile shared by the whole shell, and the change outlasts the call. With
// SpeechEnabled at -1 the current file stays in place.
void useGeneralHelpFile(const std::string& apppath, const std::string& help_general_file)
{
    if (shell::shellState().SpeechEnabled != -1) {
        shell::shellState().HelpFile = shell::QualifyPath(apppath) + help_general_file;
    }
}

// Only the prefix test ignores case; the rest keeps its own: "TabIntro" gives "Intro". "TAB" alone
// gives an empty string, and shorter names come back unchanged.
std::string withoutTab(const std::string& name)
{
    return toUpperAscii(name.substr(0, 3)) == "TAB" ? name.substr(3) : name;
}

// The HTMLHELP row of the key: its help id and tag.
struct HtmlHelpRow {
    double id = 0;
    std::string tag;
};

// Uses the first matching row, or returns nothing if there is none. A null id becomes 0, while an
// id that is not a number makes std::stod throw, which the calling lookups catch and report.
std::optional<HtmlHelpRow> htmlHelpRow(dao::Database& dictionary, const std::string& key)
{
    dao::Recordset rows = dictionary.OpenRecordset("SELECT HTMLHelpID, tag FROM HTMLHELP WHERE fieldname = ?",
                                                   dao::dbOpenSnapshot, {dao::Variant(key)});
    if (rows.EOF_()) {
        return std::nullopt;
    }
    HtmlHelpRow row;
    const dao::Variant id = rows.Fields("HTMLHelpID").Value();
    row.id = id.isNull() ? 0 : std::stod(trimBlanks(id.toString()));
    row.tag = rows.Fields("tag").Value().toString();
    return row;
}

// The HTML help topic of the field, when the specific help file is one and the dictionary names a
// topic; nothing when the field's help is to be looked up the other way.
std::optional<Variant> showHtmlHelp(const std::string& locfldname, const std::string& apppath,
                                    const std::string& help_specific_file, QWidget* owner, dao::Database& dictionary,
                                    const std::optional<std::string>& currentForm)
{
    if (toUpperAscii(help_specific_file).find(".CHM") == std::string::npos ||
        !shell::table_exists("HTMLHELP", dictionary)) {
        return std::nullopt;
    }
    const std::optional<HtmlHelpRow> first = htmlHelpRow(dictionary, withoutTab(locfldname));
    if (!first) {
        return std::nullopt;
    }
    // The field's own topic stands unless its tag names the current form.
    std::optional<HtmlHelpRow> shown = first;
    if (currentForm) {
        const std::string screen = trimBlanks(*currentForm) + ":";
        // The tag lists entries of the form screen:key, separated by semicolons. With the tag
        // "MAIN:AGE1;FOLLOW:AGE2" and the form "MAIN", at is 0, from 5 and end 9, so the key is
        // "AGE1". For "FOLLOW", from is 17 and no semicolon follows, so the rest, "AGE2", is
        // taken.
        const std::size_t at = first->tag.find(screen);
        if (at != std::string::npos) {
            const std::size_t from = at + screen.size();
            const std::size_t end = first->tag.find(';', from);
            shown = htmlHelpRow(dictionary, first->tag.substr(from, end == std::string::npos ? std::string::npos : end - from));
        }
    }
    // shown is empty here if the key taken from the tag has no row of its own; no topic opens
    // then.
    if (shown) {
        shell::show_html_help(owner, shell::QualifyPath(apppath) + help_specific_file,
                              static_cast<std::int16_t>(std::lround(shown->id)));
    }
    // An optional holding an empty Variant, not an empty optional: it tells the caller that the
    // lookup is finished and DES_fillhelp must not run.
    return Variant();
}

// Qt returns null when no window of the application is active.
QWidget* helpOwner()
{
    return QApplication::activeWindow();
}

// ViewHelp and ViewHelp2: the session's options replaced, then HTML help or DES_fillhelp.
Variant lookUpHelp(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                   std::string& locstr, const std::string& apppath, const std::string& help_general_file,
                   std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions, const std::optional<std::string>& form);

} // namespace

// A standard exception while the viewer is built or shown yields an empty string instead of
// reaching the caller.
std::string KORLADELookups::ViewText(const std::string& cText, const std::string& ctitle, std::int16_t nMode,
                                     const std::string& apppath, const std::string& help_general_file,
                                     const std::string&)
{
    try {
        useGeneralHelpFile(apppath, help_general_file);
        shell::frmViewText viewer(QApplication::activeWindow());
        viewer.appPath = apppath;
        return viewer.ViewText(cText, ctitle, nMode);
    } catch (const std::exception&) {
        return {};
    }
}

// The result says whether the dictionary had an entry, not whether anything was displayed. A
// locIndex of 99 returns the text in locstr and shows nothing; other values open the module's help
// file if it exists, or else the text viewer.
Variant DES_fillhelp(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                     std::string& locstr)
{
    share_dataentry& s = dataEntryState();
    // Declared outside the try block so that the handler can still return what was found before
    // the failure.
    bool found = false;
    std::string text;
    std::string title;
    try {
        const std::string key = toUpperAscii(trimBlanks(locfldname));
        std::string dictionaryFile;
        const std::string helpFile = shell::QualifyPath(shell::split_path(s.goptions->path_diction, dictionaryFile)) +
                                     trimBlanks(s.goptions->module_id) + "dict.hlp";
        std::string keyword = key;
        if (toUpperAscii(locfldname.substr(0, 3)) != "TAB") {
            // The seek must come before the reads below, which take their fields from the row
            // drivtabl then stands on. An empty result or "-" counts as not found.
            const Variant seek = Seek_Field_Value(drivtabl, "FIELDNAME", "fieldname", "=", key);
            if (seek.isEmpty() || seek.toStringOrEmpty() == "-") {
                text = "No Help Available for item";
            } else {
                found = true;
                text = drivtabl.Fields("help").Value().toString();
                title = "Help for variable (" + toUpperAscii(drivtabl.Fields("fieldname").Value().toString()) + ") :" +
                        drivtabl.Fields("FieldTitle").Value().toString();
            }
        } else {
            // At most ten characters after the prefix form the screen key: "TABSCREENONE12" gives
            // "SCREENONE1". Without a matching row, text and title stay empty.
            keyword = toUpperAscii(locfldname.size() > 3 ? locfldname.substr(3, 10) : std::string());
            dao::Recordset rows;
            if (dictionary::DictionaryRecordset("SCREENSETSCREEN", dao::dbOpenSnapshot, s.gdbdiction, rows,
                                                {s.SessionOpenScreenset, keyword}) &&
                !rows.EOF_()) {
                found = true;
                text = rows.Fields("help").Value().toString();
                title = "Help for screen " + rows.Fields("FieldTitle").Value().toString();
            }
        }
        // The help file is tried even when the dictionary had no entry. If it fails to open, the
        // user gets a message and the text viewer is not used instead.
        if (locIndex != 99 && shell::fileexists(helpFile)) {
            if (const auto failure = platform::help::showKeyword(helpOwner(), helpFile, keyword)) {
                shell::VelMsg(failure->description(), shell::vbOKOnly, "");
            }
            return Variant(found);
        }
        if (locIndex == 99) {
            // Also hands over the "No Help Available" text, so the caller must look at the result
            // to tell the two cases apart.
            locstr = text;
            return Variant(found);
        }
    } catch (const std::exception&) {
        return Variant(found);
    }
    KORLADELookups().ViewText(text, title, 2, s.SessionAppPath, s.goptions->help_general_file,
                              std::to_string(s.goptions->hlpid_viewtext));
    return Variant(found);
}

Variant KORLADELookups::ViewHelp(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                                 std::string& locstr, const std::string& apppath, const std::string& help_general_file,
                                 const std::string&, std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions)
{
    return lookUpHelp(locfldname, locIndex, drivtabl, locstr, apppath, help_general_file, iaz_goptions, std::nullopt);
}

// Differs from ViewHelp in passing the form, which lets a field have a separate HTML topic for
// each screen.
Variant KORLADELookups::ViewHelp2(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                                  std::string& locstr, const std::string& apppath,
                                  const std::string& help_general_file, const std::string&,
                                  std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions,
                                  const std::string& CurrentForm)
{
    return lookUpHelp(locfldname, locIndex, drivtabl, locstr, apppath, help_general_file, iaz_goptions, CurrentForm);
}

namespace {

// Null options leave the session's present ones in force; others replace them and remain after the
// call.
Variant lookUpHelp(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                   std::string& locstr, const std::string& apppath, const std::string& help_general_file,
                   std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions, const std::optional<std::string>& form)
{
    share_dataentry& s = dataEntryState();
    try {
        if (iaz_goptions) {
            s.goptions = iaz_goptions;
        }
        useGeneralHelpFile(apppath, help_general_file);
        // Tests whether the optional is filled, not its Variant, which is empty even after a topic
        // was shown.
        if (const auto shown =
                showHtmlHelp(locfldname, apppath, s.goptions->help_specific_file, helpOwner(), s.gdbdiction, form)) {
            return *shown;
        }
        return DES_fillhelp(locfldname, locIndex, drivtabl, locstr);
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return {};
    }
}

} // namespace

// Takes the dictionary, the specific help file and the owner window from the caller. The session's
// options are not replaced, yet DES_fillhelp reads them, so they must already be set.
Variant KORLADELookups::ViewHelpExt(const std::string& locfldname, std::int16_t locIndex, dao::Recordset& drivtabl,
                                    std::string& locstr, const std::string& apppath,
                                    const std::string& help_general_file, const std::string&,
                                    const std::string& help_specific_file, QWidget* lochwndHelp,
                                    dao::Database& iaz_gdbdiction)
{
    share_dataentry& s = dataEntryState();
    try {
        // Must precede both lookups, since each reads the dictionary from the shared state. It
        // stays there for later calls.
        s.gdbdiction = iaz_gdbdiction;
        useGeneralHelpFile(apppath, help_general_file);
        if (const auto shown =
                showHtmlHelp(locfldname, apppath, help_specific_file, lochwndHelp, s.gdbdiction, std::nullopt)) {
            return *shown;
        }
        return DES_fillhelp(locfldname, locIndex, drivtabl, locstr);
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return {};
    }
}

} // namespace dataentry
