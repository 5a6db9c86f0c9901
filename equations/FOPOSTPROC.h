#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace equations {

class WarningsPrinter;

// The post-processing warnings window: the lines post-processing collected (also the list its
// passes write into), the selected line in full below the list, printing, and the choice of going
// on or going back to data entry. The facility and patient windows use it for their own checks,
// giving it their caption, hiding "Continue" and renaming "Return to Data Entry".
//
// Loading the window is constructing it and unloading it is destroying it: the lines and the
// result live as long as the object.
class FOPOSTPROC : public QDialog {
    Q_OBJECT

public:
    // The lookup library's edition differs only in behaviour: its own caption, "Print Warnings"
    // always shown and nothing spoken. Its library turns ret_from_fopostproc into its own flag.
    enum class Edition { DataEntry, Lookup };

    explicit FOPOSTPROC(Edition edition = Edition::DataEntry, QWidget* parent = nullptr);
    ~FOPOSTPROC() override;

    // True after "Continue" and when the window is closed any other way; false after "Return to
    // Data Entry".
    bool ret_from_fopostproc = true;

    QListWidget& list1() { return *list1_; }
    // "Continue", which callers may hide.
    QPushButton& MhCommand3() { return *MhCommand3_; }
    // "Return to Data Entry", which callers may give another caption.
    QPushButton& MhCommand1() { return *MhCommand1_; }

    // The help topic F1 opens while speech is off; no help while the file is empty.
    void setHelpContext(const std::string& helpFile, std::int32_t contextId);

    // Replaces the system's default printer, for "Print Warnings".
    void setPrinter(std::unique_ptr<WarningsPrinter> printer);

    // The lines of the list, in order.
    std::vector<std::string> lines() const;
    // What the list says for itself to a listener: its selected line and how to move on.
    std::string spokenDescription() const;

    void list1_Click();
    void Command1_Click();
    void MhCommand3_Click();
    void MhCommand1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void speak(const std::string& text) const;
    void showHelpTopic();

    Edition edition_;
    QLabel* Label2;
    QListWidget* list1_;
    QLabel* Label3;
    QPlainTextEdit* Mh3dText1;
    QPushButton* Command1;
    QPushButton* MhCommand3_;
    QPushButton* MhCommand1_;
    std::unique_ptr<WarningsPrinter> printer_;
    std::string helpFile_;
    std::int32_t helpContextId_ = 0;
};

// Shows the loaded window modally when its list holds lines, first line selected, and unloads it
// in every case. True when the user chose "Return to Data Entry"; false for "Continue", for a
// window closed without a choice, and for an empty or unloaded window, which is not shown.
bool Show_Warnings_Window(std::unique_ptr<FOPOSTPROC>& window);

} // namespace equations
