#pragma once

// What a field object reaches of the data-entry window and the session: the window's control
// arrays on its field surface with the window's tab order, the screen shown and caption widths,
// and of the open case its options, variables, writes, rules and conversions. The data-entry
// engine implements it; field objects are bound to it by SetForm.

#include "dictionary/FieldRules.h"
#include "dictionary/ModuleOptions.h"

#include "platform/ui/ControlArray.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/WrappedOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <string>

namespace dictionary {

// The control arrays of the field surface, each with its designed template as element 0, and
// the window's tab order that the fields' controls take their places in.
struct FieldControlArrays {
    explicit FieldControlArrays(QWidget& surface);

    platform::ui::ControlArray<platform::ui::MaskedEdit> MaskBox;
    platform::ui::ControlArray<QPlainTextEdit> TextBox;
    platform::ui::ControlArray<QComboBox> Combo;
    platform::ui::ControlArray<QComboBox> Combo1;
    platform::ui::ControlArray<QListWidget> SListBox;
    platform::ui::ControlArray<QListWidget> MListBox;
    platform::ui::ControlArray<platform::ui::WrappedCheckBox> CheckBox;
    platform::ui::ControlArray<platform::ui::WrappedRadioButton> Radio;
    platform::ui::ControlArray<QPushButton> Button;
    platform::ui::ControlArray<QGroupBox> Frame;
    platform::ui::ControlArray<QLabel> Label;
    platform::ui::TabOrder tabOrder;
};

class FieldHost {
public:
    virtual ~FieldHost() = default;

    // The window.
    virtual FieldControlArrays& controls() = 0;
    // The name of the screen shown (or being opened).
    virtual std::string currentScreen() = 0;
    // The width of a caption in pixels in the window's font.
    virtual int textWidth(const std::string& caption) = 0;

    // The session.
    virtual const ModuleOptions& options() = 0;
    // The storage table of a variable of the module; empty for one the module does not have.
    virtual std::string storageTable(const std::string& fieldname) = 0;
    virtual bool viewOnly() = 0;
    // Whether the case has rows in a list table of its own.
    virtual bool caseHasRows(const std::string& table) = 0;
    // The enable and disable rules of the variable after its value changed to value.
    virtual void valueChangedRules(const std::string& fieldname, const std::string& value) = 0;
    // Writes the variable's value into the case; false when it could not be written (told).
    virtual bool saveVariable(const std::string& fieldname, const std::string& value, const std::string& table) = 0;
    // Deletes the case's rows of a grid or medication list.
    virtual void clearGrid(const std::string& fieldname) = 0;
    // A number converted between two units of a unit group, fitted to the length and format.
    virtual std::string convertUnits(std::int16_t group, const std::string& fromUnit, const std::string& toUnit,
                                     std::int16_t length, const std::string& value, const std::string& format) = 0;
    // The description of a code of a kind ("D", "P", "C"); empty when there is none.
    virtual std::string codeDescription(const std::string& code, const std::string& kind) = 0;
    // The application folder, where external list files are looked for after the dictionary's.
    virtual std::string applicationFolder() = 0;
    // The rules and window steps of leaving and changing a field; none without a session.
    virtual FieldRules* fieldRules() { return nullptr; }
};

} // namespace dictionary
