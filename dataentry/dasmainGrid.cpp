// The data-entry window's grid fields: their buttons open the row editor of the grid.

#include "dataentry/dasmain.h"

#include "dataentry/frmGridEntry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

namespace dataentry {

// The grid's name is trimmed and upper-cased, its title is taken from the label of the loaded
// field or else from its MASTER row, and the editor then runs modally on the current screen. The
// MASTER row is the way in for a grid that is not on the screen shown, and there it also proves
// that the name is a grid. The click connections need the buttons to exist, so they are made after
// the field objects have been loaded.
bool dasmain::Open_Grid_Entry(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    const std::string name = shell::toUpperAscii(shell::trimBlanks(fieldname));
    std::shared_ptr<dictionary::clsSuperObject> shown;
    std::string title;
    try {
        if (s.colVariables && s.colVariables->Exists(name)) {
            shown = s.colVariables->Item(name).objectAs<dictionary::clsSuperObject>();
        }
        if (shown && shown->edittype() != dictionary::Grid) {
            shown.reset();
        }
        if (shown && shown->loaded()) {
            title = controls().Label[shown->nLabelIndex].text().toStdString();
        }
        if (title.empty()) {
            platform::dao::Recordset row = s.gdbdiction.OpenRecordset(
                "SELECT FieldTitle, edittype FROM MASTER WHERE fieldname = ?", platform::dao::dbOpenSnapshot, {name});
            // A name without a row and a name of another edittype take the same way out: the
            // message below and false.
            if (row.EOF_() || row.Fields("edittype").Value().toInteger() != dictionary::Grid) {
                throw std::runtime_error(name + " is not a grid of the module.");
            }
            title = row.Fields("FieldTitle").Value().toString();
        }
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("The grid ") + name + " cannot be opened: " + failure.what(), shell::vbOKOnly, "");
        return false;
    }

    // A disabled grid is closed to entry, as its button is.
    try {
        // A name that the module's collection does not hold passes this test, while a lookup that
        // throws counts as closed.
        if (s.fields_collection->Exists(name) &&
            s.fields_collection->Item(name).objectAs<dictionary::ModuleVariable>()->Enabled == "N") {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    frmGridEntry editor(name, title, pubCurrScreen, *this, this);
    if (!editor.isReady()) {
        return false;
    }
    editor.exec();
    // The shared pointer has held the field object during the modal run; whether it is still
    // loaded is asked again before its colour is set.
    if (shown && shown->loaded()) {
        shown->SetColor();
    }
    return true;
}

void dasmain::connectGridButtons()
{
    share_dataentry& s = dataEntryState();
    if (!s.colVariables) {
        return;
    }
    for (const platform::automation::Variant& entry : *s.colVariables) {
        const auto field = entry.objectAs<dictionary::clsSuperObject>();
        if (field->edittype() != dictionary::Grid || !field->loaded()) {
            continue;
        }
        try {
            QPushButton& button = controls().Button[field->nCmdIndex];
            // The lambda keeps its own copy of the name, so a click does not depend on the field
            // object.
            const std::string name = field->fieldname();
            connect(&button, &QPushButton::clicked, this, [this, name] { Open_Grid_Entry(name); });
        } catch (const std::exception&) {
            // A grid without its button cannot be opened from the screen.
        }
    }
}

} // namespace dataentry
