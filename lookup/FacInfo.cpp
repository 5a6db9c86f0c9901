/*
 * Runs the modal window in which a facility and its agent are edited. The table boxes_ drives it:
 * each entry ties a box to a facility member, a key class and a spoken label, and filling, reading
 * back, filtering and tab order all loop over it. The constructor builds the controls and fills
 * them from the lookup context; events then pass through eventFilter to the key filter, ZIP code
 * lookup, help and speech. Save and Cancel both go through cmdSaveCancel_Click, where Save_Check
 * validates, compares with the stored facility and asks the user before anything is saved or lost.
 */
#include "lookup/FacInfo.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"
#include "lookup/TARVOfacility.h"

#include "equations/FOPOSTPROC.h"
#include "resources/StringTable.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/Beep.h"
#include "platform/ui/KeyFilterValidator.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace lookup {

namespace {

constexpr const char* FacilityFrameCaption = "Enter Facility Information";
constexpr const char* AgentFrameCaption = "Enter Agent Information";
constexpr const char* CityQuestion = "City currently is different than that from zip code lookup.   Use lookup city?";
constexpr const char* StateQuestion =
    "State currently is different than that from zip code lookup.   Use lookup state?";
constexpr const char* NotSavedMessage = "Facility was not saved";
constexpr int CancelQuestion = 311;
constexpr int SaveQuestion = 324;
constexpr std::int32_t EditHelpContext = 88;
// These two numbers index cmdSaveCancel and the button captions and form part of the buttons'
// object names, so the order of the captions in buildLayout must match them.
constexpr int SaveIndex = 1;
constexpr int CancelIndex = 0;

// Tells the two settings of the window apart: speech is used only in the Program variant, and the
// validation list opens in a different edition there.
bool inProgram()
{
    return lookupContext().variant == LookupVariant::Program;
}

// Used when the boxes are read back, so blanks at either end of an entry are neither stored nor
// counted as a change.
std::string trimmed(const QLineEdit& box)
{
    return shell::trimBlanks(box.text().toStdString());
}



// Text set by the program goes through the box's own KeyFilterValidator, so buildLayout must have
// installed one on the box before the first call.
void assign(QLineEdit& box, const std::string& text)
{
    platform::ui::KeyFilterValidator::of(box).assign(box, QString::fromStdString(text));
}

} // namespace

// The order of the table is also the tab order, which is why each ZIP code stands before its city
// and state. The edit and label pointers start out null and are set in buildLayout, so looking up
// a box by name gives nothing until then.
FacInfo::FacInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , boxes_{{
          {"fac_name", &clsFacility::Name, 50, KeyClass::Raise, true, true, nullptr, nullptr, {}},
          {"fed_id", &clsFacility::FedID, 12, KeyClass::IdentifierLeadingPlus, true, true, nullptr, nullptr, {}},
          {"st_id", &clsFacility::StateID, 15, KeyClass::IdentifierLeadingPlus, false, true, nullptr, nullptr, {}},
          {"fac_id", &clsFacility::LocalID, 16, KeyClass::Identifier, true, true, nullptr, nullptr, {}},
          {"fac_addr_1", &clsFacility::StreetAddress1, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"fac_addr_2", &clsFacility::StreetAddress2, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"fac_zip", &clsFacility::ZipCode, 11, KeyClass::Digits, true, true, nullptr, nullptr, {}},
          {"fac_city", &clsFacility::City, 20, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"fac_st", &clsFacility::State, 2, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"fac_cntct", &clsFacility::Contact, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"fac_phone", &clsFacility::ContactPhone, 10, KeyClass::Digits, true, true, nullptr, nullptr, {}},
          {"fac_exten", &clsFacility::ContactPhoneExt, 5, KeyClass::Raise, true, true, nullptr, nullptr, {}},
          {"agt_id", &clsFacility::AgentID, 9, KeyClass::Identifier, true, true, nullptr, nullptr, {}},
          {"agt_name", &clsFacility::AgentName, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_addr_1", &clsFacility::AgentAddress1, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_addr_2", &clsFacility::AgentAddress2, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_zip", &clsFacility::AgentZipCode, 11, KeyClass::Digits, true, true, nullptr, nullptr, {}},
          {"agt_city", &clsFacility::AgentCity, 20, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_st", &clsFacility::AgentState, 2, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_cntct", &clsFacility::AgentContact, 30, KeyClass::Raise, true, false, nullptr, nullptr, {}},
          {"agt_phone", &clsFacility::AgentContactPhone, 10, KeyClass::Digits, true, true, nullptr, nullptr, {}},
          {"agt_exten", &clsFacility::AgentContactPhoneExt, 5, KeyClass::Raise, true, true, nullptr, nullptr, {}},
      }}
    , facilityFrame_(new QGroupBox(QString::fromLatin1(FacilityFrameCaption), this))
    , agentFrame_(new QGroupBox(QString::fromLatin1(AgentFrameCaption), this))
{
    setObjectName(QStringLiteral("FacInfo"));
    setWindowTitle(QStringLiteral("Facility Information"));
    buildLayout();
    // Comes after buildLayout because eventFilter looks up the boxes by name and uses the results
    // without a null check, and before Form_Load, so that the window is already watched when it is
    // filled.
    shell::installKeyPreview(*this, *this);
    Form_Load();
}

FacInfo::~FacInfo() = default;

// The stages depend on each other: the edits come first, the labels take their parent from the
// edits, the spoken texts are made from the label captions, and the grids and the tab order need
// the finished controls. Every name used in the tables here must occur in boxes_, since the result
// of the lookup is used at once.
void FacInfo::buildLayout()
{
    facilityFrame_->setObjectName(QStringLiteral("Frame1"));
    agentFrame_->setObjectName(QStringLiteral("Frame2"));
    for (Box& box : boxes_) {
        // The prefix alone does not settle the frame: fed_id and st_id belong to the facility
        // although they do not begin with "fac". Whatever is left over, the agt_ boxes, goes to
        // the agent frame.
        const bool facility = std::string_view(box.name).starts_with("fac") || std::string_view(box.name) == "fed_id" ||
                              std::string_view(box.name) == "st_id";
        box.edit = new QLineEdit(facility ? facilityFrame_ : agentFrame_);
        box.edit->setObjectName(QString::fromLatin1(box.name));
        // Copied so that the lambda holds the key class itself and no reference to the loop's box.
        const KeyClass keys = box.keys;
        box.edit->setValidator(new platform::ui::KeyFilterValidator(*box.edit, box.maxLength, [keys](QChar typed, bool boxEmpty) {
            return keptCharacter(keys, typed, boxEmpty);
        }));
        // Qt sends textEdited for the user's changes, pasting included, but not for setText. Typed
        // keys are also marked in filterTypedKey.
        if (box.setsChangedMark) {
            connect(box.edit, &QLineEdit::textEdited, this, [this] { changed_ = true; });
        }
    }

    // The labels: those of the fields the check requires are bold; second lines and extensions
    // share the label above or beside them.
    struct LabelOf {
        const char* box;
        const char* caption;
        bool bold;
    };
    const LabelOf labels[] = {
        {"fac_name", "1A. Facility Name ", true},
        {"fed_id", "1B. Facility Medicare Provider Number", true},
        {"st_id", "Facility Medicaid Provider Number", false},
        {"fac_id", "Facility Unique ID (assigned by Ostrel)", true},
        {"fac_addr_1", "Facility Address", true},
        {"fac_zip", "Zip Code", true},
        {"fac_city", "City", true},
        {"fac_st", "State", true},
        {"fac_cntct", "Facility Contact Person Name", true},
        {"fac_phone", "Facility Contact Person Phone Number and Ext.", true},
        {"agt_id", "Agent Tax ID", false},
        {"agt_name", "Agent Name", false},
        {"agt_addr_1", "Agent Address", false},
        {"agt_zip", "Zip Code", false},
        {"agt_city", "City", false},
        {"agt_st", "State", false},
        {"agt_cntct", "Agent Contact Person Name", false},
        {"agt_phone", "Agent Contact Person Phone Number and Ext.", false},
    };
    for (const LabelOf& entry : labels) {
        Box& box = *boxOf(edit(entry.box));
        box.label = new QLabel(QString::fromLatin1(entry.caption), box.edit->parentWidget());
        box.label->setObjectName(QStringLiteral("lbl_%1").arg(QString::fromLatin1(entry.box)));
        box.label->setBuddy(box.edit);
        if (entry.bold) {
            QFont font = box.label->font();
            font.setBold(true);
            box.label->setFont(font);
        }
    }
    const std::pair<const char*, const char*> sharedLabels[] = {
        {"fac_addr_2", "fac_addr_1"},
        {"fac_exten", "fac_phone"},
        {"agt_addr_2", "agt_addr_1"},
        {"agt_exten", "agt_phone"}};
    // Has to run before the spoken labels are built, because those of the second address lines are
    // made from the caption of the label shared here.
    for (const auto& [box, labelled] : sharedLabels) {
        boxOf(edit(box))->label = boxOf(edit(labelled))->label;
    }

    // The spoken labels, built from the captions with "ID" and "Ostrel" as they are spelled out.
    const auto caption = [this](const char* name) {
        std::string text = boxOf(edit(name))->label->text().toStdString();
        return shell::replaceAll(shell::replaceAll(text, "ID", "I D"), "Ostrel", "O S T R E L");
    };
    // "Enter Facility Information" becomes " Facility Information". The text is spoken with the
    // first box of each frame, so the listener hears which frame has been entered.
    const auto frame = [](const char* frameCaption) { return shell::replaceAll(frameCaption, "Enter", ""); };
    const struct {
        const char* box;
        std::string spoken;
    } spoken[] = {
        {"fac_name", frame(FacilityFrameCaption) + ", " + caption("fac_name") + ", required, "},
        {"fed_id", caption("fed_id") + ", required "},
        {"st_id", caption("st_id") + " "},
        {"fac_id", caption("fac_id") + ", required "},
        {"fac_addr_1", caption("fac_addr_1") + " , required, "},
        {"fac_addr_2", caption("fac_addr_2") + " (extended)"},
        {"fac_zip", "facility " + caption("fac_zip") + " , required, "},
        {"fac_city", "facility " + caption("fac_city") + " , required, "},
        {"fac_st", "facility " + caption("fac_st") + " , required, "},
        {"fac_cntct", caption("fac_cntct") + " , required, "},
        {"fac_phone", "facility Contact Person Phone Number , required, "},
        {"fac_exten", "facility Contact Person Phone extension "},
        {"agt_id", frame(AgentFrameCaption) + ", " + caption("agt_id") + " "},
        {"agt_name", caption("agt_name")},
        {"agt_addr_1", caption("agt_addr_1")},
        {"agt_addr_2", caption("agt_addr_2") + " (extended)"},
        {"agt_zip", "agent " + caption("agt_zip")},
        {"agt_city", "agent " + caption("agt_city")},
        {"agt_st", "agent " + caption("agt_st")},
        {"agt_cntct", caption("agt_cntct")},
        {"agt_phone", "Agent Contact Person Phone Number "},
        {"agt_exten", "Agent Contact Person Phone extension "},
    };
    for (const auto& entry : spoken) {
        boxOf(edit(entry.box))->spokenLabel = entry.spoken;
    }

    // Each frame: a label beside its box; second lines under the first; extension beside the
    // phone number; ZIP code before city and state, so the lookup fills them.
    const auto layOut = [this](QGroupBox* frame, const char* prefix) {
        // The rows are counted as they are added. The facility has 4 + 6 = 10 rows, 0 to 9, so its
        // phone line is row 10 and the stretch row 11; the agent has 2 + 6 = 8, which puts its
        // phone line in row 8 and the stretch in row 9.
        auto* grid = new QGridLayout(frame);
        const std::string p = prefix;
        const bool facility = p == "fac";
        std::vector<std::string> rows;
        if (facility) {
            rows = {"fac_name", "fed_id", "st_id", "fac_id"};
        } else {
            rows = {"agt_id", "agt_name"};
        }
        for (const char* tail : {"_addr_1", "_addr_2", "_zip", "_city", "_st", "_cntct"}) {
            rows.push_back(p + tail);
        }
        int row = 0;
        for (const std::string& name : rows) {
            Box& box = *boxOf(edit(name.c_str()));
            // The second address line shares the label of the first; adding it again would take
            // the label out of the first line's row.
            if (!name.ends_with("_addr_2")) {
                grid->addWidget(box.label, row, 0);
            }
            grid->addWidget(box.edit, row, 1, Qt::AlignLeft);
            ++row;
        }
        auto* phoneAndExtension = new QHBoxLayout;
        Box& phone = *boxOf(edit((p + "_phone").c_str()));
        phoneAndExtension->addWidget(phone.edit);
        phoneAndExtension->addWidget(edit((p + "_exten").c_str()));
        phoneAndExtension->addStretch(1);
        grid->addWidget(phone.label, row, 0);
        grid->addLayout(phoneAndExtension, row, 1);
        grid->setColumnStretch(1, 1);
        // The empty row below the phone line takes up the spare height, so the rows of the shorter
        // agent frame stay together at the top.
        grid->setRowStretch(row + 1, 1);
    };
    layOut(facilityFrame_, "fac");
    layOut(agentFrame_, "agt");

    // Each box as wide as the capitals it may hold, with room for its frame and cursor; the long
    // name and address boxes scroll beyond 30, so that the window fits a 1280-pixel screen.
    constexpr int widestShown = 30;
    for (Box& box : boxes_) {
        // A 2-character state box is sized for 3 capitals, an 11-character ZIP code box for 11 and
        // the 50-character facility name for 30. This sets only the visible width; the validator
        // holds the real maximum length.
        const QString widest(std::clamp(box.maxLength, 3, widestShown), QLatin1Char('X'));
        box.edit->setFixedWidth(box.edit->fontMetrics().horizontalAdvance(widest) + 16);
    }

    const char* buttonCaptions[] = {"Cancel", "Save"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Save is created first and so stands to the left of Cancel, although its index is the higher
    // one.
    for (int index : {SaveIndex, CancelIndex}) {
        QPushButton* button = new QPushButton(QString::fromLatin1(buttonCaptions[index]), this);
        button->setObjectName(QStringLiteral("cmdSaveCancel(%1)").arg(index));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them.
        button->setAutoDefault(false);
        cmdSaveCancel[static_cast<std::size_t>(index)] = button;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdSaveCancel_Click(index); });
    }

    auto* frames = new QHBoxLayout;
    frames->addWidget(facilityFrame_, 1);
    frames->addWidget(agentFrame_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // The window keeps to the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The name and the Medicare number open their field help on the right button instead of a
    // context menu.
    for (const char* withHelp : {"fac_name", "fed_id"}) {
        edit(withHelp)->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // Each setTabOrder call links one pair, so the chain runs through the boxes in table order and
    // ends with Save and Cancel.
    QWidget* previous = nullptr;
    for (Box& box : boxes_) {
        if (previous != nullptr) {
            setTabOrder(previous, box.edit);
        }
        previous = box.edit;
    }
    setTabOrder(previous, cmdSaveCancel[SaveIndex]);
    setTabOrder(cmdSaveCancel[SaveIndex], cmdSaveCancel[CancelIndex]);
}

void FacInfo::Form_Load()
{
    // The size is settled first, so that the window is centred with the size it is shown in.
    adjustSize();
    shell::CenterForm(*this);
    try {
        fill_facility();
    } catch (const std::exception&) {
        // The boxes show what could be read.
    }
    Enable_Screen(true);
    // Cleared last, so that nothing done while filling counts as an edit by the user.
    changed_ = false;
}

// Finds the entry by the address of its edit. Labels, buttons and the window itself give null,
// which is how the event code tells a box from other controls.
FacInfo::Box* FacInfo::boxOf(const QObject* control)
{
    for (Box& box : boxes_) {
        if (box.edit == control) {
            return &box;
        }
    }
    return nullptr;
}

// Compares the text of the names and not their addresses, so a name put together at run time, as
// for the phone boxes in buildLayout, is found too.
QLineEdit* FacInfo::edit(const char* name) const
{
    for (const Box& box : boxes_) {
        if (std::string_view(box.name) == name) {
            return box.edit;
        }
    }
    return nullptr;
}

void FacInfo::fill_facility()
{
    LookupContext& context = lookupContext();
    // Without an id nothing is read, and the boxes show whatever facility the context already
    // holds.
    if (!context.CurrentFacilityID.empty()) {
        ReadFacility(context.CurrentFacilityID, context.CurrentFacility);
    }
    // Kept as the state the user began with. Save_Check reads the context's facility afresh, so
    // this copy is what lets SaveFacility know what the boxes were filled from.
    filledFrom_ = context.CurrentFacility;
    for (Box& box : boxes_) {
        assign(*box.edit, context.CurrentFacility.*(box.text));
    }
}

// Covers the text boxes only; a caller that wants to prevent saving must switch off the Save
// button as well.
void FacInfo::Enable_Screen(bool locoption)
{
    for (Box& box : boxes_) {
        box.edit->setEnabled(locoption);
    }
}

void FacInfo::EditFacilityInfo(const std::string& loctype)
{
    helpContextId_ = EditHelpContext;
    // The view-only session is tested before the kind, so it locks the window even for an
    // original. "M" leaves everything open but the unique id, and "I" locks like view-only. Any
    // other kind, such as the empty one for a missing row, keeps the boxes as Form_Load enabled
    // them.
    if (sessionFlag("ViewOnly")) {
        cmdSaveCancel[SaveIndex]->setEnabled(false);
        Enable_Screen(false);
    } else if (loctype == "O") {
        Enable_Screen(true);
    } else if (loctype == "M") {
        Enable_Screen(true);
        edit("fac_id")->setEnabled(false);
    } else if (loctype == "I") {
        Enable_Screen(false);
        cmdSaveCancel[SaveIndex]->setEnabled(false);
    }
    // Blocks until the window is closed, so the locks above have to be set first.
    exec();
}

// Starts from a new object, so apart from ID, which is fixed here, only members that have a box in
// the table receive a value.
clsFacility FacInfo::facilityFromBoxes() const
{
    clsFacility facility;
    facility.ID = "1";
    for (const Box& box : boxes_) {
        facility.*(box.text) = trimmed(*box.edit);
    }
    return facility;
}

void FacInfo::showValidationMessages(const std::vector<std::string>& messages)
{
    // The general warnings window is adapted for this use: its list is emptied and refilled with
    // the given messages, one button is renamed and another hidden before it is shown.
    auto warnings = std::make_unique<equations::FOPOSTPROC>(
        inProgram() ? equations::FOPOSTPROC::Edition::DataEntry : equations::FOPOSTPROC::Edition::Lookup, this);
    warnings->list1().clear();
    for (const std::string& message : messages) {
        warnings->list1().addItem(QString::fromStdString(message));
    }
    warnings->setWindowTitle(QStringLiteral("Facility Validation Errors and Warnings"));
    warnings->MhCommand1().setText(QStringLiteral("Return to Facility Info"));
    warnings->MhCommand3().setVisible(false);
    equations::Show_Warnings_Window(warnings);
}

// notCancel is true when the call comes from Cancel and false when it comes from Save. For Save,
// true lets the caller close the window, while an empty result or false keeps it open. For Cancel,
// the closing is done in here, once nothing differs or the user agrees to lose the changes.
std::optional<bool> FacInfo::Save_Check(const std::string& loccurrentfacility, bool notCancel)
{
    std::optional<bool> result;
    try {
        const clsFacility facility = facilityFromBoxes();
        if (loccurrentfacility.empty()) {
            return true;
        }
        std::vector<std::string> messages;
        if (!facility.Validate(messages)) {
            showValidationMessages(messages);
            // A failed validation ends a Save here with the empty result, so nothing is written; a
            // Cancel goes on to the comparison and its question.
            if (!notCancel) {
                return result;
            }
            result = false;
        }

        LookupContext& context = lookupContext();
        // Read again at this point, so the entries are compared with the facility as it is stored
        // now and not as it was when the window opened.
        ReadFacility(context.CurrentFacilityID, context.CurrentFacility);
        bool agentDiffers = false;
        // Facility and agent are judged separately, and both answers are passed to SaveFacility; a
        // change in either one is enough to bring up the question.
        const bool facilityDiffers = facility.IsDifferent(context.CurrentFacility, agentDiffers);
        result = true;
        if (!facilityDiffers && !agentDiffers) {
            if (notCancel) {
                closeWindow();
            }
            return result;
        }
        const std::string title = "Warning";
        const int question = shell::vbYesNo + shell::vbQuestion;
        if (notCancel) {
            if (askYesNo(resources::loadStringOr(CancelQuestion, "Cancel (and lose changes)?"), question, title) ==
                shell::vbYes) {
                closeWindow();
            }
            return result;
        }
        // The save runs only after Yes. With No, the second half of the condition is skipped and
        // result stays true, so the window closes without storing the changes.
        if (askYesNo(resources::loadStringOr(SaveQuestion, "Save changes to the facility currently displayed?"),
                     question, title) == shell::vbYes &&
            !SaveFacility(facility, facilityDiffers, agentDiffers, filledFrom_)) {
            showMessage(NotSavedMessage);
            // The window keeps the edits; a save the user tries again goes over the row as it
            // now stands, which the failed save has taken into the context.
            filledFrom_ = context.CurrentFacility;
            result = false;
        }
    } catch (const std::exception& failure) {
        showMessage(failure.what());
    }
    return result;
}

void FacInfo::cmdSaveCancel_Click(int index)
{
    const std::string key = lookupContext().CurrentFacilityID;
    if (index == SaveIndex) {
        // A view-only session and an inactivation never save, whoever asks.
        if (!cmdSaveCancel[SaveIndex]->isEnabled()) {
            return;
        }
        // An empty result counts as false here: after failed validation the window stays open with
        // the entries in place.
        if (Save_Check(key, false).value_or(false)) {
            closeWindow();
        }
    } else if (index == CancelIndex) {
        // Untouched boxes let Cancel close at once, without validation or a question. Save does
        // not look at changed_ and relies on the comparison in Save_Check.
        if (changed_) {
            Save_Check(key, true);
        } else {
            closeWindow();
        }
    }
}

// Calls done directly because reject is overridden to act as Cancel and would lead back to the
// question. A saved window also ends as Rejected, so the result of exec does not tell whether
// anything was saved.
void FacInfo::closeWindow()
{
    QDialog::done(QDialog::Rejected);
}

// Escape and a request to close the window reach a QDialog through reject, so they get the same
// check for unsaved changes as the Cancel button.
void FacInfo::reject()
{
    cmdSaveCancel_Click(CancelIndex);
}

// Returns true when the key has been dealt with and must not reach the box, and false when the box
// should handle it itself.
bool FacInfo::filterTypedKey(Box& box, const QKeyEvent& key)
{
    const QList<uint> typed = key.text().toUcs4();
    // Keys that yield no text or more than one character are left to the box, as are Ctrl and Alt
    // combinations, so that shortcuts such as copy and paste keep working.
    if (typed.size() != 1 || key.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    const uint c = typed.front();
    const bool backspace = c == 8;
    // Keys that are no characters (Tab, Enter, Escape, Delete) are not the filters' business.
    if (!backspace && (c < u' ' || c == 0x7f)) {
        return false;
    }
    // Marked before the filter decides, so even a dropped character counts as a change. Cancel
    // then runs the comparison, which closes the window without a question if nothing really
    // differs.
    if (box.setsChangedMark) {
        changed_ = true;
    }
    // Backspace changes the text and therefore sets the mark, but the deleting is left to the box.
    if (backspace) {
        return false;
    }
    // A QChar holds one 16-bit unit, so a character beyond 0xFFFF is judged as the replacement
    // character 0xFFFD.
    const QChar character(static_cast<char16_t>(c < 0x10000 ? c : 0xFFFD));
    const std::optional<QChar> held = keptCharacter(box.keys, character, box.edit->text().isEmpty());
    if (!held) {
        platform::ui::beep();
        return true;
    }
    // A typed "a" in a raising box is held as "A": the capital is inserted here and the original
    // key swallowed, or both letters would appear. A character that is kept unchanged takes the
    // normal way through the box.
    if (*held != character) {
        box.edit->insert(QString(*held));
        return true;
    }
    return false;
}

// Works on the release of a key because the box then already contains the typed digit. The
// question mark is recognised by its key, since the digits filter keeps it out of the text.
void FacInfo::zipKeyReleased(const ZipBoxes& boxes, const QKeyEvent& key)
{
    // Shift with the "/" key, or "?" wherever the layout puts it: the code cannot be determined.
    const bool question = key.key() == Qt::Key_Question || key.text() == QStringLiteral("?") ||
                          (key.key() == Qt::Key_Slash && key.modifiers() == Qt::ShiftModifier);
    if (question) {
        assign(*boxes.zip, lookupContext().gl_UTDChar);
    }
    // The fifth character is the first to start a lookup: "1234" has size 4 and does not, "12345"
    // does. Further releases in a box that long look up again.
    if (sessionFlag("ZipCodeLookupOn") && boxes.zip->text().size() > 4) {
        lookUpZipCode(boxes);
    }
}

void FacInfo::lookUpZipCode(const ZipBoxes& boxes)
{
    std::string city;
    std::string state;
    std::string county;
    if (!shell::lookup_zip_code(lookupContext().gdbdiction, boxes.zip->text().toStdString(), city, state, county)) {
        return;
    }
    const std::string title = "Warning";
    const int question = shell::vbYesNo + shell::vbQuestion;
    const std::string shownCity = boxes.city->text().toStdString();
    // An empty city, or one that differs only in case, is replaced without asking: "DENVER"
    // against a found "Denver" raises no question. The answer for the city does not affect the
    // state, which is decided separately below.
    if (shownCity.empty() || shell::toUpperAscii(shownCity) == shell::toUpperAscii(city) ||
        askYesNo(CityQuestion, question, title) == shell::vbYes) {
        assign(*boxes.city, shell::toUpperAscii(city));
    }
    const std::string shownState = boxes.state->text().toStdString();
    // The same rule as for the city, put the other way round: only a different state that the user
    // wants to keep leaves early.
    if (!shownState.empty() && shell::toUpperAscii(shownState) != shell::toUpperAscii(state) &&
        askYesNo(StateQuestion, question, title) != shell::vbYes) {
        return;
    }
    assign(*boxes.state, shell::toUpperAscii(state));
}

void FacInfo::showFieldHelp(const char* item, QLineEdit* box)
{
    try {
        const LookupContext& context = lookupContext();
        const shell::FieldHelpContext help{context.gdbdiction, context.ccpdictpath, context.module_id};
        std::string unused;
        shell::show_field_help(help, item, 0, unused, "");
    } catch (const std::exception&) {
        // No help is no failure of the window.
    }
    // Done after a failure too, so the user is back in the box the help belongs to, even when the
    // click was on its label.
    activateWindow();
    box->setFocus();
}

void FacInfo::speakFocusPrompt(QObject* control)
{
    if (!inProgram()) {
        return;
    }
    // A box is announced with its spoken label and its content, the content spaced out where the
    // entry is marked as spelled. Save and Cancel are spoken by caption without the "&", and other
    // controls stay silent.
    if (const Box* box = boxOf(control)) {
        const std::string value = box->edit->text().toStdString();
        shell::Speak_Entry_Item(18, box->spelled ? shell::SpeakSpaced(value) : value, box->spokenLabel);
        return;
    }
    for (const QPushButton* button : cmdSaveCancel) {
        if (button == control) {
            shell::SpeakItem(button->text().remove(QLatin1Char('&')).toStdString());
        }
    }
}

// Sees the events of the watched controls before they do. Returning true ends the event here;
// whatever is not dealt with goes on to QDialog.
bool FacInfo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        speakFocusPrompt(watched);
        break;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // F1 is split between press and release by opposite conditions, so just one of them acts:
        // without speech the help topic opens on the press, and in the Program variant with speech
        // on, the help message comes on the release.
        if (key.key() == Qt::Key_F1 && !(inProgram() && shell::shellState().SpeechEnabled != 0)) {
            showHelpTopic(*this, helpContextId_);
            return true;
        }
        if (Box* box = boxOf(watched)) {
            return filterTypedKey(*box, key);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_F1 && inProgram() && shell::shellState().SpeechEnabled != 0) {
            shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
            return true;
        }
        // Each ZIP code box is passed on with the city and state of its own frame, so a lookup for
        // the agent cannot fill the facility's boxes.
        if (watched == edit("fac_zip")) {
            zipKeyReleased({edit("fac_zip"), edit("fac_city"), edit("fac_st")}, key);
        } else if (watched == edit("agt_zip")) {
            zipKeyReleased({edit("agt_zip"), edit("agt_city"), edit("agt_st")}, key);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        if (static_cast<const QMouseEvent&>(*event).button() != Qt::RightButton) {
            break;
        }
        const Box& name = *boxOf(edit("fac_name"));
        const Box& medicare = *boxOf(edit("fed_id"));
        // The label counts as well as the box. Returning true keeps the right click from the
        // control, and buildLayout has already turned off the context menu of these two boxes.
        if (watched == name.edit || watched == name.label) {
            showFieldHelp("KESH1A", name.edit);
            return true;
        }
        if (watched == medicare.edit || watched == medicare.label) {
            showFieldHelp("KESH1B", medicare.edit);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the window without a kind of assessment, so the boxes stay as Form_Load enabled them. The
// facility shown is the one in the lookup context, which must be set before the call.
void MaintainFacilityWindow()
{
    FacInfo window;
    window.exec();
}

void EditFacilityWindow(const std::string& loctype)
{
    // The constructor already reads the facility and fills the boxes, so the context must name it
    // by now; loctype only decides what is locked afterwards.
    FacInfo window;
    window.EditFacilityInfo(loctype);
}

} // namespace lookup
