#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace reporting {

// "Select Report Options": which screens of the screen set the screen report prints.
class frmQUILLETReport : public QDialog {
    Q_OBJECT
public:
    explicit frmQUILLETReport(QWidget* parent = nullptr);
    ~frmQUILLETReport() override;

    // Fills the window for the screen set and shows it modally; then hands back the choices:
    // Cancel true when the window was cancelled or closed, else the chosen screen names ("ALL"
    // for all screens, "NONE" for none) and the include flags.
    void loadform(const std::string& screensetname, const std::string& facilitytitle, const std::string& dictionaryPath,
                  bool& Cancel, std::vector<std::string>& screenarray, bool& report_facility, bool& report_patient,
                  bool& report_system, const std::string& libraryFolder);

    // The selection rule after a key or mouse release in List1.
    void list_clear();

    void OK_Click();
    void Cancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cancel_ = true;
    std::vector<std::string> chosen_;
    bool includes_[3] = {false, false, false};
    std::string libraryFolder_;
    QPushButton* Cancel;
    QPushButton* OK;
    QListWidget* List1;
    QListWidget* List2;
    QCheckBox* chkoptions[3];
};

} // namespace reporting
