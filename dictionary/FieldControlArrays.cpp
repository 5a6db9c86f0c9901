/*
 * Sets up the control arrays from which a field object takes its controls. Each array gets the
 * window surface, a name and a function that makes one control; that function calls designed for
 * the size in twips and then sets the properties its kind needs. The sizes matter beyond looks,
 * because the layout code in FieldControls.cpp reads many heights and widths back from the
 * controls instead of holding its own constants.
 */
#include "dictionary/FieldHost.h"

#include "platform/ui/Twips.h"

namespace dictionary {

namespace ui = platform::ui;

namespace {

// A control as the window designs it: on the surface at 0, 0 with the template's size in twips.
template <class T>
T* designed(QWidget* surface, double width, double height)
{
    // The surface becomes the Qt parent and so owns the control until it is given another parent.
    auto* control = new T(surface);
    ui::setTwipsGeometry(*control, {0, 0, width, height});
    return control;
}

// Both list arrays share this builder and differ in nothing but the selection mode.
QListWidget* listBox(QWidget* surface, QAbstractItemView::SelectionMode mode)
{
    auto* list = designed<QListWidget>(surface, 1200, 432);
    list->setSelectionMode(mode);
    return list;
}

} // namespace

FieldControlArrays::FieldControlArrays(QWidget& surface)
    : MaskBox(surface, "MaskBox", [](QWidget* s) { return designed<ui::MaskedEdit>(s, 1200, 315); })
    , TextBox(surface, "TextBox", [](QWidget* s) { return designed<QPlainTextEdit>(s, 1200, 300); })
    , Combo(surface, "Combo",
            [](QWidget* s) {
                auto* combo = designed<QComboBox>(s, 1260, 315);
                combo->setEditable(true);
                // Without NoInsert, Qt would add typed text to the choices when Enter is pressed.
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setEditText("Combo");
                return combo;
            })
    , Combo1(surface, "Combo1", [](QWidget* s) { return designed<QComboBox>(s, 1305, 315); })
    , SListBox(surface, "SListBox", [](QWidget* s) { return listBox(s, QAbstractItemView::SingleSelection); })
    , MListBox(surface, "MListBox", [](QWidget* s) { return listBox(s, QAbstractItemView::MultiSelection); })
    , CheckBox(surface, "CheckBox",
               [](QWidget* s) {
                   auto* box = designed<ui::WrappedCheckBox>(s, 1200, 195);
                   box->setText("Check1");
                   return box;
               })
    , Radio(surface, "Radio",
            [](QWidget* s) {
                auto* button = designed<ui::WrappedRadioButton>(s, 1200, 195);
                button->setText("Option1");
                return button;
            })
    , Button(surface, "Button",
             [](QWidget* s) {
                 auto* button = designed<QPushButton>(s, 1200, 405);
                 button->setText("Command1");
                 // In a dialog Qt gives buttons autoDefault, and Enter in an input could then
                 // press one of them.
                 button->setAutoDefault(false);
                 return button;
             })
    , Frame(surface, "Frame",
            [](QWidget* s) {
                auto* frame = designed<QGroupBox>(s, 1200, 810);
                frame->setTitle(QString());
                return frame;
            })
    , Label(surface, "Label", [](QWidget* s) {
        auto* label = designed<QLabel>(s, 1200, 195);
        label->setText("Label1");
        // Wrapping makes the label's height depend on its width, which fitLabelHeight relies on.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    })
{
}

} // namespace dictionary
