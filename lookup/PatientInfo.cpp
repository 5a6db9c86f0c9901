/*
 * Runs the patient dialog in one of three modes: maintaining the list, adding a patient, or
 * editing the patient of the current assessment. A search fills the grid, takePatient reads the
 * chosen row into the context and the boxes, patientFromBoxes turns the boxes back into a record,
 * and Save_Check validates, compares, asks and stores it. The context's CurrentPatientId says
 * whose data is shown, and dataChanged_ says whether the user touched it. Steps that replace the
 * grid or the boxes settle pending edits first and clear that mark afterwards.
 */
#include "lookup/PatientInfo.h"

#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"
#include "lookup/PatientSearchGrid.h"
#include "lookup/StoreAccess.h"
#include "lookup/TARVOfacility.h"

#include "equations/FOPOSTPROC.h"
#include "resources/StringTable.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/Beep.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeyFilterValidator.h"
#include "platform/ui/MaskedEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

namespace lookup {

namespace {

namespace ui = platform::ui;

// The captions here are shown as labels and also spoken by speakFocusPrompt, so a new wording
// changes both. For the kesh2 box "Enter" is taken out of this text before it is spoken.
constexpr const char* EnterPatientInformation = "Enter patient information";
constexpr const char* PatientNameCaption = "Patient Name";
constexpr const char* BirthDateCaption = "6. Birth Date";
constexpr const char* SsnCaption = "7. SSN";
constexpr const char* GenderCaption = "8. Gender";
constexpr const char* RaceCaption = "9.  Race/ Ethnicity";
constexpr const char* MaritalCaption = "10. Marital Status";
constexpr const char* HiddenCaption = "Hidden";
constexpr const char* ChangesText =
    "Make changes to the patient information below.  Any changes you make will be made ONLY to the patient "
    "database and to this Assessment.  If you have other assessments that require the patient information to be "
    "updated to reflect the changes you made here, you should reopen those assessments.";
constexpr const char* AddText =
    "Add a new patient below.  You can only modify the patient you create here if you have systems administrator "
    "privileges and use the Maintain Patient Database menu option or if you make changes to the patient "
    "information during data entry.";
constexpr const char* CannotHide = "The Patient cannot be hidden unless 'View Hidden Patients Also' is checked.";
constexpr const char* NewDuplicate = "The Patient already exists and cannot be added.";
constexpr const char* StoredDuplicate = "The modified Patient already exists, so the changes cannot be made.";
constexpr const char* NothingToSave = "There is nothing to save for an archived Patient.";
constexpr const char* NoneSelected = "No Patient record has been selected.";
constexpr const char* ArchivedNotDeleted = "An archived Patient cannot be deleted.";
constexpr const char* ToggleQuestion = "Change the archived mark of the currently displayed Patient?";
constexpr const char* NoPatientsShown = "No patients are currently displayed";
constexpr const char* ScrollToOption = "Scroll up or down to select patient search option.";
constexpr const char* ScrollToPatient = " Scroll up or down to select a patient.";
// Numbers of texts in the string table. Each is loaded through loadStringOr together with an
// English text to fall back on.
constexpr int CancelQuestion = 311;
constexpr int SaveNewQuestion = 326;
constexpr int SaveChangesQuestion = 327;
constexpr int ValidationTitle = 883;
constexpr int ValidationReturn = 884;
// Topics for F1, put into helpContextId_ by setUpAdding and setUpEditing. Maintenance sets none
// and keeps the value the member starts with.
constexpr std::int32_t AddHelpContext = 158;
constexpr std::int32_t EditHelpContext = 89;

// The position is stored as the item's data and passed to FillPatientSearchGrid as the kind of
// search, so the order is part of the search and not just of the display.
const char* const SearchOptions[] = {"Last Name", "SSN", "Medicare Number", "Medicaid Number", "Facility Patient ID"};
// The first option is stored as "1" and the second as "2".
const char* const GenderOptions[] = {"1. Male", "2. Female"};
// The position of a box here is the position of its mark in the race text, which does not follow
// the letters: "100000" is F. White and "010000" is A. American Indian/Alaskan Native. Sorting
// this list would change the meaning of stored records.
const char* const RaceBoxes[] = {"F. White",
                                 "A. American Indian/Alaskan Native",
                                 "B. Asian",
                                 "C. Black or African American",
                                 "D. Hispanic or Latino",
                                 "E. Native Hawaiian or other Pacific Islander"};
// Entry n is stored as "0" and its number, so "2 - Married" is "02"; the first entry is stored as
// two blanks.
const char* const MaritalOptions[] = {"<No answer>",  "1 - Never Married", "2 - Married",
                                      "3 - Widowed",  "4 - Separated",     "5 - Divorced"};
// The position is the index that cmdButton_Click receives and compares with NewButton,
// CancelButton, DeleteButton and SaveButton, so this order and those values must agree.
const char* const ButtonCaptions[] = {"New", "Cancel", "Delete", "Save"};

// Heading and width of one grid column; the width is counted in average characters, not pixels.
struct GridColumn {
    const char* header;
    double width;
};
// The array counts from 0 but the grid's columns from 1: "SSN" at index 3 is column 4, which is
// the value of SsnColumn.
constexpr GridColumn GridColumnsShown[PatientGridColumns] = {
    {"Last Name", 16.37}, {"First Name", 12.87}, {"MI", 3.37},           {"SSN", 9.37},        {"Unit", 7.12},
    {"", 5.5},            {"Medicare ID", 11.25}, {"Medicaid ID", 11.87}, {"Patient ID", 16.25}};

constexpr int SsnColumn = 4;

bool inProgram()
{
    return lookupContext().variant == LookupVariant::Program;
}

// Asked anew at each use, so speech switched on or off while the window is open takes effect at
// the next prompt. The variant is tested first, and in the library the shell's speech setting is
// not read.
bool speechOn()
{
    return inProgram() && shell::shellState().SpeechEnabled != 0;
}

// Looks for "S;" in the session's UserTag. Without a session the text is empty and the answer is
// no, so deleting and changing the archived mark are refused.
bool isSystemsAdministrator()
{
    return sessionText("UserTag").find("S;") != std::string::npos;
}


std::string textOf(const QLineEdit& box)
{
    return box.text().toStdString();
}

// Goes through the validator that buildLayout's lineEdit helper attaches, so the box must be one
// made by that helper.
void assign(QLineEdit& box, const std::string& text)
{
    ui::KeyFilterValidator::of(box).assign(box, QString::fromStdString(text));
}

// Checks or clears the options of an exclusive group without the group forcing one on.
void setOption(QButtonGroup& group, QAbstractButton* checked)
{
    // An exclusive QButtonGroup does not let its checked button be cleared, so without this a null
    // argument would leave the old option on. setChecked emits no clicked signal, and filling the
    // options from a record therefore does not count as a change by the user.
    group.setExclusive(false);
    for (QAbstractButton* option : group.buttons()) {
        option->setChecked(option == checked);
    }
    group.setExclusive(true);
}

std::string spelled(const std::string& value)
{
    return shell::SpeakSpaced(value);
}

} // namespace

// The table drives the plain text boxes: Fill_Patient goes through the read members,
// patientFromBoxes through the write members, and buildLayout makes the boxes from name, length
// and key class. Reader and writer share one name, and the type of the table's member picks the
// overload. A null last entry means the box has no field help. A new row also needs its caption at
// the same place in buildLayout and its place in the grid and the tab order.
PatientInfo::PatientInfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , textBoxes_{{
          {"kesh2", &clsPatient::MedicareID, &clsPatient::MedicareID, 12, KeyClass::Identifier, "KESH2"},
          {"kesh3", &clsPatient::MedicaidID, &clsPatient::MedicaidID, 14, KeyClass::IdentifierLeadingPlus, "KESH3"},
          {"kesh4", &clsPatient::firstname, &clsPatient::firstname, 12, KeyClass::RaiseNoQuoteOrComma, "KESH4"},
          {"keshMI", &clsPatient::MiddleInitial, &clsPatient::MiddleInitial, 1, KeyClass::Raise, "KESHMIDINIT"},
          {"kesh5a", &clsPatient::lastname, &clsPatient::lastname, 18, KeyClass::RaiseNoQuoteOrComma, "KESH5A"},
          {"keshSuffix", &clsPatient::Suffix, &clsPatient::Suffix, 3, KeyClass::Raise, "KESHSUFFIX"},
          {"kesh5b", &clsPatient::FacilityID, &clsPatient::FacilityID, 10, KeyClass::Raise, "KESH5B"},
          {"txtKESH11", &clsPatient::PreviousZIP, &clsPatient::PreviousZIP, 5, KeyClass::Plain, nullptr},
          {"Unit", &clsPatient::Unit, &clsPatient::Unit, 6, KeyClass::Raise, nullptr},
          {"FACDOCCD", &clsPatient::FAC_DOCC, &clsPatient::FAC_DOCC, 8, KeyClass::Identifier, nullptr},
      }}
{
    setObjectName(QStringLiteral("PatientInfo"));
    setWindowTitle(QStringLiteral("Patient Information"));
    // connectChangedMarks and the event filters below work on controls that exist, so the layout
    // has to be built first.
    buildLayout();
    connectChangedMarks();
    // Keys and focus are seen by the window first, as its key preview.
    installEventFilter(this);
    // Labels are among the children found, which is how a right click on a caption reaches
    // showFieldHelpFor. A control created after this loop would get no prompts, help or key
    // handling from eventFilter.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
    cmbSearch_->setCurrentIndex(0);
    adjustSize();
    shell::CenterForm(*this);
}

PatientInfo::~PatientInfo() = default;

// Makes the controls and arranges them, top to bottom: search frame, the two notes, data boxes,
// buttons; the tab order comes last because it needs them all. The controls belong to the dialog
// through Qt's parent links, so the raw pointers kept in members are not deleted here. The
// context's gl_UTDChar must be stored before the window is made, since the birth date box takes it
// from there.
void PatientInfo::buildLayout()
{
    const auto typedRule = [](KeyClass keys) {
        // The key class is captured by value because the validator goes on using the rule after
        // buildLayout has returned.
        return [keys](QChar typed, bool boxEmpty) { return keptCharacter(keys, typed, boxEmpty); };
    };
    const auto lineEdit = [this, &typedRule](QWidget* parent, const char* name, int maxLength, KeyClass keys) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setValidator(new ui::KeyFilterValidator(*box, maxLength, typedRule(keys)));
        // Room for the full length in wide letters, but for three at least: the one-character
        // keshMI box is as wide as the three-character keshSuffix box.
        const QString widest(std::max(maxLength, 3), QLatin1Char('W'));
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(widest) + 16);
        return box;
    };
    const auto label = [](QWidget* parent, const char* name, const char* caption) {
        auto* shown = new QLabel(QString::fromLatin1(caption), parent);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };

    // The search frame.
    CaseSel_ = new QGroupBox(QStringLiteral("Select a Patient"), this);
    CaseSel_->setObjectName(QStringLiteral("CaseSel"));
    auto* searchFor = new QGroupBox(QStringLiteral("Search for..."), CaseSel_);
    cmbSearch_ = new QComboBox(searchFor);
    cmbSearch_->setObjectName(QStringLiteral("cmbSearch"));
    for (int kind = 0; kind < 5; ++kind) {
        // The item carries its index as data; fillGridFromSearch reads this data and not the text.
        cmbSearch_->addItem(QString::fromLatin1(SearchOptions[kind]), kind);
    }
    txtSearch_ = lineEdit(searchFor, "txtSearch", 12, KeyClass::Raise);
    cmdSearch_[0] = new QPushButton(QStringLiteral("Search"), searchFor);
    auto* searchRow = new QHBoxLayout(searchFor);
    searchRow->addWidget(cmbSearch_);
    searchRow->addWidget(label(searchFor, "lblEquals", "="));
    searchRow->addWidget(txtSearch_);
    searchRow->addWidget(cmdSearch_[0]);
    auto* filterFor = new QGroupBox(QStringLiteral("Filter for..."), CaseSel_);
    txtUnit_ = lineEdit(filterFor, "txtUnit", 6, KeyClass::Plain);
    cmdSearch_[1] = new QPushButton(QStringLiteral("Filter"), filterFor);
    auto* filterRow = new QHBoxLayout(filterFor);
    filterRow->addWidget(label(filterFor, "lblUnit", "Unit ="));
    filterRow->addWidget(txtUnit_);
    filterRow->addWidget(cmdSearch_[1]);
    // Both buttons end in the same handler, which ignores the index: a press on either applies the
    // search text and the unit filter together.
    for (int index = 0; index < 2; ++index) {
        cmdSearch_[static_cast<std::size_t>(index)]->setObjectName(QStringLiteral("cmdSearch(%1)").arg(index));
        connect(cmdSearch_[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
                [this, index] { cmdSearch_Click(index); });
    }
    cmdSearch100_ = new QPushButton(QStringLiteral("Browse Next 1000"), CaseSel_);
    cmdSearch100_->setObjectName(QStringLiteral("cmdSearch100"));
    connect(cmdSearch100_, &QPushButton::clicked, this, [this] { cmdSearch100_Click(); });
    chkArc_ = new QCheckBox(QStringLiteral("View Archived Patients Also"), CaseSel_);
    chkArc_->setObjectName(QStringLiteral("chkArc"));
    chkDel_ = new QCheckBox(QStringLiteral("View Hidden Patients Also"), CaseSel_);
    chkDel_->setObjectName(QStringLiteral("chkDel"));
    for (QCheckBox* viewSwitch : {chkArc_, chkDel_}) {
        // clicked comes from the user and not from setChecked, so viewSwitch_Click can put a tick
        // back without calling itself again.
        connect(viewSwitch, &QCheckBox::clicked, this, [this, viewSwitch] { viewSwitch_Click(*viewSwitch); });
    }

    Grid1_ = new ui::Grid(CaseSel_);
    Grid1_->setObjectName(QStringLiteral("Grid1"));
    Grid1_->setColumnCount(PatientGridColumns);
    Grid1_->setLocked(true);
    int gridWidth = 0;
    for (int column = 1; column <= PatientGridColumns; ++column) {
        const GridColumn& shown = GridColumnsShown[column - 1];
        Grid1_->setText(0, column, QString::fromLatin1(shown.header));
        Grid1_->setColumnWidthInCharacters(column, shown.width);
        if (column == SsnColumn) {
            // The number with its dashes is wider than its share of average characters.
            // (one character more for the style's text margins).
            const double needed = Grid1_->fontMetrics().horizontalAdvance(QStringLiteral("999-99-9999")) /
                                      Grid1_->averageCharacterWidth() +
                                  1.0;
            // Takes the larger of the two widths. For example, if the sample is 77 pixels wide and
            // the average character 7, needed is 77 / 7 + 1 = 12, which replaces the 9.37 of the
            // table.
            Grid1_->setColumnWidthInCharacters(column, std::max(shown.width, needed));
        }
        // The id column is hidden below, so its width must not be added to the space the grid asks
        // for.
        if (column != PatientIdColumn) {
            gridWidth += Grid1_->columnWidth(column);
        }
    }
    Grid1_->setColumnHidden(PatientIdColumn, true);
    // The scroll bar and both frame edges are added so that the shown columns still fit when the
    // list is long enough to scroll.
    Grid1_->setMinimumWidth(gridWidth + Grid1_->verticalScrollBar()->sizeHint().width() + 2 * Grid1_->frameWidth());
    // High enough for the heading and eight rows; longer lists scroll.
    Grid1_->setFixedHeight(Grid1_->horizontalHeader()->sizeHint().height() + 8 * Grid1_->verticalHeader()->defaultSectionSize() +
                           2 * Grid1_->frameWidth());
    connect(Grid1_, &ui::Grid::cellClick, this, [this](int row, int column) { Grid1_Click(row, column); });
    connect(Grid1_, &ui::Grid::keyReleased, this,
            [this](int key, Qt::KeyboardModifiers modifiers) { gridKeyReleased(key, modifiers); });
    // The selection is spoken on release, when the click has already chosen the row.
    connect(Grid1_, &ui::Grid::mouseReleased, this, [this] {
        if (speechOn()) {
            shell::SpeakItem(Selected_Patient_Text(false));
        }
    });

    auto* caseSelLayout = new QGridLayout(CaseSel_);
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(searchFor);
    searchLine->addWidget(filterFor);
    searchLine->addWidget(cmdSearch100_, 0, Qt::AlignBottom);
    searchLine->addStretch(1);
    auto* switches = new QHBoxLayout;
    switches->addWidget(chkArc_);
    switches->addWidget(chkDel_);
    switches->addStretch(1);
    caseSelLayout->addLayout(searchLine, 0, 0);
    caseSelLayout->addLayout(switches, 1, 0);
    caseSelLayout->addWidget(Grid1_, 2, 0);

    // The frames that say what the window is for.
    const auto noteFrame = [this](const char* name, const char* caption, const char* text) {
        auto* frame = new QGroupBox(QString::fromLatin1(caption), this);
        frame->setObjectName(QString::fromLatin1(name));
        auto* note = new QLabel(QString::fromLatin1(text), frame);
        note->setObjectName(QStringLiteral("%1Text").arg(QString::fromLatin1(name)));
        note->setWordWrap(true);
        (new QVBoxLayout(frame))->addWidget(note);
        // Both notes start hidden. setUpAdding shows the one, setUpEditing the other, and
        // maintenance neither.
        frame->setVisible(false);
        return frame;
    };
    changesFrame_ = noteFrame("fraChanges", "Patient Data Changes", ChangesText);
    addFrame_ = noteFrame("fraAdd", "Add New Patient ", AddText);

    // The data boxes.
    auto* data = new QWidget(this);
    data->setObjectName(QStringLiteral("PatientData"));
    // These stand in the order of the textBoxes_ table, because captions[n] becomes the label of
    // textBoxes_[n]; a row moved in one list must be moved in the other.
    const char* const captions[] = {"2. Medicare number (or comparable railroad insurance number)",
                                    "3. Medicaid No. ['+' if pending]",
                                    "(4. First)",
                                    "(M. I.)",
                                    "(5A. Last Name)",
                                    "(Suffix)",
                                    "5B. Patient Identification Number",
                                    "11. Zip Code of Patient's Pre-Hospital Residence",
                                    "Unit",
                                    "Document ID Code (Facility Use)"};
    for (std::size_t n = 0; n < textBoxes_.size(); ++n) {
        TextBox& box = textBoxes_[n];
        // From here on textBox and textBoxOf can find this box; before the loop has run the table
        // holds no usable controls.
        box.edit = lineEdit(data, box.name, box.maxLength, box.keys);
        box.label = label(data, (std::string("lbl_") + box.name).c_str(), captions[n]);
        box.label->setBuddy(box.edit);
        if (box.helpKey != nullptr) {
            // A right click on such a box opens its field help in eventFilter, so the usual
            // editing menu is switched off. Boxes without a help item keep that menu.
            box.edit->setContextMenuPolicy(Qt::NoContextMenu);
        }
    }
    enterLabel_ = label(data, "lblEnter", EnterPatientInformation);
    QFont bold = enterLabel_->font();
    bold.setBold(true);
    enterLabel_->setFont(bold);
    nameLabel_ = label(data, "lblName", PatientNameCaption);
    dobLabel_ = label(data, "lbl_kesh6", BirthDateCaption);
    ssnLabel_ = label(data, "lbl_kesh7", SsnCaption);
    genderLabel_ = label(data, "lbl_kesh8", GenderCaption);
    raceLabel_ = label(data, "lbl_kesh9", RaceCaption);
    maritalLabel_ = label(data, "lbl_OptKESH10", MaritalCaption);

    kesh6_ = new ui::MaskedEdit(data);
    kesh6_->setObjectName(QStringLiteral("kesh6"));
    kesh6_->setMask(QStringLiteral("99/99/9999"));
    // The date's digit places also take a blank and the unable-to-determine character, while the
    // number box below takes digits alone.
    kesh6_->setAcceptedCharacters(9, QStringLiteral("0123456789 ") + QString::fromStdString(lookupContext().gl_UTDChar));
    kesh7_ = new ui::MaskedEdit(data);
    kesh7_->setObjectName(QStringLiteral("kesh7"));
    kesh7_->setMask(QStringLiteral("999-99-9999"));
    kesh7_->setAcceptedCharacters(9, QStringLiteral("0123456789"));
    for (ui::MaskedEdit* mask : {kesh6_, kesh7_}) {
        // One sample serves both masks: it has eleven characters, as many as the longer mask
        // 999-99-9999.
        mask->setFixedWidth(mask->fontMetrics().horizontalAdvance(QStringLiteral("99/99/99990")) + 16);
        mask->setContextMenuPolicy(Qt::NoContextMenu);
    }
    dobLabel_->setBuddy(kesh6_);
    ssnLabel_->setBuddy(kesh7_);

    genderGroup_ = new QButtonGroup(this);
    for (std::size_t n = 0; n < kesh8_.size(); ++n) {
        kesh8_[n] = new QRadioButton(QString::fromLatin1(GenderOptions[n]), data);
        // The object names count from 1 although the array counts from 0: kesh8_[0] is named
        // kesh8(1), in line with its stored value "1".
        kesh8_[n]->setObjectName(QStringLiteral("kesh8(%1)").arg(n + 1));
        genderGroup_->addButton(kesh8_[n]);
    }
    // The race boxes are in no button group, since more than one of them may be checked for the
    // same patient.
    for (std::size_t n = 0; n < kesh9_.size(); ++n) {
        kesh9_[n] = new QCheckBox(QString::fromLatin1(RaceBoxes[n]), data);
        kesh9_[n]->setObjectName(QStringLiteral("kesh9(%1)").arg(n));
    }
    maritalGroup_ = new QButtonGroup(this);
    for (std::size_t n = 0; n < OptKESH10_.size(); ++n) {
        OptKESH10_[n] = new QRadioButton(QString::fromLatin1(MaritalOptions[n]), data);
        OptKESH10_[n]->setObjectName(QStringLiteral("OptKESH10(%1)").arg(n));
        maritalGroup_->addButton(OptKESH10_[n]);
    }
    chkPatDel_ = new QCheckBox(QString::fromLatin1(HiddenCaption), data);
    chkPatDel_->setObjectName(QStringLiteral("chkPatDel"));
    connect(chkPatDel_, &QCheckBox::clicked, this, [this] { hiddenBox_Click(); });
    // An option or race box speaks its state again when it is clicked or toggled by its key.
    std::vector<QAbstractButton*> spokenOnClick(kesh8_.begin(), kesh8_.end());
    spokenOnClick.insert(spokenOnClick.end(), kesh9_.begin(), kesh9_.end());
    spokenOnClick.insert(spokenOnClick.end(), OptKESH10_.begin(), OptKESH10_.end());
    for (QAbstractButton* option : spokenOnClick) {
        connect(option, &QAbstractButton::clicked, this, [this, option] { speakFocusPrompt(option); });
    }

    const auto box = [this](const char* name) { return textBox(name); };
    const auto captionOf = [this](const char* name) { return textBoxOf(textBox(name))->label; };
    auto* grid = new QGridLayout(data);
    // The row number moves on with the last item placed in a line, so items must be added in
    // reading order; an increment put on an earlier item would push the rest one line down.
    int row = 0;
    grid->addWidget(enterLabel_, row++, 0, 1, 4);
    grid->addWidget(captionOf("kesh2"), row, 0);
    grid->addWidget(box("kesh2"), row, 1, Qt::AlignLeft);
    grid->addWidget(captionOf("kesh3"), row, 2);
    grid->addWidget(box("kesh3"), row++, 3, Qt::AlignLeft);
    auto* names = new QGridLayout;
    int column = 0;
    for (const char* name : {"kesh4", "keshMI", "kesh5a", "keshSuffix"}) {
        names->addWidget(box(name), 0, column, Qt::AlignLeft);
        names->addWidget(captionOf(name), 1, column++, Qt::AlignLeft);
    }
    // After the loop column is 4, an empty column; giving it the spare width keeps the four name
    // boxes together on the left.
    names->setColumnStretch(column, 1);
    grid->addWidget(nameLabel_, row, 0, Qt::AlignTop);
    grid->addLayout(names, row++, 1, 1, 3);
    grid->addWidget(captionOf("kesh5b"), row, 0);
    grid->addWidget(box("kesh5b"), row, 1, Qt::AlignLeft);
    grid->addWidget(dobLabel_, row, 2);
    grid->addWidget(kesh6_, row++, 3, Qt::AlignLeft);
    grid->addWidget(ssnLabel_, row, 0);
    grid->addWidget(kesh7_, row, 1, Qt::AlignLeft);
    auto* genders = new QHBoxLayout;
    for (QRadioButton* option : kesh8_) {
        genders->addWidget(option);
    }
    genders->addStretch(1);
    grid->addWidget(genderLabel_, row, 2);
    grid->addLayout(genders, row++, 3);
    auto* races = new QGridLayout;
    for (std::size_t n = 0; n < kesh9_.size(); ++n) {
        // The race boxes run down the columns and the marital options below run along the rows:
        // index 1 is row 1, column 0 here, but row 0, column 1 there.
        races->addWidget(kesh9_[n], static_cast<int>(n % 3), static_cast<int>(n / 3));
    }
    grid->addWidget(raceLabel_, row, 0, Qt::AlignTop);
    grid->addLayout(races, row++, 1, 1, 3);
    auto* maritals = new QGridLayout;
    for (std::size_t n = 0; n < OptKESH10_.size(); ++n) {
        maritals->addWidget(OptKESH10_[n], static_cast<int>(n / 3), static_cast<int>(n % 3));
    }
    grid->addWidget(maritalLabel_, row, 0, Qt::AlignTop);
    grid->addLayout(maritals, row++, 1, 1, 3);
    grid->addWidget(captionOf("txtKESH11"), row, 0);
    grid->addWidget(box("txtKESH11"), row, 1, Qt::AlignLeft);
    grid->addWidget(captionOf("Unit"), row, 2);
    grid->addWidget(box("Unit"), row++, 3, Qt::AlignLeft);
    grid->addWidget(captionOf("FACDOCCD"), row, 0);
    grid->addWidget(box("FACDOCCD"), row, 1, Qt::AlignLeft);
    grid->addWidget(chkPatDel_, row++, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (std::size_t index = 0; index < cmdButton_.size(); ++index) {
        auto* button = new QPushButton(QString::fromLatin1(ButtonCaptions[index]), this);
        button->setObjectName(QStringLiteral("cmdButton(%1)").arg(index));
        // An auto-default button of a dialog can be pressed by Enter in a text box; this keeps
        // Enter from setting off one of these four.
        button->setAutoDefault(false);
        cmdButton_[index] = button;
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdButton_Click(static_cast<int>(index)); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CaseSel_);
    layout->addWidget(changesFrame_);
    layout->addWidget(addFrame_);
    layout->addWidget(data);
    layout->addLayout(buttons);
    // The window follows the size its contents ask for, so it shrinks when a mode hides the search
    // frame, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The notes wrap their text, so they are held to the width of the data boxes and do not widen
    // the window.
    changesFrame_->setFixedWidth(data->sizeHint().width());
    addFrame_->setFixedWidth(data->sizeHint().width());

    std::vector<QWidget*> order = {cmbSearch_, txtSearch_, cmdSearch_[0], txtUnit_, cmdSearch_[1], cmdSearch100_,
                                   chkArc_,    chkDel_,    Grid1_};
    for (const char* name : {"kesh2", "kesh3", "kesh4", "keshMI", "kesh5a", "keshSuffix", "kesh5b"}) {
        order.push_back(box(name));
    }
    order.push_back(kesh6_);
    order.push_back(kesh7_);
    order.insert(order.end(), kesh8_.begin(), kesh8_.end());
    order.insert(order.end(), kesh9_.begin(), kesh9_.end());
    order.insert(order.end(), OptKESH10_.begin(), OptKESH10_.end());
    for (const char* name : {"txtKESH11", "Unit", "FACDOCCD"}) {
        order.push_back(box(name));
    }
    order.push_back(chkPatDel_);
    // The Tab key goes New, Save, Delete, Cancel, although the buttons stand on the screen as New,
    // Cancel, Delete, Save.
    for (std::size_t index : {std::size_t{NewButton}, std::size_t{SaveButton}, std::size_t{DeleteButton},
                              std::size_t{CancelButton}}) {
        order.push_back(cmdButton_[index]);
    }
    // setTabOrder places the second control right after the first, so the pairs are linked from
    // front to back, each starting where the last one ended.
    for (std::size_t n = 1; n < order.size(); ++n) {
        setTabOrder(order[n - 1], order[n]);
    }
}

// textEdited and clicked report what the user does, not what the code sets, so Clear_Screen and
// Fill_Patient do not raise the mark. The variant is read once, here, and must be right before the
// window is made. In the library the birth date, gender and race controls raise no mark; the Save
// button still sees their edits, because it calls Save_Check without looking at dataChanged_.
void PatientInfo::connectChangedMarks()
{
    const bool program = inProgram();
    const auto mark = [this] { dataChanged_ = true; };
    for (TextBox& box : textBoxes_) {
        // The lookup library leaves the facility patient id out.
        if (program || std::string_view(box.name) != "kesh5b") {
            connect(box.edit, &QLineEdit::textEdited, this, mark);
        }
    }
    connect(kesh7_, &QLineEdit::textEdited, this, mark);
    for (QRadioButton* option : OptKESH10_) {
        connect(option, &QRadioButton::clicked, this, mark);
    }
    if (!program) {
        return;
    }
    connect(kesh6_, &QLineEdit::textEdited, this, mark);
    for (QRadioButton* option : kesh8_) {
        connect(option, &QRadioButton::clicked, this, mark);
    }
    for (QCheckBox* race : kesh9_) {
        connect(race, &QCheckBox::clicked, this, mark);
    }
}

// Accepts the box or its caption, so a caller that means the box alone has to compare with edit as
// well. Any other control gives null.
PatientInfo::TextBox* PatientInfo::textBoxOf(const QObject* control)
{
    for (TextBox& box : textBoxes_) {
        if (box.edit == control || box.label == control) {
            return &box;
        }
    }
    return nullptr;
}

// Compares the text of the names, not the pointers. A name missing from the table gives null, and
// callers here use the result without testing it, so names must be spelled as in the table.
QLineEdit* PatientInfo::textBox(const char* name) const
{
    for (const TextBox& box : textBoxes_) {
        if (std::string_view(box.name) == name) {
            return box.edit;
        }
    }
    return nullptr;
}

// Lists patients with the search controls as they stand and shows the one in the grid's active
// row. Passing true to Select_Patient skips the question about unsaved edits, as the user has had
// no chance to make any. Hiding the Delete button is for the eye; cmdButton_Click tests the right
// again.
void PatientInfo::setUpMaintenance(const std::string& userId)
{
    if (fillGridFromSearch()) {
        Select_Patient(true);
    } else {
        showNoPatient();
    }
    cmdButton_[DeleteButton]->setVisible(isSystemsAdministrator());
    windowMode_ = Mode::Maintain;
    userId_ = userId;
}

// The set-up is kept apart from exec, which blocks until the window is closed. A caller of the
// set-up alone gets a window in its starting state without an event loop.
void PatientInfo::MaintainPatientInfo(const std::string& userId)
{
    setUpMaintenance(userId);
    exec();
}

// Prepares an empty record: no current id, an empty filledFrom_ and Record::New, which together
// make Save_Check treat the boxes as a new patient with id 0. The Hidden box is taken away and
// Clear_Screen unchecks it, so a patient added here starts as not hidden.
void PatientInfo::setUpAdding(const std::string& userId)
{
    helpContextId_ = AddHelpContext;
    chkPatDel_->setVisible(false);
    CaseSel_->setVisible(false);
    addFrame_->setVisible(true);
    cmdButton_[NewButton]->setVisible(false);
    cmdButton_[DeleteButton]->setVisible(false);
    Clear_Screen();
    if (sessionFlag("ViewOnly")) {
        // Disabling the button is also what stops a save in code: cmdButton_Click returns when the
        // Save button is not enabled.
        cmdButton_[SaveButton]->setEnabled(false);
        Enable_Screen(false);
    } else {
        Enable_Screen(true);
    }
    lookupContext().CurrentPatientId.clear();
    filledFrom_ = clsPatient{};
    recordState_ = Record::New;
    windowMode_ = Mode::Add;
    userId_ = userId;
    // The search frame is hidden and a note shown by now, so the window is measured again before
    // it is centered.
    adjustSize();
    shell::CenterForm(*this);
}

void PatientInfo::AddPatientInfo(const std::string& userId)
{
    setUpAdding(userId);
    exec();
}

// Loads the patient of the current assessment and opens as much of it as loctype allows: "O"
// everything, "M" everything but first and last name, birth date, SSN and gender, "I" nothing. A
// view-only session is tested first and overrides all three. For another loctype the controls keep
// the enabled state they have.
void PatientInfo::setUpEditing(bool includedelete, const std::string& currentuser, const std::string& loctype)
{
    helpContextId_ = EditHelpContext;
    userId_ = currentuser;
    chkPatDel_->setVisible(includedelete);
    CaseSel_->setVisible(false);
    changesFrame_->setVisible(true);
    cmdButton_[NewButton]->setVisible(false);
    cmdButton_[DeleteButton]->setVisible(false);
    LookupContext& context = lookupContext();
    // The patient id is the part of currentcase before the first "-": "1234-2" gives "1234".
    // Without a "-" find returns npos and the whole text is taken as the id.
    context.CurrentPatientId = context.currentcase.substr(0, context.currentcase.find('-'));
    Clear_Screen();
    Fill_Patient();
    if (sessionFlag("ViewOnly")) {
        cmdButton_[SaveButton]->setEnabled(false);
        Enable_Screen(false);
    } else if (loctype == "O") {
        Enable_Screen(true);
    } else if (loctype == "M") {
        // Opens all boxes first and then closes the fixed ones; in the other order Enable_Screen
        // would open them again.
        Enable_Screen(true);
        for (QWidget* fixed : std::initializer_list<QWidget*>{textBox("kesh4"), textBox("kesh5a"), kesh6_, kesh7_,
                                                              kesh8_[0], kesh8_[1]}) {
            fixed->setEnabled(false);
        }
    } else if (loctype == "I") {
        cmdButton_[SaveButton]->setEnabled(false);
        Enable_Screen(false);
    }
    windowMode_ = Mode::Edit;
    adjustSize();
    shell::CenterForm(*this);
}

void PatientInfo::EditPatientInfo(bool includedelete, const std::string& currentuser, const std::string& loctype)
{
    setUpEditing(includedelete, currentuser, loctype);
    exec();
}

// Empties the controls and nothing else. CurrentPatientId, recordState_, filledFrom_ and
// dataChanged_ stay as they are and are the caller's to set.
void PatientInfo::Clear_Screen()
{
    for (TextBox& box : textBoxes_) {
        assign(*box.edit, "");
    }
    kesh6_->setText(QString());
    kesh7_->setText(QString());
    setOption(*genderGroup_, nullptr);
    setOption(*maritalGroup_, nullptr);
    for (QCheckBox* race : kesh9_) {
        race->setChecked(false);
    }
    chkPatDel_->setChecked(false);
}

// Reads the record for CurrentPatientId from the store and shows it; with an empty id nothing is
// read and the context's patient is shown as it stands. It also settles showsArchived_, which
// callers need before they open or close the boxes.
void PatientInfo::Fill_Patient()
{
    LookupContext& context = lookupContext();
    if (!context.CurrentPatientId.empty()) {
        ReadPatient(context.CurrentPatientId, context.CurrentPatient);
    }
    const clsPatient& patient = context.CurrentPatient;
    // Keeps the record as it was when shown. Save_Check passes it to SavePatient along with the
    // edited one, so it must not follow later edits.
    filledFrom_ = patient;
    for (TextBox& box : textBoxes_) {
        assign(*box.edit, (patient.*(box.read))());
    }
    chkPatDel_->setChecked(patient.AppStatus());
    // A value other than "1" or "2" leaves both options clear.
    setOption(*genderGroup_, patient.Sex() == "1" ? kesh8_[0] : patient.Sex() == "2" ? kesh8_[1] : nullptr);
    // Blank status selects "<No answer>", and "03" selects OptKESH10_[3]. A code outside "01" to
    // "05" matches nothing, and the null left here clears the whole group.
    QAbstractButton* marital = nullptr;
    const std::string maritalStatus = shell::trimBlanks(patient.MaritalStatus());
    if (maritalStatus.empty()) {
        marital = OptKESH10_[0];
    }
    for (std::size_t n = 1; n < OptKESH10_.size(); ++n) {
        if (maritalStatus == "0" + std::to_string(n)) {
            marital = OptKESH10_[n];
        }
    }
    setOption(*maritalGroup_, marital);
    for (std::size_t n = 0; n < kesh9_.size(); ++n) {
        // The length is tested first, so a race text shorter than six marks leaves the remaining
        // boxes unchecked and is not read past its end.
        kesh9_[n]->setChecked(n < patient.Race().size() && patient.Race()[n] == '1');
    }
    // An empty date is written as the bare mask with blanks in its places.
    kesh6_->setText(patient.DOB().empty() ? QStringLiteral("  /  /") : QString::fromStdString(patient.DOB()));
    const std::string& ssn = patient.SSN();
    if (ssn.empty()) {
        kesh7_->setText(QStringLiteral("   -  -    "));
    } else {
        // Pads to nine places so that the cuts below stay inside the text: "12345" becomes "12345"
        // and four blanks and is shown as "123-45-" with the last places blank. A number of nine
        // digits or more gets no padding, and what follows the ninth is not shown.
        const std::string padded = ssn + std::string(ssn.size() < 9 ? 9 - ssn.size() : 0, ' ');
        kesh7_->setText(QString::fromStdString(padded.substr(0, 3) + "-" + padded.substr(3, 2) + "-" + padded.substr(5, 4)));
    }
    showsArchived_ = patient.ArchiveStatus() == "1";
}

// Opens or closes the data controls alone. The search frame and the four buttons are left as they
// are, so a caller that forbids saving must disable the Save button itself.
void PatientInfo::Enable_Screen(bool locoption)
{
    for (TextBox& box : textBoxes_) {
        box.edit->setEnabled(locoption);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{kesh6_, kesh7_, chkPatDel_}) {
        control->setEnabled(locoption);
    }
    for (QRadioButton* option : kesh8_) {
        option->setEnabled(locoption);
    }
    for (QCheckBox* race : kesh9_) {
        race->setEnabled(locoption);
    }
    for (QRadioButton* option : OptKESH10_) {
        option->setEnabled(locoption);
    }
}

// Builds a new record from what the controls show, the reverse of Fill_Patient. The id is not
// among the controls, so the caller has to set it before the record is compared or saved.
clsPatient PatientInfo::patientFromBoxes() const
{
    clsPatient patient;
    for (const TextBox& box : textBoxes_) {
        (patient.*(box.write))(textOf(*box.edit));
    }
    // A month or day typed as one digit gets its leading zero; a date of blanks is no date.
    QString dob = kesh6_->text();
    // For "1 /5 /2001" the month step gives "01/5 /2001" and the day step then "01/05/2001". The
    // month goes first and keeps its two places, so the day is still found at position 3.
    if (const QString month = dob.mid(0, 2).trimmed(); month.size() == 1) {
        dob = QStringLiteral("0") + month + dob.mid(2);
    }
    if (const QString day = dob.mid(3, 2).trimmed(); day.size() == 1) {
        dob = dob.left(3) + QStringLiteral("0") + day + dob.mid(5);
    }
    // remove changes the string it is called on, so the test works on a copy and the date keeps
    // its slashes.
    if (QString(dob).remove(QLatin1Char('/')).trimmed().isEmpty()) {
        dob.clear();
    }
    patient.DOB(dob.toStdString());
    const QString ssn = kesh7_->text();
    // Picks the three groups from between the dashes: "123-45-6789" becomes "123456789". Blanks
    // are trimmed at the ends only, so a gap inside the number stays visible to validation.
    patient.SSN((ssn.mid(0, 3) + ssn.mid(4, 2) + ssn.mid(7, 4)).trimmed().toStdString());
    patient.AppStatus(chkPatDel_->isChecked());
    std::string marital;
    for (std::size_t n = 0; n < OptKESH10_.size(); ++n) {
        if (OptKESH10_[n]->isChecked()) {
            // "<No answer>" is written as two blanks, while no option at all leaves the text
            // empty, so the two cases remain distinct in the record.
            marital = n == 0 ? std::string("  ") : "0" + std::to_string(n);
        }
    }
    patient.MaritalStatus(marital);
    patient.Sex(kesh8_[0]->isChecked() ? "1" : kesh8_[1]->isChecked() ? "2" : "");
    // One mark per box in box order, which gives six characters whatever is checked; Fill_Patient
    // reads them back by the same positions.
    std::string race;
    for (const QCheckBox* box : kesh9_) {
        race += box->isChecked() ? '1' : '0';
    }
    patient.Race(race);
    return patient;
}

// Borrows the FOPOSTPROC window as a plain list: its old entries are cleared, title and return
// button get the texts for patients, and the third button is hidden. The edition follows the
// deliverable.
void PatientInfo::showValidationMessages(const std::vector<std::string>& messages)
{
    auto warnings = std::make_unique<equations::FOPOSTPROC>(
        inProgram() ? equations::FOPOSTPROC::Edition::DataEntry : equations::FOPOSTPROC::Edition::Lookup, this);
    warnings->list1().clear();
    for (const std::string& message : messages) {
        warnings->list1().addItem(QString::fromStdString(message));
    }
    warnings->setWindowTitle(
        QString::fromStdString(resources::loadStringOr(ValidationTitle, "Patient Validation Errors and Warnings")));
    warnings->MhCommand1().setText(
        QString::fromStdString(resources::loadStringOr(ValidationReturn, "Return to patient Info")));
    warnings->MhCommand3().setVisible(false);
    equations::Show_Warnings_Window(warnings);
}

// The return value says whether the caller may go on, and saved says whether the store now agrees
// with the boxes. The two differ when the user answers No: the result is true but saved is false,
// so a search or a row change goes on and drops the edits, while the add and edit windows stay
// open. False means that validation, a duplicate or an error stopped the save; the edits stay in
// the boxes.
bool PatientInfo::Save_Check(std::string& patientId, bool& saved, const std::string& userId)
{
    saved = false;
    try {
        const bool isNew = recordState_ == Record::New;
        // No patient is current, so there is nothing to store, and this counts as saved.
        if (!isNew && patientId.empty()) {
            saved = true;
            return true;
        }
        clsPatient patient = patientFromBoxes();
        // A new patient has no id yet and carries 0 until it is saved.
        patient.ID(isNew ? 0 : store::idNumber(patientId));

        std::vector<std::string> messages;
        if (!patient.Validate(messages)) {
            // An empty first message would show as a blank line at the top of the list, so it is
            // dropped.
            if (!messages.empty() && messages.front().empty()) {
                messages.erase(messages.begin());
            }
            showValidationMessages(messages);
            return false;
        }

        LookupContext& context = lookupContext();
        if (!isNew) {
            // Compares with the row as it is in the store now and not with what was shown when the
            // window filled. If nothing differs, the user is not asked.
            ReadPatient(patientId, context.CurrentPatient);
            if (!patient.IsDifferent(context.CurrentPatient)) {
                saved = true;
                return true;
            }
        }
        // The duplicate test comes before the question, so the user is not asked to confirm a save
        // that cannot be made. A failed search stops the save too, since it has not shown that the
        // patient is unique.
        switch (FindDuplicatePatient(patient, isNew)) {
        case DuplicateSearch::None:
            break;
        case DuplicateSearch::Duplicate:
            showMessage(isNew ? NewDuplicate : StoredDuplicate);
            return false;
        case DuplicateSearch::Failed:
            return false;
        }
        const std::string question = isNew ? resources::loadStringOr(SaveNewQuestion, "Save new patient currently displayed?")
                                           : resources::loadStringOr(SaveChangesQuestion,
                                                                     "Save changes to patient currently displayed?");
        if (askYesNo(question, shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
            // The user declined, which is no obstacle for the caller; saved is still false.
            return true;
        }
        context.CurrentPatientId = patientId;
        if (!SavePatient(patient, isNew, userId, filledFrom_)) {
            // The edits stay; a save tried again goes over the row as it now stands, which a
            // refused save has taken into the context.
            if (!isNew) {
                filledFrom_ = context.CurrentPatient;
            }
            return false;
        }
        // The id is taken from the record after the save, because for a new patient the argument
        // held none. It goes back to the caller and into the context.
        patientId = std::to_string(patient.ID());
        context.CurrentPatientId = patientId;
        context.CurrentPatientLastName = patient.lastname();
        // What was just stored is the starting point for the next edit.
        filledFrom_ = patient;
        saved = true;
        return true;
    } catch (const std::exception& failure) {
        showMessage(failure.what());
        return false;
    }
}

// Handles the four buttons, and reject sends Escape here as Cancel. New and Delete work in
// maintenance mode only.
void PatientInfo::cmdButton_Click(int index)
{
    LookupContext& context = lookupContext();
    // Save_Check writes the id of a newly stored patient into its argument, so it is given this
    // copy and updates the context itself.
    std::string id = context.CurrentPatientId;
    bool saved = false;
    switch (index) {
    case NewButton:
        if (windowMode_ != Mode::Maintain) {
            return;
        }
        // The boxes of an archived patient are closed, so there can be no edits to save.
        if (showsArchived_) {
            showsArchived_ = false;
        } else if (dataChanged_ && !Save_Check(id, saved, userId_)) {
            return;
        }
        // Refresh_Grid clears and closes the boxes and drops the current id, so it must run before
        // they are opened for the new patient.
        Refresh_Grid();
        Enable_Screen(true);
        filledFrom_ = clsPatient{};
        recordState_ = Record::New;
        dataChanged_ = false;
        textBox("kesh2")->setFocus();
        break;
    case SaveButton:
        // A view-only session and an inactivation never save, whoever asks.
        if (!cmdButton_[SaveButton]->isEnabled()) {
            return;
        }
        if (showsArchived_) {
            showMessage(NothingToSave, shell::vbCritical);
            return;
        }
        if (windowMode_ == Mode::Maintain) {
            // The result is also true when the user answers No; the refresh then clears the boxes
            // and the edits are gone.
            if (Save_Check(id, saved, userId_)) {
                Refresh_Grid();
                dataChanged_ = false;
            }
        } else if (Save_Check(id, saved, userId_); saved) {
            closeWindow();
        }
        break;
    case CancelButton:
        // The question comes only when the user has marked changes; an archived patient cannot
        // have any.
        if (!showsArchived_ && dataChanged_ &&
            askYesNo(resources::loadStringOr(CancelQuestion, "Cancel (and lose changes)?"),
                     shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
            return;
        }
        closeWindow();
        break;
    case DeleteButton:
        // Tested here again, because hiding the button does not keep another caller from passing
        // this index.
        if (windowMode_ != Mode::Maintain || !isSystemsAdministrator()) {
            ui::beep();
            return;
        }
        if (id.empty()) {
            showMessage(NoneSelected, shell::vbCritical);
        } else if (showsArchived_) {
            showMessage(ArchivedNotDeleted, shell::vbCritical);
        } else if (DeletePatient(id)) {
            Refresh_Grid();
            context.CurrentPatientId.clear();
            dataChanged_ = false;
        }
        break;
    default:
        break;
    }
}

// Runs the search from the search text, its kind, the unit and the two view boxes, and keeps the
// returned start of the following page for the Browse button. The result is whether the grid has
// any row below its heading.
bool PatientInfo::fillGridFromSearch()
{
    nextPage_ = FillPatientSearchGrid(txtSearch_->text().toStdString(), cmbSearch_->currentData().toInt(), *Grid1_,
                                      txtUnit_->text().toStdString(), chkDel_->isChecked(), chkArc_->isChecked());
    return Grid1_->rowCount() > 0;
}

// Makes the patient current and shows it. The id is stored first because Fill_Patient reads by it,
// and the boxes are opened last because Fill_Patient finds out whether the patient is archived.
// Record::Edit ends a pending New. dataChanged_ is not touched, so callers settle old edits
// beforehand.
void PatientInfo::takePatient(const std::string& id)
{
    LookupContext& context = lookupContext();
    context.CurrentPatientId = id;
    Clear_Screen();
    Fill_Patient();
    context.CurrentPatientLastName = context.CurrentPatient.lastname();
    Enable_Screen(!showsArchived_);
    recordState_ = Record::Edit;
}

// Needs at least one row; callers go by the result of fillGridFromSearch.
void PatientInfo::showFirstRow()
{
    Grid1_->setActiveCell(1, 1);
    takePatient(Grid1_->text(1, PatientIdColumn).toStdString());
}

// The counterpart of takePatient for an empty result: with no current id and closed boxes there is
// nothing to edit or save.
void PatientInfo::showNoPatient()
{
    Clear_Screen();
    Enable_Screen(false);
    lookupContext().CurrentPatientId.clear();
    showsArchived_ = false;
}

void PatientInfo::cmdSearch_Click(int /*index*/)
{
    try {
        std::string id = lookupContext().CurrentPatientId;
        bool saved = false;
        // Edits are settled before the grid is filled again. After a refused save, the grid and
        // the boxes stay as they are.
        if (dataChanged_ && !Save_Check(id, saved, userId_)) {
            return;
        }
        if (fillGridFromSearch()) {
            showFirstRow();
            if (speechOn()) {
                shell::Speak(std::to_string(Grid1_->rowCount()) + " patients are currently displayed");
            }
        } else {
            showNoPatient();
            if (speechOn()) {
                shell::Speak(NoPatientsShown);
            }
        }
        // Cleared only after the new patient is in the boxes; if filling throws, the mark is left
        // as it was.
        dataChanged_ = false;
    } catch (const std::exception&) {
        // The grid and the boxes show what was reached.
    }
}

// Enter in the search or unit box starts the search as the buttons do. Save_Check runs here
// whatever the mark says; an unchanged record that passes validation gets through without a
// question.
void PatientInfo::searchBoxKeyReleased(const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) {
        return;
    }
    std::string id = lookupContext().CurrentPatientId;
    bool saved = false;
    if (!Save_Check(id, saved, userId_)) {
        return;
    }
    if (fillGridFromSearch()) {
        showFirstRow();
    } else {
        showNoPatient();
    }
}

void PatientInfo::cmdSearch100_Click()
{
    try {
        std::string id = lookupContext().CurrentPatientId;
        bool saved = false;
        if (dataChanged_ && !Save_Check(id, saved, userId_)) {
            return;
        }
        // Without a stored next page the browsing starts from a default PatientPageStart. The
        // search text is not used here, but the unit and the two view boxes still limit the list.
        const PatientPageStart start = nextPage_.value_or(PatientPageStart{});
        if (std::optional<PatientPageStart> next = FillPatientSearchGrid(
                start, 0, *Grid1_, txtUnit_->text().toStdString(), chkDel_->isChecked(), chkArc_->isChecked())) {
            // When no further page is reported the old start is kept, so another press begins at
            // the same place again.
            nextPage_ = next;
        }
        // The boxes keep what they show, but no patient is current to take their edits.
        lookupContext().CurrentPatientId.clear();
        Enable_Screen(false);
        dataChanged_ = false;
    } catch (const std::exception&) {
        // The grid shows what was reached.
    }
}

// The box has already changed when this runs. If the save is refused, it is turned back so that it
// agrees with the list still shown in the grid.
void PatientInfo::viewSwitch_Click(QCheckBox& viewSwitch)
{
    std::string id = lookupContext().CurrentPatientId;
    bool saved = false;
    if (Grid1_->activeRow() > 0 && dataChanged_ && !Save_Check(id, saved, userId_)) {
        viewSwitch.setChecked(!viewSwitch.isChecked());
        return;
    }
    Refresh_Grid();
    if (speechOn()) {
        shell::Speak_Entry_Item(2, viewSwitch.isChecked() ? "1" : "0", viewSwitch.text().toStdString());
    }
}

// Reads the list again and leaves no patient selected, with empty, closed boxes and no pending
// edits. Edits are dropped without a question, so callers run Save_Check first when there may be
// some.
void PatientInfo::Refresh_Grid()
{
    lookupContext().CurrentPatientId.clear();
    try {
        fillGridFromSearch();
    } catch (const std::exception&) {
        // An empty grid shows that nothing could be read.
    }
    // Row 0 is the heading; with it active, the tests for a row above 0 find no patient.
    Grid1_->setActiveCell(0, 0);
    Clear_Screen();
    Enable_Screen(false);
    showsArchived_ = false;
    dataChanged_ = false;
}

// Shows the patient of the active row, or none when the heading is active. Edits to the previous
// patient are settled first, unless loading is set. On a refused save the boxes keep the previous
// patient although the grid's active row has already moved.
bool PatientInfo::Select_Patient(bool loading)
{
    try {
        LookupContext& context = lookupContext();
        const int row = Grid1_->activeRow();
        if (!context.CurrentPatientId.empty() && !loading && dataChanged_) {
            std::string id = context.CurrentPatientId;
            bool saved = false;
            if (!Save_Check(id, saved, userId_)) {
                return false;
            }
            dataChanged_ = false;
        }
        if (row > 0) {
            takePatient(Grid1_->text(row, PatientIdColumn).toStdString());
        } else {
            showNoPatient();
        }
        return true;
    } catch (const std::exception& failure) {
        showMessage(failure.what());
        return false;
    }
}

// A click on the heading sorts: the same column again turns the order round, while another column
// keeps the present direction. With column 1 ascending, a second click makes it descending, and a
// click on column 2 then sorts that descending as well. Any click, also one on the heading, ends
// by showing the active row.
void PatientInfo::Grid1_Click(int row, int column)
{
    if (row == 0 && column >= 1 && column <= PatientGridColumns) {
        if (column == sortColumn_) {
            sortAscending_ = !sortAscending_;
        } else {
            sortColumn_ = column;
        }
        Grid1_->sortRows(column, sortAscending_ ? ui::Grid::Order::Ascending : ui::Grid::Order::Descending);
    }
    Select_Patient(false);
}

void PatientInfo::gridKeyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_R && modifiers == Qt::ControlModifier) {
        // Ctrl must still be down, and no other modifier, when R is released.
        TogglePatientStatus(lookupContext().CurrentPatientId);
    } else if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta) {
        // Arrow and page keys move the active row, so the patient is shown again after a key. The
        // release of a modifier alone is left out, or letting go of Ctrl after Ctrl+R would read
        // the patient once more.
        Select_Patient(false);
    }
    if (speechOn()) {
        shell::SpeakItem(Selected_Patient_Text(false));
    }
}

// Turns the archived mark of one patient round, for systems administrators only. Pending edits are
// settled first, then the user is asked, then the row is changed, the event recorded and the grid
// read again. True means that the mark was changed.
bool PatientInfo::TogglePatientStatus(const std::string& PatientID)
{
    if (!isSystemsAdministrator() || PatientID.empty()) {
        ui::beep();
        return false;
    }
    LookupContext& context = lookupContext();
    std::string id = PatientID;
    bool saved = false;
    if (dataChanged_ && !Save_Check(id, saved, userId_)) {
        return false;
    }
    if (askYesNo(ToggleQuestion, shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
        return false;
    }
    platform::dao::Database& db = context.gdbclinicaldata;
    const store::WriteResult result = store::writeInTransaction(db, [&] {
        // The statement flips the mark without reading it first: '0' becomes '1', and any other
        // value, null included, becomes '0'. The step reports success only if exactly one row was
        // changed.
        db.Execute("UPDATE PATIENTS SET archived = CASE WHEN archived = '0' THEN '1' ELSE '0' END WHERE vel_patid = ?",
                   {platform::dao::Variant(PatientID)}, platform::dao::dbFailOnError);
        return db.RecordsAffected() == 1;
    });
    if (result.outcome != store::WriteOutcome::Written) {
        // Only a failure has a text to show; other outcomes that wrote nothing end without a
        // message.
        if (result.outcome == store::WriteOutcome::Failed) {
            showMessage(result.text);
        }
        return false;
    }
    // Comes after the write, so that a change which did not happen leaves no event.
    if (sessionFlag("TrackingEnabled")) {
        store::recordEvents({{3, PatientID + ";", context.CurrentPatientLastName}}, context.gdbdiction,
                            context.TrackedObjects, context.gdbtrack, userId_);
    }
    // The grid is read again and keeps the patient shown when it still lists it.
    fillGridFromSearch();
    // The patient may stand in another row after the new read, so it is looked up by id in the
    // hidden column.
    for (int row = 1; row <= Grid1_->rowCount(); ++row) {
        if (Grid1_->text(row, PatientIdColumn).toStdString() == PatientID) {
            Grid1_->setActiveCell(row, 1);
            takePatient(PatientID);
            dataChanged_ = false;
            return true;
        }
    }
    Grid1_->setActiveCell(0, 0);
    showNoPatient();
    dataChanged_ = false;
    return true;
}

// The short form is the label spoken before the value of the search box, for example "pattern to
// search for SSN by:", and is empty when no kind is chosen. The long form describes the list
// itself and tells the user how to move in it.
std::string PatientInfo::Search_Option_Text(bool shortForm) const
{
    if (cmbSearch_->count() == 0) {
        return shortForm ? std::string() : std::string("No patient options to select");
    }
    if (cmbSearch_->currentIndex() < 0) {
        return shortForm ? std::string() : std::string(ScrollToOption) + " No patient search option currently selected.";
    }
    const std::string entry = cmbSearch_->currentText().remove(QLatin1Char('>')).toStdString();
    if (shortForm) {
        return "pattern to search for " + entry + " by:";
    }
    return std::string(ScrollToOption) + " Currently selected to search patient by: " + entry + " ";
}

// Puts the selected rows into one sentence for speech; the argument has no effect. Column 6, the
// one without a heading, is passed over, and numbers and ids go through spelled so that they are
// not read as words. An empty middle initial is spoken as "none".
std::string PatientInfo::Selected_Patient_Text(bool /*shortForm*/) const
{
    std::string parts;
    int selected = 0;
    const auto cell = [this](int row, int column) { return Grid1_->text(row, column).toStdString(); };
    for (int row = 1; row <= Grid1_->rowCount(); ++row) {
        if (!Grid1_->isRowSelected(row)) {
            continue;
        }
        ++selected;
        const std::string middle = cell(row, 3);
        parts += "patient last name " + cell(row, 1) + ", ";
        parts += "first name " + cell(row, 2) + ", ";
        parts += "middle initial " + (middle.empty() ? std::string("none") : middle) + ", ";
        parts += "social security number " + spelled(cell(row, 4)) + ", ";
        parts += "Unit " + spelled(cell(row, 5)) + ", ";
        parts += "medicare I D " + spelled(cell(row, 7)) + ", ";
        parts += "medicaid I D " + spelled(cell(row, 8)) + ", ";
        parts += "patient I D " + spelled(cell(row, 9)) + ", ";
    }
    if (selected == 0) {
        return std::string(ScrollToPatient) + "  No patient currently selected.";
    }
    return "selected patient is: " + parts + ScrollToPatient;
}

// A patient can be marked hidden only while hidden patients are being listed. A refused tick is
// taken back and is no change to the data; setChecked emits no clicked, so this does not run
// again.
void PatientInfo::hiddenBox_Click()
{
    if (chkPatDel_->isChecked() && !chkDel_->isChecked()) {
        showMessage(CannotHide);
        chkPatDel_->setChecked(false);
    } else {
        dataChanged_ = true;
    }
    if (speechOn()) {
        shell::Speak_Entry_Item(2, chkPatDel_->isChecked() ? "1" : "0", HiddenCaption);
    }
}

// Called when a control gets the focus and when an option or race box is clicked. Text boxes are
// recognized through the table and end the search; other controls are compared one by one, and an
// unknown one is passed over in silence.
void PatientInfo::speakFocusPrompt(QObject* control)
{
    if (!speechOn()) {
        return;
    }
    const auto entry = [](const std::string& value, const std::string& label) {
        // The first argument goes with the form of the value: 18 with the text of a box, 1 with
        // "True" or "False" for a radio button, 2 with "1" or "0" for a check box.
        shell::Speak_Entry_Item(18, value, label);
    };
    // textBoxOf also answers for captions, which have no value to speak, so the control must be
    // the box itself.
    if (const TextBox* box = textBoxOf(control); box != nullptr && control == box->edit) {
        const std::string name = box->name;
        const std::string caption = box->label->text().toStdString();
        const std::string value = textOf(*box->edit);
        if (name == "kesh2") {
            entry(spelled(value), shell::replaceAll(EnterPatientInformation, "Enter", "") + ", " +
                                      shell::replaceAll(caption, "ID", "I D") + ", required, ");
        } else if (name == "kesh4" || name == "kesh5a") {
            entry(value, std::string(PatientNameCaption) + ", " + caption + ", required, ");
        } else if (name == "keshMI") {
            entry(value, std::string(PatientNameCaption) + ", middle initial ");
        } else if (name == "keshSuffix") {
            entry(value, std::string(PatientNameCaption) + ", " + caption + " ");
        } else if (name == "FACDOCCD") {
            // "ID" is split so that it is spoken as two letters: "Document ID Code" becomes
            // "Document I D Code".
            entry(spelled(value), shell::replaceAll(caption, "ID", "I D") + " ");
        } else {
            entry(spelled(value), caption + " ");
        }
        return;
    }
    const auto checked = [](const QAbstractButton* button) { return button->isChecked(); };
    // A mask with no place filled holds no value, only its literals.
    const auto maskValue = [](const ui::MaskedEdit& mask) {
        return mask.clipText().trimmed().isEmpty() ? std::string() : mask.text().toStdString();
    };
    if (control == kesh6_) {
        entry(spelled(maskValue(*kesh6_)), std::string(BirthDateCaption) + ", required, ");
    } else if (control == kesh7_) {
        entry(spelled(maskValue(*kesh7_)), std::string(SsnCaption) + " ");
    } else if (control == txtSearch_) {
        entry(spelled(txtSearch_->text().toStdString()), Search_Option_Text(true));
    } else if (control == txtUnit_) {
        entry(spelled(txtUnit_->text().toStdString()), " unit to filter for: ");
    } else if (control == cmbSearch_) {
        shell::SpeakItem(Search_Option_Text(false));
    } else if (control == Grid1_) {
        shell::SpeakItem(Selected_Patient_Text(false));
    } else if (control == cmdSearch100_) {
        shell::SpeakItem(cmdSearch100_->text().toStdString() + " patients");
    } else if (control == chkPatDel_ || control == chkArc_ || control == chkDel_) {
        const auto* box = static_cast<const QCheckBox*>(control);
        shell::Speak_Entry_Item(2, checked(box) ? "1" : "0", box->text().toStdString());
    }
    for (QRadioButton* option : kesh8_) {
        if (control == option) {
            shell::Speak_Entry_Item(1, checked(option) ? "True" : "False",
                                    std::string(GenderCaption) + " " + option->text().toStdString() + ", required");
        }
    }
    for (QCheckBox* race : kesh9_) {
        if (control == race) {
            shell::Speak_Entry_Item(2, checked(race) ? "1" : "0",
                                    std::string(RaceCaption) + " " + race->text().toStdString());
        }
    }
    for (QRadioButton* option : OptKESH10_) {
        if (control == option) {
            shell::Speak_Entry_Item(1, checked(option) ? "True" : "False",
                                    std::string(MaritalCaption) + " " + option->text().toStdString());
        }
    }
    for (QPushButton* button : cmdSearch_) {
        if (control == button) {
            shell::SpeakItem(button->text().toStdString());
        }
    }
    for (QPushButton* button : cmdButton_) {
        if (control == button) {
            // "&" marks a shortcut letter in a button text and is not meant to be heard.
            const std::string caption = button->text().remove(QLatin1Char('&')).toStdString();
            shell::SpeakItem(button == cmdButton_[NewButton] ? "add " + caption : caption);
        }
    }
}

// Finds the help item that belongs to a box or caption, shows it and puts the focus on the field.
// False means the control has no field help, and the click then goes its usual way. A caption over
// several options moves the focus to the first of them.
bool PatientInfo::showFieldHelpFor(QObject* control)
{
    const char* item = nullptr;
    QWidget* focus = nullptr;
    if (TextBox* box = textBoxOf(control); box != nullptr && box->helpKey != nullptr) {
        const std::string name = box->name;
        // Only the Medicare and Medicaid captions open help; the name captions do not.
        if (control == box->edit || name == "kesh2" || name == "kesh3") {
            item = box->helpKey;
            focus = box->edit;
        }
    } else if (control == kesh6_ || control == dobLabel_) {
        item = "KESH6";
        focus = kesh6_;
    } else if (control == kesh7_ || control == ssnLabel_) {
        item = "KESH7";
        focus = kesh7_;
    } else if (control == kesh8_[0] || control == kesh8_[1] || control == genderLabel_) {
        item = "KESH8";
        focus = control == genderLabel_ ? kesh8_[0] : static_cast<QWidget*>(control);
    } else if (control == raceLabel_ ||
               std::find(kesh9_.begin(), kesh9_.end(), control) != kesh9_.end()) {
        item = "KESH9";
        focus = control == raceLabel_ ? kesh9_[0] : static_cast<QWidget*>(control);
    }
    if (item == nullptr) {
        return false;
    }
    try {
        const LookupContext& context = lookupContext();
        const shell::FieldHelpContext help{context.gdbdiction, context.ccpdictpath, context.module_id};
        std::string unused;
        shell::show_field_help(help, item, 0, unused, "");
    } catch (const std::exception&) {
        // No help is no failure of the window.
    }
    // Done after the help has been shown, or has failed, so that the user is back in this window
    // at the field asked about.
    activateWindow();
    focus->setFocus();
    return true;
}

// Sees the events of the window and its controls before they do. Returning true ends an event
// here; anything else goes on to QDialog, so prompts and the Enter search do not take the key away
// from the control.
bool PatientInfo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        speakFocusPrompt(watched);
        break;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // F1 is used on press without speech and on release with it. Each branch tests speechOn,
        // so one stroke does not open both the help topic and the speech message.
        if (key.key() == Qt::Key_F1 && !speechOn()) {
            showHelpTopic(*this, helpContextId_);
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_F1 && speechOn()) {
            shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
            return true;
        }
        if (watched == txtSearch_ || watched == txtUnit_) {
            searchBoxKeyReleased(key);
        }
        // Shift with the "/" key, or "?" wherever the layout puts it: the number cannot be
        // determined.
        const bool question = key.key() == Qt::Key_Question || key.text() == QStringLiteral("?") ||
                              (key.key() == Qt::Key_Slash && key.modifiers() == Qt::ShiftModifier);
        // The box's whole content is replaced by the stored character, not just the last one
        // typed. The mark is set by hand so that the replacement counts as an edit.
        if (question && (watched == textBox("kesh2") || watched == textBox("kesh3"))) {
            auto* box = static_cast<QLineEdit*>(watched);
            assign(*box, lookupContext().gl_UTDChar);
            dataChanged_ = true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Caught on press, before the control handles the click; a control without field help gets
        // the event as usual.
        if (static_cast<const QMouseEvent&>(*event).button() == Qt::RightButton && showFieldHelpFor(watched)) {
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Calls QDialog::done directly. Going through reject would lead to Cancel, which calls this
// method, and so round again. The dialog's result is Rejected even after a save, so it tells a
// caller nothing.
void PatientInfo::closeWindow()
{
    QDialog::done(QDialog::Rejected);
}

// QDialog calls this for Escape, so leaving that way asks about unsaved changes as the Cancel
// button does. If the user answers No, the window stays open.
void PatientInfo::reject()
{
    cmdButton_Click(CancelButton);
}

// The window lives on the stack for as long as it is shown. What the user last had current is left
// in the context, where the caller can find it after the return.
void MaintainPatientWindow(const std::string& userId)
{
    PatientInfo window;
    window.MaintainPatientInfo(userId);
}

void AddPatientWindow(const std::string& userId)
{
    PatientInfo window;
    window.AddPatientInfo(userId);
}

void EditPatientWindow(bool includedelete, const std::string& currentuser, const std::string& loctype)
{
    PatientInfo window;
    window.EditPatientInfo(includedelete, currentuser, loctype);
}

} // namespace lookup
