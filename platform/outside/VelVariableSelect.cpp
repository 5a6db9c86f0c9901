/*
 * Lets the user pick a screen of a study from a list, and registers the outside classes under
 * their identifiers. screensOf() looks the study up in the project's FILES.MDB, opens the
 * dictionary named there and reads its screens. GetModule_Screenset_Screen_Variable() shows them
 * and writes the choice into the caller's strings, and members() carries these strings from the
 * argument list and back into it.
 */
#include "platform/outside/VelVariableSelect.h"

#include "platform/outside/OkCancelButtons.h"
#include "platform/outside/VelPictureEntry.h"

#include "platform/dao/Database.h"
#include "platform/win/Folders.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

namespace outside {

namespace dao = platform::dao;
namespace automation = platform::automation;

namespace {

std::string fileIn(const std::string& folder, const std::string& name)
{
    return platform::win::resolveFileName((std::filesystem::path(folder) / name).string());
}

} // namespace

// Mode 4 offers the screens of the given screenset only, any other mode those of all screensets of
// the module. A module that is not listed gives an empty list.
std::vector<PickableScreen> vel_pickvariable::screensOf(const std::string& projectFolder, const std::string& appFolder,
                                                        const std::string& module, const std::string& screenset,
                                                        int mode)
{
    std::vector<PickableScreen> screens;
    try {
        dao::Database registry = dao::OpenDatabase(fileIn(projectFolder, "FILES.MDB"), false, true);
        dao::Recordset study = registry.OpenRecordset("SELECT dictionpath FROM sampreas WHERE studyname = ?",
                                                      dao::dbOpenSnapshot, {dao::Variant(module)});
        if (study.EOF_()) {
            return screens;
        }
        std::filesystem::path dictionary = study.Fields(0).Value().toString();
        // A relative path counts from the application folder, not from the project: "dict/a.mdb"
        // with the folder "C:/App" becomes "C:/App/dict/a.mdb".
        if (dictionary.is_relative()) {
            dictionary = std::filesystem::path(appFolder) / dictionary;
        }
        dao::Database db = dao::OpenDatabase(platform::win::resolveFileName(dictionary.string()), false, true);
        // Both queries return the same three columns in the same order, because the loop below
        // reads them by position. "order" is quoted since it is a word of SQL.
        dao::Recordset rows =
            mode == 4 ? db.OpenRecordset("SELECT screensetname, screenname, title FROM SCREENS WHERE screensetname = ? "
                                         "ORDER BY \"order\"",
                                         dao::dbOpenSnapshot, {dao::Variant(screenset)})
                      : db.OpenRecordset("SELECT SCREENS.screensetname, screenname, SCREENS.title FROM SCREENS INNER "
                                         "JOIN SCREENSETS ON SCREENS.screensetname = SCREENSETS.screensetname WHERE "
                                         "SCREENSETS.modulename = ? ORDER BY SCREENSETS.\"order\", SCREENS.\"order\"",
                                         dao::dbOpenSnapshot, {dao::Variant(module)});
        for (; !rows.EOF_(); rows.MoveNext()) {
            screens.push_back({rows.Fields(0).Value().toString(), rows.Fields(1).Value().toString(),
                               rows.Fields(2).Value().toString()});
        }
    } catch (const std::exception&) {
        // The screens read so far are offered.
    }
    // A failure is not reported: to the caller it looks like a study with fewer screens or none.
    return screens;
}

void vel_pickvariable::GetModule_Screenset_Screen_Variable(int mode, std::string& module, std::string& screenset,
                                                           std::string& screen, std::string&,
                                                           const std::string& title, const std::string& projectFolder,
                                                           const std::string& appFolder)
{
    // Cleared first, so an empty screen tells the caller that nothing was chosen; module and
    // screenset then keep their values.
    screen.clear();
    const std::vector<PickableScreen> screens = screensOf(projectFolder, appFolder, module, screenset, mode);
    QDialog window;
    window.setObjectName("vel_pickvariable");
    window.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(&window);
    auto* prompt = new QLabel(QString::fromStdString(title), &window);
    layout->addWidget(prompt);
    auto* list = new QListWidget(&window);
    list->setObjectName("lstScreens");
    for (const PickableScreen& s : screens) {
        // Each screen gets exactly one row, in the order of the vector, because the row number is
        // used as the index into screens below. Sorting the list or leaving screens out would
        // return the wrong one.
        list->addItem(QString::fromStdString(s.title.empty() ? s.screenname : s.title));
    }
    // With the first row selected, OK without a click takes the first screen.
    if (list->count() > 0) {
        list->setCurrentRow(0);
    }
    layout->addWidget(list);
    addOkCancelButtons(window, *layout);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &window, &QDialog::accept);
    // An empty list has current row -1, so OK then counts as no choice.
    if (window.exec() != QDialog::Accepted || list->currentRow() < 0) {
        return;
    }
    const PickableScreen& chosen = screens.at(static_cast<std::size_t>(list->currentRow()));
    screen = chosen.screenname;
    // Written back too, since outside mode 4 the chosen screen can belong to another screenset
    // than the one passed in.
    screenset = chosen.screensetname;
}

const automation::MemberTable& vel_pickvariable::members() const
{
    using automation::Arguments;
    using automation::Variant;
    static const automation::MemberTable table =
        automation::MemberTable::of<vel_pickvariable>().method(
            "GetModule_Screenset_Screen_Variable", 18, [](vel_pickvariable& picker, Arguments a) {
                // The method changes strings through references while the arguments are variants,
                // so it works on local copies.
                std::string module = a[1].toStringOrEmpty();
                std::string screenset = a[2].toStringOrEmpty();
                std::string screen = a[3].toStringOrEmpty();
                std::string variable = a[4].toStringOrEmpty();
                picker.GetModule_Screenset_Screen_Variable(a[0].toInt16(), module, screenset, screen, variable,
                                                           a[8].toStringOrEmpty(), a[10].toStringOrEmpty(),
                                                           a[15].toStringOrEmpty());
                // Copied back after Cancel as well: the screen is then empty and the other three
                // are as passed in, now as strings.
                a[1] = Variant(module);
                a[2] = Variant(screenset);
                a[3] = Variant(screen);
                a[4] = Variant(variable);
            });
    return table;
}

void registerOutsideClasses(automation::ClassRegistry& registry)
{
    // The check lets this function run more than once and leaves a class already registered under
    // the identifier in place.
    if (!registry.isRegistered(pickVariableProgId)) {
        registry.registerClass<vel_pickvariable>({pickVariableProgId, {}});
    }
    if (!registry.isRegistered(pictureEntryProgId)) {
        registry.registerClass<vel_pictureedit>({pictureEntryProgId, {}});
    }
}

} // namespace outside
