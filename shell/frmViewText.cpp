/*
 * Runs one modal window that shows a text, a variable's help, a report or notes, depending on a
 * mode number. The constructor builds the controls for all modes and hides those that only some
 * need; the member ViewText then fills, moves and shows what the mode calls for, and blocks in
 * exec. Closing goes through cmdView_Click(0), which puts the result into pubText before accepting
 * the dialog, so that ViewText can return it. The free ViewText at the end wraps one such run. The
 * kind decides between the speaking program window and the silent library variant, which shows
 * files in a box of its own.
 */
#include "shell/frmViewText.h"

#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/dao.h"
#include "platform/help/Help.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrinterDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

#include <exception>
#include <memory>

namespace shell {

namespace ui = platform::ui;

namespace {

// Sizes are in twips and pass through ui::toPixels or the twips helpers before they reach Qt.
// fileWidth replaces designWidth in the file modes, 3 and 6.
constexpr double designWidth = 7044;
constexpr double designHeight = 5304;
constexpr double fileWidth = 9150;

// The scroll bar is always on, so the text width stays the same whether or not the text overflows
// the box.
QPlainTextEdit* textBox(QWidget* parent, const char* name, const ui::TwipsRect& place)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::setTwipsGeometry(*box, place);
    return box;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, const ui::TwipsRect& place)
{
    auto* shown = new QLabel(QString::fromUtf8(caption), parent);
    shown->setObjectName(QString::fromLatin1(name));
    // Labels of this design are laid out from their top, as the arrows over the hint's gaps expect.
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTwipsGeometry(*shown, place);
    return shown;
}

// Speech counts as on only at exactly -1, the value the preferences window stores for it.
bool speechOn()
{
    return shellState().SpeechEnabled == -1;
}

// The text as the text boxes hold it: lines ended by line feeds.
QString shownText(std::string text)
{
    // Erasing the CR leaves the LF at the same position, where the next search resumes: "a\r\nb"
    // loses index 1 and becomes "a\nb". A CR without a following LF stays.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return toQt(text);
}

// The name is resolved before reading, and the text gets the same line ends as texts handed in
// directly.
QString fileText(const std::string& path)
{
    return shownText(read_text_file(platform::win::resolveFileName(path)));
}

} // namespace

// Creates each control once, whatever the mode. Only the mode tells which are needed, and it is
// not known until ViewText, so the mode-dependent ones start hidden.
frmViewText::frmViewText(QWidget* parent, Kind kind)
    : QDialog(parent)
    , kind_(kind)
{
    setObjectName(QStringLiteral("frmViewText"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    Label1_ = label(this, "Label1", "Definition of Data:", {75, 45, 1455, 225});
    Text1_ = textBox(this, "Text1", {90, 285, 5550, 840});
    Label2_ = label(this, "Label2", "Definition of Data:", {90, 1170, 1455, 225});
    Text2_ = textBox(this, "Text2", {90, 1440, 6810, 3315});
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setPointSizeF(9.6);
    bold.setBold(true);
    Text2_->setFont(bold);
    filedisplay_ = textBox(this, "filedisplay", {90, 100, 6810, 4300});
    filedisplay_->setReadOnly(true);
    filedisplay_->setFont(bold);
    filedisplay_->hide();
    struct Button {
        int index;
        const char* caption;
        ui::TwipsRect place;
    };
    // Index 2 has no button, so its slot in cmdView_ stays null. General Help and Print share one
    // place; ViewText shows General Help only in the library's mode 2, where Print is hidden.
    for (const Button& b : {Button{0, "Close", {5730, 4800, 1155, 375}}, Button{1, "General Help", {4560, 4800, 1155, 375}},
                            Button{3, "Print", {4560, 4800, 1155, 375}}, Button{4, "Copy", {5745, 780, 1155, 375}}}) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        ui::nameMember(*button, "cmdView", b.index);
        ui::setTwipsGeometry(*button, b.place);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        // The index is copied into the lambda, since b is gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, index = b.index] { cmdView_Click(index); });
        cmdView_[static_cast<std::size_t>(b.index)] = button;
        button->setVisible(b.index == 0);
    }
    chkdonotshow_ = new QCheckBox(QStringLiteral("Don't show this to me again."), this);
    chkdonotshow_->setObjectName(QStringLiteral("chkdonotshow"));
    ui::setTwipsGeometry(*chkdonotshow_, {150, 4830, 3900, 285});
    chkdonotshow_->hide();
    chkdonotshow_->installEventFilter(this);
    connect(chkdonotshow_, &QCheckBox::clicked, this, [this] {
        Speak_Entry_Item(2, chkdonotshow_->isChecked() ? "1" : "0", chkdonotshow_->text().toStdString());
    });
    // The arrows fill the gaps of the hint.
    Label4_ = label(this, "Label4", "Use    ,  , PgUp and PgDn to move around the file.", {120, 4815, 3825, 450});
    Label3_ = label(this, "Label3", "\u2191 \u2193", {450, 4815, 1815, 285});
    // The hint's box holds two lines.
    Label4_->setWordWrap(true);
    // Label3 is created after Label4 and so lies on top of it; the translucent background lets the
    // words of the hint show around the arrows.
    Label3_->setAttribute(Qt::WA_TranslucentBackground);
    Label3_->hide();
    Label4_->hide();
    // The filter lets eventFilter speak a box when it takes the focus, as it does for the buttons
    // and the check box above.
    for (QPlainTextEdit* box : {Text1_, Text2_, filedisplay_}) {
        box->installEventFilter(this);
    }
    setFixedSize(ui::toPixels(designWidth), ui::toPixels(designHeight));
    setTabOrder(Text1_, Text2_);
    setTabOrder(Text2_, cmdView_[4]);
    setTabOrder(cmdView_[4], cmdView_[3]);
    setTabOrder(cmdView_[3], cmdView_[0]);
}

// Throws ControlArrayError for an index outside the array and also for the unused slot: cmdView(2)
// throws. The range is tested first, so the lookup never uses a bad index.
QPushButton& frmViewText::cmdView(int index)
{
    if (index < 0 || index >= static_cast<int>(cmdView_.size()) || cmdView_[static_cast<std::size_t>(index)] == nullptr) {
        throw ui::ControlArrayError("cmdView", index);
    }
    return *cmdView_[static_cast<std::size_t>(index)];
}

// Loads pubfilename into the box, so the caller must set that name first. If the file is missing,
// the user is told and the box is left untouched; wide() has hidden Text2 by then, so the window
// opens without a text.
void frmViewText::showFile(QPlainTextEdit& box)
{
    if (!fileexists(pubfilename)) {
        const std::string message = "File not found: " + toUpperAscii(pubfilename);
        if (kind_ == Kind::LookupLibrary) {
            ui::show("Warning", message, ui::Buttons::Ok, ui::Icon::Critical, ui::DefaultButton::First);
        } else {
            VelMsg(message, vbOKOnly, "");
        }
        return;
    }
    ui::WaitCursor hourglass;
    box.setReadOnly(true);
    // A file keeps its own line breaks; listings are read in columns.
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.setPlainText(fileText(pubfilename));
    // The width is read after wide() has enlarged the window: 9150 gives a box about 8950 wide.
    // The height is 5304 - 1000 = 4304, which ends above the buttons at 4800.
    const double width = ui::twipsGeometry(*this).width;
    ui::setTwipsGeometry(box, {ui::twipsGeometry(box).left, 100, width - 200, designHeight - 1000});
    box.show();
}

// The two strings change meaning with the mode: in mode 3 ctitle is the file's path, in mode 6
// ctitle is the title and cText the path, and in the others cText is the text itself. The call
// returns once the window is closed.
std::string frmViewText::ViewText(const std::string& cText, const std::string& ctitle, std::int16_t nMode)
{
    pubmode = nMode;
    pubTitle = ctitle;
    pubText = cText;
    pubfilename = ctitle;
    const bool library = kind_ == Kind::LookupLibrary;
    // This sets the starting state of Print. For the library it is always hidden here, and modes
    // 1, 3 and 6 show it again below.
    cmdView(3).setVisible(!speechOn() && !library);
    auto textOnly = [&] {
        setWindowTitle(toQt(ctitle));
        // With the labels and Text1 hidden, Text2 takes over their room: 105 + 4620 = 4725, just
        // above the buttons at 4800.
        ui::setTwipsTop(*Text2_, 105);
        ui::setTwipsHeight(*Text2_, 4620);
        Label1_->hide();
        Text1_->hide();
        Label2_->hide();
        Text2_->setPlainText(shownText(cText));
    };
    // Moves the buttons to the right end of the wider window: Print ends at 6495 + 1155 = 7650, 75
    // before Close, and Close ends at 8880 of 9150. Text2 is hidden too, until showFile shows the
    // box it has filled.
    auto wide = [&] {
        setFixedWidth(ui::toPixels(fileWidth));
        ui::setTwipsLeft(cmdView(0), 7725);
        ui::setTwipsLeft(cmdView(3), 6495);
        Label1_->hide();
        Label2_->hide();
        Text1_->hide();
        Text2_->hide();
    };
    switch (nMode) {
    case 1:
        textOnly();
        if (library) {
            cmdView(3).show();
        }
        break;
    case 2:
        setWindowTitle(QStringLiteral("Variable Help"));
        Label1_->setText(QStringLiteral("Current Variable"));
        Label2_->setText(QStringLiteral("Definition"));
        Text1_->setPlainText(shownText(ctitle));
        Text2_->setPlainText(shownText(cText));
        if (library) {
            ui::setTwipsLeft(cmdView(1), ui::twipsGeometry(cmdView(3)).left);
            cmdView(1).show();
        }
        break;
    case 3:
        setWindowTitle(QStringLiteral("View Report"));
        wide();
        Label3_->show();
        Label4_->setVisible(!speechOn() || library);
        if (library) {
            cmdView(3).show();
        }
        showFile(library ? *filedisplay_ : *Text2_);
        break;
    case 4:
        setWindowTitle(QStringLiteral("Notes Screen"));
        Label1_->setText(QStringLiteral("Scratch Pad"));
        Label2_->setText(QStringLiteral("Notes"));
        cmdView(4).show();
        Text1_->setPlainText(shownText(ctitle));
        Text2_->setPlainText(shownText(cText));
        break;
    case 5:
        textOnly();
        break;
    case 6:
        setWindowTitle(toQt(ctitle));
        wide();
        chkdonotshow_->show();
        if (library) {
            cmdView(3).show();
        }
        // Replaces the title stored above; it must come before showFile, which reads pubfilename.
        pubfilename = cText;
        showFile(library ? *filedisplay_ : *Text2_);
        break;
    default:
        break;
    }
    // Centring waits until the mode has settled the width, as modes 3 and 6 widen the window.
    CenterForm(*this);
    exec();
    return pubText;
}

// Exceptions end here, so none leaves through Qt's signal handling and the window remains usable.
void frmViewText::cmdView_Click(int index)
{
    try {
        switch (index) {
        case 0:
            // Lines end in CR LF, as the text was given.
            pubText = pubmode == 4 || pubmode == 5
                          ? Text2_->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString()
                          : std::string();
            // pubText and the flag are both settled before accept(), which ends the exec that
            // ViewText waits in.
            if (pubmode == 6) {
                writeOptOut();
            }
            accept();
            break;
        case 1:
            if (const auto failure = platform::help::showContents(this, QualifyPath(appPath) + "keshhelp32.hlp")) {
                VelMsg(failure->description(), vbOKOnly, "");
            }
            break;
        case 3:
            printShown();
            break;
        case 4: {
            // Appends the scratch pad below the notes on a new line: "x" and "y" give "x\ny".
            // setPlainText puts the cursor back at the start, so it is then moved to the end.
            Text2_->setPlainText(Text2_->toPlainText() + "\n" + Text1_->toPlainText());
            QTextCursor end = Text2_->textCursor();
            end.movePosition(QTextCursor::End);
            Text2_->setTextCursor(end);
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
        // The window stays open.
    }
}

// Sends other ways of closing through Close, so they set the same result and write the same flag.
void frmViewText::reject()
{
    cmdView_Click(0);
}

void frmViewText::writeOptOut()
{
    // One failure is told; the window closes all the same.
    if (optOutWritten_) {
        return;
    }
    // Set before the attempt, so a failed write is not tried or reported a second time.
    optOutWritten_ = true;
    bool written = false;
    try {
        platform::dao::Database dictionary =
            platform::dao::OpenDatabase(platform::win::resolveFileName(QualifyPath(appPath) + "KESHDICT.MDB"));
        // The state of the box is written either way, so an unchecked box clears the flag.
        written = setSystemFlagIn(dictionary, "DONTSHOW;", chkdonotshow_->isChecked());
        dictionary.Close();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        VelMsg("Your choice could not be stored in " + QualifyPath(appPath) + "KESHDICT.MDB.", vbOKOnly, "");
    }
}

// Prints the text in mode 1 for both kinds, and the displayed file in modes 3 and 6 for the
// library. Other combinations return without a message.
void frmViewText::printShown()
{
    const bool library = kind_ == Kind::LookupLibrary;
    if (pubmode != 1 && !(library && (pubmode == 3 || pubmode == 6))) {
        return;
    }
    ui::WaitCursor hourglass;
    const std::unique_ptr<QPrinter> printer = ui::defaultPrinter();
    if (!printer) {
        VelMsg("No printer is set up.", vbOKOnly, "");
        return;
    }
    // QTextDocument wraps and divides the text into pages itself; the file branch below has to do
    // its own paging.
    if (pubmode == 1) {
        QTextDocument document(Text2_->toPlainText());
        document.setDefaultFont(Text2_->font());
        document.print(printer.get());
        return;
    }
    // The file line by line; a line of one form feed starts a new page.
    QPainter painter(printer.get());
    const QRect page = painter.viewport();
    const int lineHeight = painter.fontMetrics().lineSpacing();
    int y = lineHeight;
    // y is a baseline, so the first line sits one line height down. With a page height of 1000 and
    // lines of 40, the baselines run from 40 to 1000, 25 lines; the next, at 1040, opens a new
    // page and is drawn there. A form feed line is not drawn.
    for (const QString& line : filedisplay_->toPlainText().split('\n')) {
        if (line == QStringLiteral("\f") || y > page.height()) {
            printer->newPage();
            y = lineHeight;
            if (line == QStringLiteral("\f")) {
                continue;
            }
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}

// Speaks what has just taken the focus, for the program window with speech on. The event always
// goes on to QDialog, so the focus moves as usual.
bool frmViewText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && speechOn() && kind_ == Kind::Program) {
        if (watched == Text1_) {
            if (pubmode == 4) {
                Speak_Entry_Item(18, Text1_->toPlainText().toStdString(), " scratch pad text to copy ");
            } else {
                SpeakItem(Label1_->text().toStdString() + ":" + Text1_->toPlainText().toStdString());
            }
        } else if (watched == Text2_) {
            if (pubmode == 3 || pubmode == 6) {
                SpeakItem(windowTitle().toStdString() + ":" + Text2_->toPlainText().toStdString());
            } else if (pubmode == 4) {
                Speak_Entry_Item(18, Text2_->toPlainText().toStdString(), " notes ");
            } else {
                SpeakItem(Label2_->text().toStdString() + ":" + Text2_->toPlainText().toStdString());
            }
        } else if (watched == chkdonotshow_) {
            Speak_Entry_Item(2, chkdonotshow_->isChecked() ? "1" : "0", chkdonotshow_->text().toStdString());
        } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
            std::string spoken = withoutAmpersands(button->text());
            // Copy also reads out the scratch pad text that pressing it would append.
            if (button == cmdView_[4]) {
                spoken += " following scratch pad text to notes: " + Text1_->toPlainText().toStdString();
            }
            SpeakItem(spoken);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With speech on, F1 shows the speech help instead of reaching QDialog. Escape is swallowed,
// because QDialog would answer it by calling reject().
void frmViewText::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && speechOn() && kind_ == Kind::Program) {
        VelMsg(GetSAPIHelpFileMsg(), vbOKOnly, "");
        return;
    }
    // No control box: the window closes through its Close button only.
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

// appPath is set before the window runs, since help and the mode 6 flag build their paths from it.
// A std::exception gives an empty string, which is also the result of the modes that return no
// text.
std::string ViewText(const std::string& textOrFile, const std::string& title, std::int16_t mode,
                     const std::string& appPath, frmViewText::Kind kind)
{
    try {
        frmViewText viewer(nullptr, kind);
        viewer.appPath = appPath;
        return viewer.ViewText(textOrFile, title, mode);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace shell
