#pragma once

// The data-entry engine's help and text class: the text viewer for texts and notes, and the help
// of a variable or a screen from the dictionary's own help texts, the module's dictionary help
// file or the module's HTML help file. It holds no state; callers make one per use.

#include "dictionary/ModuleOptions.h"

#include "platform/automation/Variant.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace dataentry {

class KORLADELookups {
public:
    // The viewer in the mode; the help file and topic apply while speech is off.
    std::string ViewText(const std::string& cText, const std::string& ctitle, std::int16_t nMode,
                         const std::string& apppath, const std::string& help_general_file,
                         const std::string& form_helpcontextid);
    // The help of the field (or "TAB" and a screen name): the HTML help topic its HTMLHELP row names
    // when the module's specific help file is an HTML help file, else DES_fillhelp. Empty when HTML
    // help was shown; otherwise whether a help text was found. The session's options become
    // iaz_goptions.
    platform::automation::Variant ViewHelp(const std::string& locfldname, std::int16_t locIndex,
                                           platform::dao::Recordset& drivtabl, std::string& locstr,
                                           const std::string& apppath, const std::string& help_general_file,
                                           const std::string& form_helpcontextid,
                                           std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions);
    // As ViewHelp; an HTMLHELP row whose tag names CurrentForm (screen ":" key ";") sends the help to
    // the topic of that key instead.
    platform::automation::Variant ViewHelp2(const std::string& locfldname, std::int16_t locIndex,
                                            platform::dao::Recordset& drivtabl, std::string& locstr,
                                            const std::string& apppath, const std::string& help_general_file,
                                            const std::string& form_helpcontextid,
                                            std::shared_ptr<dictionary::ModuleOptions>& iaz_goptions,
                                            const std::string& CurrentForm);
    // As ViewHelp with the specific help file and dictionary given; the options are not touched.
    platform::automation::Variant ViewHelpExt(const std::string& locfldname, std::int16_t locIndex,
                                              platform::dao::Recordset& drivtabl, std::string& locstr,
                                              const std::string& apppath, const std::string& help_general_file,
                                              const std::string& form_helpcontextid,
                                              const std::string& help_specific_file, QWidget* lochwndHelp,
                                              platform::dao::Database& iaz_gdbdiction);
};

// The help text of a variable, or of a screen for a name beginning with "TAB" (its characters 4 to
// 13): locIndex 99 gives it back in locstr and shows nothing; otherwise the module's dictionary help
// file (KESHdict.hlp beside the dictionary) opens at its keyword, or, without that file, the text
// shows in the viewer. True when a help text was found. drivtabl is MASTER on its index FIELDNAME.
platform::automation::Variant DES_fillhelp(const std::string& locfldname, std::int16_t locIndex,
                                           platform::dao::Recordset& drivtabl, std::string& locstr);

} // namespace dataentry
