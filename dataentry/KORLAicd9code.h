#pragma once

// The ICD-9 and CPT code picker of ICD9Code and CodeList fields: the class the field object makes
// and the modal window EditVarCode it shows. The user searches the diagnosis or procedure codes of
// ICD9.MDB by code or description, moves codes into a selection and confirms; the picker gives back
// lines "(" code ") " description, an empty text (Clear Value) or "CANCEL", or a code set or range
// token for a caller that asks for one.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace dataentry {

class EditVarCode : public QDialog {
public:
    explicit EditVarCode(QWidget* parent = nullptr);
    ~EditVarCode() override;

    // Public variables, set before EditCode.
    std::string frm_medspath;
    platform::dao::Recordset* frm_drivtabl = nullptr;
    std::string frm_apppath;
    std::string pubfieldname;
    std::string ReturnCode;
    std::string FormMode;
    std::int16_t FormStyle = 1;
    bool GetSetOrRange = false;
    std::string icdcpt_equation;
    std::int16_t MaxSelect = 0;
    bool pubicd9decimal = false;
    bool IncludeECodes = true;
    bool IncludeVCodes = true;

    // Prepares the window for the variable and shows it modally.
    void EditCode();

    QLineEdit& Txtsearch(int index) { return *Txtsearch_.at(static_cast<std::size_t>(index)); }
    QListWidget& lstdescs() { return *lstdescs_; }
    QListWidget& lstsel() { return *lstsel_; }
    QPushButton& cmdmove(int index) { return *cmdmove_.at(static_cast<std::size_t>(index)); }
    QRadioButton& optsetrange(int index) { return *optsetrange_.at(static_cast<std::size_t>(index)); }
    QPushButton& Cmdaction(int index) { return *Cmdaction_.at(static_cast<std::size_t>(index)); }
    QGroupBox& FrmGroup() { return *FrmGroup_; }
    QLabel& lblICD9(int index) { return *lblICD9_.at(static_cast<std::size_t>(index)); }
    QLineEdit& lstoptcodes() { return *lstoptcodes_; }
    // The hidden lists: the decimal-point code of each entry of lstdescs and lstsel.
    const std::vector<std::string>& List1() const { return List1_; }
    const std::vector<std::string>& List2() const { return List2_; }

    // The code with its decimal point for a diagnosis ("D") or procedure ("P") code.
    static std::string format_code(const std::string& code, const std::string& kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search_codes(const std::string& text, bool byDescription);
    void cmdmove_Click(int index);
    void Cmdaction_Click(int index);
    void load_selected_codes(const std::string& token);
    std::string build_option_codes();
    std::string describe_code_list();
    bool openCodes();
    void closeCodes();
    bool diagnosis() const;

    std::array<QLineEdit*, 2> Txtsearch_{};
    std::array<QLabel*, 4> lblICD9_{};
    QListWidget* lstdescs_;
    QListWidget* lstsel_;
    std::array<QPushButton*, 2> cmdmove_{};
    QGroupBox* FrmGroup_;
    std::array<QRadioButton*, 2> optsetrange_{};
    QLineEdit* lstoptcodes_;
    std::array<QPushButton*, 3> Cmdaction_{};
    std::vector<std::string> List1_;
    std::vector<std::string> List2_;

    platform::dao::Database codes_;
    platform::dao::Recordset table_;
    std::int16_t edittype_ = 0;
};

// The picker's class: no state; each call sets every public variable of a new EditVarCode.
class KORLAicd9code {
public:
    void GetICD9Code(std::string& medsPath, platform::dao::Recordset& drivtabl, std::string& apppath,
                     std::string& pubfieldname, std::string& ReturnCode, std::string& FormMode,
                     std::int16_t& FormStyle, bool& GetSetOrRange, std::string& icdcpt_equation,
                     std::int16_t& MaxSelect, bool& pubicd9decimal, std::string& help_general_file,
                     std::string& form_helpcontextid);
    // The same; FilterDef with "E" or "V" leaves out the diagnosis codes beginning with that letter.
    void GetICD9CodeWithFilter(std::string& medsPath, platform::dao::Recordset& drivtabl, std::string& apppath,
                               std::string& pubfieldname, std::string& ReturnCode, std::string& FormMode,
                               std::int16_t& FormStyle, bool& GetSetOrRange, std::string& icdcpt_equation,
                               std::int16_t& MaxSelect, bool& pubicd9decimal, std::string& help_general_file,
                               std::string& form_helpcontextid, std::string& FilterDef);
};

} // namespace dataentry
