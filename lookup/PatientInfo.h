#pragma once

#include "lookup/BoxKeys.h"
#include "lookup/TARVOpatient.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class Grid;
class MaskedEdit;
}

namespace lookup {

// The patient window "Patient Information": a patient's identifying data in boxes with key
// filters and masks, kept in one of three modes: maintenance of all patients with a search grid,
// adding one patient, or editing the patient of the assessment in work. It works on the lookup
// context: the shown patient's id and last name there are what the caller receives back.
class PatientInfo : public QDialog {
public:
    enum class Mode { Maintain, Edit, Add };
    enum class Record { None, New, Edit };
    // The buttons, by their index.
    enum Button { NewButton = 0, CancelButton = 1, DeleteButton = 2, SaveButton = 3 };

    explicit PatientInfo(QWidget* parent = nullptr);
    ~PatientInfo() override;

    // The three modes: each sets the window up and shows it modally until it closes.
    void MaintainPatientInfo(const std::string& userId);
    void AddPatientInfo(const std::string& userId);
    void EditPatientInfo(bool includedelete, const std::string& currentuser, const std::string& loctype);
    // The same set-ups without showing the window.
    void setUpMaintenance(const std::string& userId);
    void setUpAdding(const std::string& userId);
    void setUpEditing(bool includedelete, const std::string& currentuser, const std::string& loctype);

    void Clear_Screen();
    // Reads the context's CurrentPatientId into CurrentPatient (when set) and shows it.
    void Fill_Patient();
    void Enable_Screen(bool locoption);

    // The save check before the window leaves the shown patient. True when the caller may go on,
    // false when the window keeps the patient and its edits; saved is true when the patient was
    // stored or there was nothing to store.
    bool Save_Check(std::string& patientId, bool& saved, const std::string& userId);

    void cmdButton_Click(int index);

    // The search frame: Search (0) and Filter (1), Browse Next 1000, the view switches.
    void cmdSearch_Click(int index);
    void cmdSearch100_Click();
    void viewSwitch_Click(QCheckBox& viewSwitch);
    // Takes the grid's active row as the current patient; false when the save check kept the
    // shown one.
    bool Select_Patient(bool loading);
    void Refresh_Grid();
    void Grid1_Click(int row, int column);
    // Flips the stored archived mark of the patient after the user's Yes (systems administrators
    // only); true when it was written.
    bool TogglePatientStatus(const std::string& PatientID);

    std::string Search_Option_Text(bool shortForm) const;
    std::string Selected_Patient_Text(bool shortForm) const;

    Mode windowMode() const { return windowMode_; }
    Record recordState() const { return recordState_; }
    bool dataChanged() const { return dataChanged_; }
    bool showsArchived() const { return showsArchived_; }
    std::int32_t helpContextId() const { return helpContextId_; }
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape leaves the window as Cancel does.
    void reject() override;

private:
    struct TextBox {
        const char* name;
        const std::string& (clsPatient::*read)() const;
        void (clsPatient::*write)(std::string_view);
        int maxLength;
        KeyClass keys;
        // Its help key on the right button; none for nullptr.
        const char* helpKey;
        QLineEdit* edit = nullptr;
        QLabel* label = nullptr;
    };

    void buildLayout();
    void connectChangedMarks();
    TextBox* textBoxOf(const QObject* control);
    QLineEdit* textBox(const char* name) const;
    clsPatient patientFromBoxes() const;
    void showValidationMessages(const std::vector<std::string>& messages);
    // Fills the grid from the search frame; false when no row is listed.
    bool fillGridFromSearch();
    void showFirstRow();
    void showNoPatient();
    // Shows the patient of the id, enabled unless archived.
    void takePatient(const std::string& id);
    void hiddenBox_Click();
    void searchBoxKeyReleased(const QKeyEvent& key);
    void gridKeyReleased(int key, Qt::KeyboardModifiers modifiers);
    void speakFocusPrompt(QObject* control);
    bool showFieldHelpFor(QObject* control);
    void closeWindow();

    std::array<TextBox, 10> textBoxes_;
    platform::ui::MaskedEdit* kesh6_;
    platform::ui::MaskedEdit* kesh7_;
    std::array<QRadioButton*, 2> kesh8_{};
    std::array<QCheckBox*, 6> kesh9_{};
    std::array<QRadioButton*, 6> OptKESH10_{};
    QButtonGroup* genderGroup_;
    QButtonGroup* maritalGroup_;
    QCheckBox* chkPatDel_;
    std::array<QPushButton*, 4> cmdButton_{};
    QGroupBox* CaseSel_;
    QGroupBox* changesFrame_;
    QGroupBox* addFrame_;
    QComboBox* cmbSearch_;
    QLineEdit* txtSearch_;
    QLineEdit* txtUnit_;
    std::array<QPushButton*, 2> cmdSearch_{};
    QPushButton* cmdSearch100_;
    QCheckBox* chkArc_;
    QCheckBox* chkDel_;
    platform::ui::Grid* Grid1_;
    QLabel* enterLabel_;
    QLabel* nameLabel_;
    QLabel* dobLabel_;
    QLabel* ssnLabel_;
    QLabel* genderLabel_;
    QLabel* raceLabel_;
    QLabel* maritalLabel_;

    Mode windowMode_ = Mode::Maintain;
    Record recordState_ = Record::None;
    bool dataChanged_ = false;
    bool showsArchived_ = false;
    int sortColumn_ = 1;
    bool sortAscending_ = true;
    std::string userId_;
    std::int32_t helpContextId_ = 0;
    // The record the boxes were filled from, against which a save checks for another user's change.
    clsPatient filledFrom_;
    // Where "Browse Next 1000" goes on: after the last patient read into the grid.
    std::optional<PatientPageStart> nextPage_;
};

// The window for patient maintenance, adding a patient and editing the assessment's patient
// (PatientInfo's modes), each shown modally until it closes.
void MaintainPatientWindow(const std::string& userId);
void AddPatientWindow(const std::string& userId);
void EditPatientWindow(bool includedelete, const std::string& currentuser, const std::string& loctype);

} // namespace lookup
