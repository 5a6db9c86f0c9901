#pragma once

#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace shell {

// The file name of this system's PDF reader program, accepted as the reader besides the
// classic reader names.
inline constexpr const char* PdfReaderProgramName = "quillet-pdfreader";

// The preferences of the installation, on eight tabs. Each lives in one of three stores: KESH.INI
// of this workstation, the installation flags of the dictionary's SYSTEM tag, and the data-store
// folder of FILES.MDB; the session holds the value in use. OK and Apply check and store them in a
// fixed order; the first failed check stops there and shows its field. A changed data-store
// folder ends the program. For systems administrators only.
class frmoptions : public QDialog {
    Q_OBJECT

public:
    explicit frmoptions(QWidget* parent = nullptr);

    // Shows the window modally; refuses, with a message, a user without the right "S;".
    static void load_form();

    // The spoken name of the active tab; empty for none.
    std::string TabSpokenName() const;
    // With speech on, the note replaces the pick-one choice and the browse buttons are hidden.
    void ArrangeForSpeech();

    void vaTabPro1_Click(int tab);
    void chkspeak_Click();
    void cbarcsize_Click();
    void TxtBackupPath_Change();
    void cmdSelectAdobeDir_Click();
    // 0 OK, 1 Cancel, 2 Apply.
    void cmdOptions_Click(int index);

    // The index of the frame on show.
    int CurrentTab = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape is Cancel.
    void reject() override;

private:
    void Form_Load();
    void buildTabs();
    // Any change of a field or choice: Apply is the pending-change flag.
    void changed();
    // The store sequence of OK and Apply; true when it ran to its end.
    bool storeSettings();
    bool storeFolder(QLineEdit& field, int tab, const char* message, std::string& property, const char* key);
    bool storeDataStoreFolder();
    void stopOnTab(int tab, QWidget& field, const std::string& message);
    void writeSetting(const char* key, const std::string& value);
    void showTab(int tab);
    // The prompt of a control taking the focus, or of a click on it.
    void speakPrompt(QObject* control, bool clicked);
    void browseFolder(QLineEdit& field, const std::string& defaultFolder);

    QTabBar* vaTabPro1;
    std::array<QFrame*, 8> frameopt{};

    QGroupBox* fraColorTabs;
    QLabel* lblColorTabs;
    QCheckBox* cbnocolortabs;
    QGroupBox* fraWarnings;
    QLabel* lblWarnings;
    QCheckBox* CBWarn;
    QGroupBox* fraOpenAssessments;
    QLabel* lblOpenAssessments;
    QCheckBox* cbnoopeninuse;
    QGroupBox* fraAcrobat;
    QLabel* lblAcrobat;
    QLineEdit* txtAdobeFile;
    QPushButton* cmdSelectAdobeDir;
    QLabel* lblAcrobatNote;
    QGroupBox* fraPrinting;
    QLabel* lblPrinting;
    QCheckBox* cbsilent;
    QGroupBox* SeqFrame;
    QLabel* lblSequence;
    QCheckBox* CBSeq;
    QGroupBox* fraPickOne;
    QLabel* lblPickOne;
    std::array<QRadioButton*, 2> Option1{};
    QLineEdit* txtsapioption;
    QGroupBox* fraInstallation;
    QLabel* lblInstallation;
    QLabel* lblLocation;
    QLineEdit* txtlocation;
    QLabel* lblPhone;
    QLineEdit* fpPhone;
    QGroupBox* fraArchiveSize;
    QLabel* lblArchiveSize;
    QCheckBox* cbarcsize;
    QLineEdit* fpArcSize;
    QLabel* lblArcSizeEnd;
    QCheckBox* chkspeak;
    QGroupBox* fraBackupPath;
    QLabel* lblBackupPath;
    QLineEdit* TxtBackupPath;
    QPushButton* cmdSelectBackupPath;
    QLabel* lblBackupNote;
    QGroupBox* FrameCompression;
    std::array<QRadioButton*, 3> optCompress{};
    QGroupBox* fraDatabases;
    QLabel* lblDatabases;
    QLabel* lblDataStorePath;
    QLineEdit* txttarvomdb;
    QPushButton* cmdSelectKESHMDBDir;
    QLabel* lblDatabasesNote;
    QGroupBox* fraDefaults;
    QLabel* lblDefaults;
    QLabel* lblReportPath;
    QLineEdit* txtReportPath;
    QPushButton* cmdSelectReportDir;
    QLabel* lblExportPath;
    QLineEdit* txtExportPath;
    QPushButton* cmdSelectExportDir;
    QLabel* lblImportPath;
    QLineEdit* txtImportPath;
    QPushButton* cmdSelectImportDir;
    QLabel* lblPrintPath;
    QLineEdit* txtPrintPath;
    QPushButton* cmdSelectPrintDir;
    std::array<QPushButton*, 3> cmdOptions{};
};

} // namespace shell
