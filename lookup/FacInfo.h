#pragma once

#include "lookup/BoxKeys.h"
#include "lookup/clsFacility.h"

#include <QChar>
#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>


class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lookup {

// The facility window "Facility Information": the facility's and its agent's identifying data side
// by side, edited through key filters and a ZIP-code lookup, checked on Save and written back
// into the FACILITY row of the lookup context's data store. Everything it needs comes from the
// lookup context, which the lookup class fills before the window loads.
class FacInfo : public QDialog {
public:
    // The 22 boxes in their order on the window.
    static constexpr std::size_t BoxCount = 22;

    explicit FacInfo(QWidget* parent = nullptr);
    ~FacInfo() override;

    // Re-reads the stored record of the context's CurrentFacilityID into CurrentFacility (when a
    // key is set) and shows its 22 texts.
    void fill_facility();
    void Enable_Screen(bool locoption);

    // Opens the window for an assessment of kind loctype ("O" original, "M" modification, "I"
    // inactivation) and waits until it closes. Nothing can be changed under a view-only session
    // or for an inactivation; a modification keeps the facility id.
    void EditFacilityInfo(const std::string& loctype);

    // The save (notCancel false) and cancel (notCancel true) logic. True when the window may close;
    // false or empty otherwise. On the cancel path the window closes itself when it should.
    std::optional<bool> Save_Check(const std::string& loccurrentfacility, bool notCancel);

    // 1 Save, 0 Cancel.
    void cmdSaveCancel_Click(int index);

    // Set by typing into any box but the Medicaid number; cleared when the window loads.
    bool changedMark() const { return changed_; }
    // The topic F1 opens while speech is off; 0 for none.
    std::int32_t helpContextId() const { return helpContextId_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape leaves the window as Cancel does.
    void reject() override;

private:
    struct Box {
        const char* name;
        std::string clsFacility::*text;
        int maxLength;
        KeyClass keys;
        bool setsChangedMark;
        // How its value is spoken: letter by letter, or as typed.
        bool spelled;
        QLineEdit* edit = nullptr;
        QLabel* label = nullptr;
        std::string spokenLabel;
    };
    struct ZipBoxes {
        QLineEdit* zip;
        QLineEdit* city;
        QLineEdit* state;
    };

    // The character a typed key of the class leaves in the box, none when the key is dropped.
    void Form_Load();
    void buildLayout();
    Box* boxOf(const QObject* control);
    QLineEdit* edit(const char* name) const;
    // A typed key of the box's class: dropped (with a beep), replaced, or let through. True when
    // the window took the key.
    bool filterTypedKey(Box& box, const QKeyEvent& key);
    void zipKeyReleased(const ZipBoxes& boxes, const QKeyEvent& key);
    void lookUpZipCode(const ZipBoxes& boxes);
    void showFieldHelp(const char* item, QLineEdit* box);
    void speakFocusPrompt(QObject* control);
    clsFacility facilityFromBoxes() const;
    // Shows the validation messages in the warnings window.
    void showValidationMessages(const std::vector<std::string>& messages);
    void closeWindow();

    std::array<Box, BoxCount> boxes_;
    QGroupBox* facilityFrame_;
    QGroupBox* agentFrame_;
    std::array<QPushButton*, 2> cmdSaveCancel{};
    bool changed_ = false;
    std::int32_t helpContextId_ = 0;
    // The record the boxes were filled from, against which a save checks for another user's
    // change (kept apart from the re-read of the save check).
    clsFacility filledFrom_;
};

// The window for facility maintenance, shown modally as it loads: everything may be edited.
void MaintainFacilityWindow();
// The window for an assessment of kind loctype (FacInfo::EditFacilityInfo).
void EditFacilityWindow(const std::string& loctype);

} // namespace lookup
