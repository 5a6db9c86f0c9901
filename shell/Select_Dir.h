#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class DriveList;
class FileList;
class FolderList;

// The folder picker: the volumes, the folder tree and the data-store files of the folder on the
// right and left, and the chosen folder in a text box that can be typed into. With the speaking
// feature on, the volume list and the tree are disabled and the folder is typed.
class Select_Dir : public QDialog {
    Q_OBJECT

public:
    // Loading the window positions it on startFolder (formvar1).
    explicit Select_Dir(const std::string& startFolder = {}, QWidget* parent = nullptr);

    // Before the window is shown, the folder to start in; after it has closed, the chosen
    // folder with a trailing "/" (as typed), or "None" when the user cancelled.
    std::string formvar1;

    // Positions the lists on the folder in formvar1; the application folder when it does not
    // exist (after a message).
    void SetupSelect();

    void Dir1_Change();
    void Drive1_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    // What the file list speaks.
    std::string filePrompt() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and closing the window count as Cancel.
    void reject() override;

private:
    void Form_Load();

    QLabel* lblFileName;
    QLineEdit* Text2;
    FileList* File1;
    QLabel* lblFileType;
    QComboBox* Combo1;
    QLabel* lblDirectories;
    QLineEdit* Text1;
    FolderList* Dir1;
    QLabel* lblDrives;
    DriveList* Drive1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// The whole exchange for a folder setting: the picker starts in the current folder (the default
// folder when the current one is empty); the result is the chosen folder, or the current folder
// unchanged on Cancel. A result whose folder does not exist is returned after a message naming it.
std::string SelectPath(const std::string& currentFolder, const std::string& defaultFolder);

} // namespace shell
