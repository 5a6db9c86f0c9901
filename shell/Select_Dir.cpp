/*
 * Runs the modal folder picker and the function through which callers change a folder setting.
 * formvar1 carries the start folder in and the result out, while Text1 holds what OK will return,
 * so the lists count only through the text they write there. Choosing a volume opens its folder in
 * the tree, and the tree's callback then updates the text box and the file list. The constructor
 * ends with Form_Load(), once the widgets and callbacks exist.
 */
#include "shell/Select_Dir.h"

#include "shell/FolderLists.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr const char* FilePattern = "kesh.mdb";

// The lists take folders without the closing slash that QualifyPath() puts on: "/data/" becomes
// "/data", and the root stays "/".
QString withoutTrailingSlash(const std::string& folder)
{
    QString path = toQt(folder);
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

} // namespace

Select_Dir::Select_Dir(const std::string& startFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , formvar1(startFolder)
    , lblFileName(new QLabel(this))
    , Text2(new QLineEdit(this))
    , File1(new FileList(this))
    , lblFileType(new QLabel(this))
    , Combo1(new QComboBox(this))
    , lblDirectories(new QLabel(this))
    , Text1(new QLineEdit(this))
    , Dir1(new FolderList(this))
    , lblDrives(new QLabel(this))
    , Drive1(new DriveList(this))
    , cmdOK(new QPushButton(this))
    , cmdCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("Select_Dir"));
    nameControls({{lblFileName, "lblFileName"},
                  {Text2, "Text2"},
                  {File1, "File1"},
                  {lblFileType, "lblFileType"},
                  {Combo1, "Combo1"},
                  {lblDirectories, "lblDirectories"},
                  {Text1, "Text1"},
                  {Dir1, "Dir1"},
                  {lblDrives, "lblDrives"},
                  {Drive1, "Drive1"},
                  {cmdOK, "cmdOK"},
                  {cmdCancel, "cmdCancel"}});
    // Text2 and Combo1 only display the fixed file pattern and file type; nothing reads a choice
    // from them.
    Text2->setEnabled(false);
    Combo1->setEnabled(false);
    lblFileName->setBuddy(File1);
    lblFileType->setBuddy(Combo1);
    lblDirectories->setBuddy(Text1);
    lblDrives->setBuddy(Drive1);
    cmdOK->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(Text2, 1, 0);
    grid->addWidget(File1, 2, 0);
    grid->addWidget(lblFileType, 3, 0);
    grid->addWidget(Combo1, 4, 0);
    grid->addWidget(lblDirectories, 0, 1);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(Dir1, 2, 1);
    grid->addWidget(lblDrives, 3, 1);
    grid->addWidget(Drive1, 4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);
    // The window takes the size its layout asks for and cannot be resized, so the two lists below
    // get fixed sizes of their own.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    File1->setFixedSize(200, 220);
    Dir1->setFixedSize(240, 220);
    setTabOrder(Text1, Dir1);
    setTabOrder(Dir1, Drive1);
    setTabOrder(Drive1, File1);
    setTabOrder(File1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // Set before Form_Load(), because the first positioning relies on Dir1_Change() to fill the
    // file list.
    Dir1->onChange = [this] { Dir1_Change(); };
    Drive1->onChange = [this] { Drive1_Change(); };
    connect(cmdOK, &QPushButton::clicked, this, &Select_Dir::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Select_Dir::cmdCancel_Click);
    connect(File1, &QListWidget::itemClicked, this, [this] { SpeakItem(filePrompt()); });
    installKeyPreview(*this, *this);

    Form_Load();
}

void Select_Dir::Form_Load()
{
    setWindowTitle(captionText(757, "Select Directory"));
    lblDirectories->setText(captionText(758, "&Directories:"));
    lblDrives->setText(captionText(759, "Dri&ves:"));
    lblFileName->setText(captionText(760, "File &Name:"));
    lblFileType->setText(captionText(761, "File &Type:"));
    cmdOK->setText(captionText(627, "OK"));
    cmdCancel->setText(captionText(515, "Cancel"));
    adjustSize();
    CenterForm(*this);

    Combo1->addItem(QStringLiteral("All Files (*.*)"));
    Combo1->setCurrentIndex(0);
    // No folder is set yet, so this only stores the pattern; the files are read when SetupSelect()
    // positions the tree.
    File1->setPattern(QString::fromLatin1(FilePattern));
    Text2->setText(QString::fromLatin1(FilePattern));

    // The speech setting is -1 for on and 0 for off. Disabling the lists stops the user, not the
    // code, so SetupSelect() can still position them.
    const bool speech = shellState().SpeechEnabled == -1;
    Dir1->setEnabled(!speech);
    Drive1->setEnabled(!speech);

    SetupSelect();
}

void Select_Dir::SetupSelect()
{
    std::string folder = QualifyPath(formvar1);
    if (!DirExists(folder)) {
        VelMsg("The directory does not exist.  Changing to the application directory.", vbOKOnly, "");
        folder = QualifyPath(shellState().AppPath);
    }
    const QString path = withoutTrailingSlash(folder);
    // A successful setPath() runs Dir1_Change(), which fills the text box and the file list.
    // setDrive() runs no callback, so the two calls do not set each other off.
    Dir1->setPath(path);
    Drive1->setDrive(path);
    // When setPath() refuses the folder no callback runs; this still brings the text box into line
    // with the tree.
    Text1->setText(Dir1->path());
}

void Select_Dir::Dir1_Change()
{
    // Replaces whatever was typed. It does not work the other way round: typing in the text box
    // leaves the tree and the file list where they are.
    Text1->setText(Dir1->path());
    File1->setPath(Dir1->path());
}

void Select_Dir::Drive1_Change()
{
    const QString drive = Drive1->drive();
    bool ready = false;
    {
        // The inner block ends the wait cursor before a message box can open.
        const platform::ui::WaitCursor hourglass;
        // The tree is touched only if the volume is ready, and setPath() can still refuse a folder
        // that cannot be read. In both cases the tree keeps its old folder.
        ready = QStorageInfo(drive).isReady() && Dir1->setPath(drive);
        if (ready) {
            Text1->setText(Dir1->path());
        }
    }
    // By now the volume list already shows the refused choice, so it is set back to the volume of
    // the tree's folder.
    if (!ready) {
        VelMsg(toStd(captionText(259, "The drive is not ready.")), vbCritical, "");
        // The lists stay on the folder they showed.
        Drive1->setDrive(Dir1->path());
    }
}

void Select_Dir::cmdOK_Click()
{
    // Taken from the text box, not the tree, so a typed folder wins: " /data/kesh " gives
    // "/data/kesh/". Whether it exists is checked by SelectPath() after the window has closed.
    formvar1 = QualifyPath(trimBlanks(toStd(Text1->text())));
    accept();
}

void Select_Dir::cmdCancel_Click()
{
    // SelectPath() compares with this exact text to recognise a cancel. The base class's reject()
    // is named explicitly because the override below calls this method, and a plain reject() would
    // recurse without end.
    formvar1 = "None";
    QDialog::reject();
}

void Select_Dir::reject()
{
    // Escape and closing the window come through here; without the detour formvar1 would still
    // hold the start folder and look like a choice.
    cmdCancel_Click();
}

std::string Select_Dir::filePrompt() const
{
    const std::string path = toStd(File1->path());
    if (File1->count() == 0) {
        return "No files are listed for selected directory " + path;
    }
    std::string prompt = "Scroll up or down to select a file.";
    const QListWidgetItem* selected = File1->currentItem();
    // A list can have a current item that is not selected, so both are tested before a file is
    // named.
    if (selected == nullptr || !selected->isSelected()) {
        return prompt + " No file currently selected for directory " + path;
    }
    // The text is copied before the character is removed, so the list entry itself does not
    // change.
    return prompt + " Currently selected file: " + toStd(QString(selected->text()).remove(u'>')) + " for directory " +
           path;
}

bool Select_Dir::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are spoken and then passed on, so the focus still moves as usual; only a key
    // that speechHelpKey() accepts stops here.
    if (event->type() == QEvent::FocusIn) {
        if (watched == cmdOK || watched == cmdCancel) {
            // The cast holds because watched has just been compared with the two push buttons.
            SpeakItem(withoutAmpersands(static_cast<QPushButton*>(watched)->text()));
        } else if (watched == Text1) {
            Speak_Entry_Item(18, toStd(Text1->text()), withoutAmpersands(lblDirectories->text()));
        } else if (watched == Text2) {
            Speak_Entry_Item(18, toStd(Text2->text()), withoutAmpersands(lblFileName->text()));
        } else if (watched == File1) {
            SpeakItem(filePrompt());
        }
    } else if (speechHelpKey(*event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::string SelectPath(const std::string& currentFolder, const std::string& defaultFolder)
{
    // Starting from the current folder means that a cancel, or a failure before the choice is
    // taken over, returns it unchanged.
    std::string result = currentFolder;
    try {
        // A current folder made up only of blanks counts as empty too.
        Select_Dir picker(trimBlanks(currentFolder).empty() ? defaultFolder : currentFolder);
        picker.exec();
        if (picker.formvar1 != "None") {
            result = picker.formvar1;
        }
        std::string fileName;
        const std::string folder = split_path(result, fileName);
        if (!folder.empty() && !DirExists(QualifyPath(folder))) {
            VelMsg("Path " + folder + " not found.", vbCritical, "");
        }
    } catch (const std::exception& failure) {
        // The failure is reported here and goes no further, so callers get a folder in either
        // case.
        report_error("", "SelectPath", errorNumberOf(failure), failure.what());
    }
    return result;
}

} // namespace shell
