/*
 * Plays the part of the window and session that field objects work with, so that they can be
 * tested alone. A test adds its fields with add, loads them with loadAll and can then take the
 * controls as text from dumpFields, which also lists the tab order that loadAll fills. Questions
 * from the fields are answered from members the test can set, and requests to save, clear, convert
 * or run rules are written to calls in the order they arrive.
 */
#include "FieldTestHost.h"

#include "platform/ui/Twips.h"
#include "platform/win/CharWidths.h"

#include <QFont>

#include <cmath>
#include <sstream>

namespace dictionarytest {

namespace ui = platform::ui;

FieldTestHost::FieldTestHost()
{
    // Widths depend on this font. Where it is not installed, Qt picks another one, and the dumped
    // places may then differ.
    QFont font("DejaVu Sans Mono");
    font.setPointSize(8);
    surface.setFont(font);
    surface.resize(800, 2000);
    // The box is a member that also has a Qt parent. It is declared after surface, so it is
    // destroyed first and leaves its parent; the other way round, surface would try to delete it
    // too.
    parking.setParent(&surface);
    arrays = std::make_unique<dictionary::FieldControlArrays>(surface);
    moduleOptions.UTDCharacter = "-";
    moduleOptions.module_id = "KESH";
}

int FieldTestHost::textWidth(const std::string& caption)
{
    return platform::win::textWidth(surface.font(), caption);
}

std::string FieldTestHost::storageTable(const std::string& fieldname)
{
    const auto found = tables.find(fieldname);
    return found == tables.end() ? std::string("KESH") : found->second;
}

void FieldTestHost::valueChangedRules(const std::string& fieldname, const std::string& value)
{
    calls.push_back("rules " + fieldname + "=" + value);
}

// Reports success whatever the value, so a field never sees a failed save here.
bool FieldTestHost::saveVariable(const std::string& fieldname, const std::string& value, const std::string& table)
{
    calls.push_back("save " + table + "." + fieldname + "=" + value);
    return true;
}

void FieldTestHost::clearGrid(const std::string& fieldname)
{
    calls.push_back("clear grid " + fieldname);
}

// Pounds to kilograms is the one pair that is converted; any other pair keeps its number. The
// result is rounded to one decimal, so 100 pounds are 45.359237, then 454 tenths, and come back as
// "45.4". A value that does not start with a number makes std::stod throw.
std::string FieldTestHost::convertUnits(std::int16_t group, const std::string& fromUnit, const std::string& toUnit,
                                        std::int16_t, const std::string& value, const std::string&)
{
    calls.push_back("convert " + std::to_string(group) + " " + fromUnit + ">" + toUnit + " " + value);
    const double factor = fromUnit == "POUNDS" && toUnit == "KILOGRAMS" ? 0.45359237 : 1.0;
    std::ostringstream out;
    out << std::round(std::stod(value) * factor * 10) / 10;
    return out.str();
}

std::string FieldTestHost::codeDescription(const std::string& code, const std::string& kind)
{
    return kind.find('D') != std::string::npos && code == "250.00" ? "DIABETES MELLITUS" : "";
}

std::shared_ptr<dictionary::clsSuperObject> FieldTestHost::add(const FieldSpec& spec, const std::string& stored)
{
    auto field = std::make_shared<dictionary::clsSuperObject>();
    // The field joins the collection before it is set up, because its order is taken from the
    // count: the first field gets 1.
    fields.Add(field, spec.fieldname);
    field->Initialize();
    field->SetForm(*this);
    field->setFieldname(spec.fieldname);
    field->setFieldTitle(spec.title);
    field->setTitle(spec.title);
    field->setOrder(static_cast<std::int16_t>(fields.Count()));
    field->setEdittype(spec.edittype);
    field->setFieldLen(spec.fieldlen);
    field->setFieldformat(spec.format);
    field->tag = spec.tag;
    field->top = static_cast<float>(spec.top);
    field->left = static_cast<float>(spec.left);
    field->Height = static_cast<float>(spec.height);
    field->Width = static_cast<float>(spec.width);
    if (*spec.fieldData != '\0') {
        field->AddFieldData(spec.fieldData, spec.fieldValue, 0, &fields);
    }
    // The status stays 3 until loadAll has dealt with all the fields and sets it to 0, so data and
    // mode are set while the field still counts as loading.
    field->Status = 3;
    field->setData(stored);
    field->setMode(-1);
    return field;
}

// Works in separate passes, so that all fields are loaded before any gets its tab place, and none
// has its status ended before the tab order is applied. Collection positions start at 1, so three
// fields are taken as 3, 2, 1.
void FieldTestHost::loadAll()
{
    for (const auto& entry : fields) {
        entry.objectAs<dictionary::clsSuperObject>()->LoadObject(&fields);
    }
    arrays->tabOrder.setTabIndex(parking, 0);
    for (std::int32_t i = fields.Count(); i >= 1; --i) {
        fields.Item(i).objectAs<dictionary::clsSuperObject>()->SetTabIndex();
    }
    arrays->tabOrder.apply();
    for (const auto& entry : fields) {
        entry.objectAs<dictionary::clsSuperObject>()->Status = 0;
    }
}

namespace {

std::string twips(const QWidget& control)
{
    const ui::TwipsRect place = ui::twipsGeometry(control);
    std::ostringstream out;
    out << place.left << "," << place.top << " " << place.width << "x" << place.height;
    return out.str();
}

// The first kind that fits decides. A list widget fits none of them and gives an empty text; its
// rows are written by details.
std::string textOf(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text().toStdString();
    }
    if (const auto* mask = qobject_cast<const ui::MaskedEdit*>(&control)) {
        return mask->text().toStdString();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&control)) {
        return text->toPlainText().toStdString();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        return combo->currentText().toStdString();
    }
    return {};
}

std::string details(const QWidget& control)
{
    std::ostringstream out;
    if (const auto* mask = qobject_cast<const ui::MaskedEdit*>(&control)) {
        out << " mask \"" << mask->mask().toStdString() << "\"";
        for (int digit = 0; digit <= 9; ++digit) {
            const QString accepted = mask->acceptedCharacters(digit);
            // A digit is reported if the mask uses it or if its set is no longer the ten digits.
            // The mask "99/99" gives accepts9, and no other digit unless its set was changed.
            if (mask->mask().contains(QChar('0' + digit)) || accepted != "0123456789") {
                out << " accepts" << digit << " \"" << accepted.toStdString() << "\"";
            }
        }
    }
    if (const auto* list = qobject_cast<const QListWidget*>(&control)) {
        out << " items " << list->count();
        // The count above covers all rows, but at most three are written out.
        for (int row = 0; row < list->count() && row < 3; ++row) {
            out << " \"" << list->item(row)->text().toStdString() << "\"";
        }
        out << (list->selectionMode() == QAbstractItemView::MultiSelection ? " multiple" : " single");
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        out << " items " << combo->count() << (combo->isEditable() ? " editable" : " list");
    }
    if (const auto* check = qobject_cast<const QAbstractButton*>(&control); check != nullptr && check->isCheckable()) {
        out << (check->isChecked() ? " checked" : " unchecked");
    }
    if (control.focusPolicy() == Qt::ClickFocus) {
        out << " no-tab-stop";
    }
    return out.str();
}

std::string nameOf(const QWidget& control)
{
    return control.objectName().toStdString() + "(" + std::to_string(ui::controlIndex(control)) + ")";
}

} // namespace

std::string dumpFields(FieldTestHost& host)
{
    std::ostringstream out;
    for (const auto& entry : host.fields) {
        const auto field = entry.objectAs<dictionary::clsSuperObject>();
        QWidget& frame = host.arrays->Frame[field->nFrameIndex];
        out << field->fieldname() << " edittype " << field->edittype() << " " << nameOf(frame) << " at "
            << twips(frame) << "\n";
        std::vector<QWidget*> controls;
        for (QObject* child : frame.children()) {
            if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && ui::controlIndex(*widget) >= 0) {
                controls.push_back(widget);
            }
        }
        // isHidden tells whether the control itself was hidden, even while the surface has never
        // been shown. isEnabled is also false when the frame around the control is disabled.
        for (const QWidget* control : controls) {
            out << "  " << nameOf(*control) << " \"" << textOf(*control) << "\" " << twips(*control)
                << (control->isHidden() ? " hidden" : "") << (control->isEnabled() ? "" : " disabled")
                << details(*control) << "\n";
        }
    }
    out << "tab order:";
    for (QWidget* control : host.arrays->tabOrder.controls()) {
        out << " " << (control == &host.parking ? std::string("parking")
                                                : ui::controlTag(*control).toStdString() + ":" + nameOf(*control));
    }
    out << "\n";
    return out.str();
}

} // namespace dictionarytest
