/*
 * Shows the product box with the current time, user and version details, either waiting for Close
 * or staying open beside the program. load_about_box fills the captions and values first and then
 * shows the dialog; a one-second timer refreshes the time while it is visible. The label numbers
 * tie the constructor, fill and spokenSummary together, since all three find a caption by its slot
 * in mh3dlabel1. When Close gets the focus, the displayed texts are read out as one sentence.
 */
#include "shell/frmSplash.h"

#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/Date.h"
#include "platform/clock/Clock.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace shell {

namespace {

namespace dao = platform::dao;

// Gives a 12-hour time without a leading zero on the hour, such as 3:05:09 PM.
std::string timeText()
{
    return toStd(platform::clock::now().toString(QStringLiteral("h:mm:ss AP")));
}

std::string dateText(const platform::automation::Date& date)
{
    // Month and day are padded to two digits, so 1 October 2007 gives "10/01/2007". That is ten
    // characters and the terminator, and snprintf cuts off longer text at the buffer's end.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month(), date.day(), date.year());
    return text;
}

// A borderless read-only field in the window's colour.
QLineEdit* readOnlyField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFrame(false);
    // Keeps the fields out of the tab order, so the focus goes to Close, whose focus event
    // triggers the spoken summary.
    field->setFocusPolicy(Qt::NoFocus);
    QPalette palette = field->palette();
    // Base is the background a line edit paints, so giving it the window colour makes the field
    // look like plain text.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    return field;
}

} // namespace

// Several controls take picSplash2 as their parent. Members are initialised in the order of their
// declaration, not of this list, so picSplash2 must stay declared ahead of them.
frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
    , Picture1(new QLabel(this))
    , Label1(new QLabel(QString::fromLatin1(ProductTitle), this))
    , picSplash2(new QFrame(this))
    , timetext(readOnlyField(picSplash2))
    , whoami(readOnlyField(picSplash2))
    , versid(readOnlyField(picSplash2))
    , Mh3dLabel8(new QLabel(picSplash2))
    , version(readOnlyField(picSplash2))
    , cmdSplash(new QPushButton(QStringLiteral("Close"), this))
    , tmrSplash(new QTimer(this))
    , dictionary_(std::make_unique<dao::Database>())
{
    setObjectName(QStringLiteral("frmSplash"));
    // Without a title of its own the window system would show the program's file name.
    setWindowTitle(QString::fromLatin1(ProductTitle));
    // The index is the label's slot in mh3dlabel1 and says nothing about its place on screen; the
    // grid rows further down decide that.
    const struct {
        int index;
        const char* caption;
    } labels[] = {{0, "Current Time:"}, {7, "Current User:"}, {6, "Version ID:"}, {5, "Version Date:"},
                  {2, "Dictionary Version:"}};
    for (const auto& label : labels) {
        auto* widget = new QLabel(QString::fromLatin1(label.caption), picSplash2);
        widget->setObjectName(QStringLiteral("mh3dlabel1(%1)").arg(label.index));
        mh3dlabel1[static_cast<std::size_t>(label.index)] = widget;
    }
    nameControls({{Picture1, "Picture1"},
                  {Label1, "Label1"},
                  {picSplash2, "picSplash2"},
                  {timetext, "timetext"},
                  {whoami, "whoami"},
                  {versid, "versid"},
                  {Mh3dLabel8, "Mh3dLabel8"},
                  {version, "version"},
                  {cmdSplash, "cmdSplash"}});
    tmrSplash->setObjectName(QStringLiteral("tmrSplash"));
    tmrSplash->setInterval(1000);

    Picture1->setPixmap(productPicture());
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSizeF(Label1->font().pointSizeF() * 2);
    title.setBold(true);
    Label1->setFont(title);
    picSplash2->setFrameShape(QFrame::StyledPanel);
    // In line with the read-only fields, whose text stands 2 pixels inside them.
    Mh3dLabel8->setIndent(2);

    auto* fields = new QGridLayout(picSplash2);
    // Pairs each caption slot with its value field, from top to bottom. The labels must already
    // exist, because the loop below takes them from the array.
    const struct {
        int label;
        QWidget* value;
    } rows[] = {{0, timetext}, {7, whoami}, {6, versid}, {5, Mh3dLabel8}, {2, version}};
    int row = 0;
    for (const auto& entry : rows) {
        fields->addWidget(mh3dlabel1[static_cast<std::size_t>(entry.label)], row, 0);
        fields->addWidget(entry.value, row, 1);
        ++row;
    }
    auto* top = new QHBoxLayout;
    top->addWidget(Picture1);
    top->addWidget(Label1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSplash);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(picSplash2);
    layout->addLayout(bottom);
    // Holds the dialog at the size its contents ask for: the user can't resize it, and it follows
    // when captions change length.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cmdSplash->setDefault(true);

    connect(tmrSplash, &QTimer::timeout, this, &frmSplash::tmrSplash_Timer);
    connect(cmdSplash, &QPushButton::clicked, this, &frmSplash::cmdSplash_Click);
    installKeyPreview(*this, *this);
}

// Defined here because destroying the unique_ptr in dictionary_ needs the complete Database type,
// which this file includes.
frmSplash::~frmSplash() = default;

// With inInfo true the call returns only after the box is closed. Otherwise it returns at once,
// and the caller has to keep the object alive for as long as the box is to be seen.
void frmSplash::load_about_box(bool inInfo, const dao::Database& igdbdiction, const std::string& MySessionSoftwareVersionID,
                               const platform::automation::Date& MySessionSoftwareVersionDate, const std::string& userid)
{
    fill(igdbdiction, MySessionSoftwareVersionID, MySessionSoftwareVersionDate, userid);
    if (inInfo) {
        exec();
    } else {
        show();
    }
}

// The dictionary is assigned to the dialog's own Database first, because GetDictVersion reads from
// that one further down.
void frmSplash::fill(const dao::Database& dictionary, const std::string& versionId,
                     const platform::automation::Date& versionDate, const std::string& userId)
{
    *dictionary_ = dictionary;
    cmdSplash->setText(captionText(542, "Close"));
    const struct {
        int index;
        int text;
    } captions[] = {{0, 576}, {7, 581}, {6, 580}, {5, 579}, {2, 578}};
    for (const auto& caption : captions) {
        QLabel* label = mh3dlabel1[static_cast<std::size_t>(caption.index)];
        // The Latin-1 bytes are a temporary that lives until the end of this statement, long
        // enough for the call but not for keeping the pointer.
        label->setText(captionText(caption.text, label->text().toLatin1().constData()));
    }
    // The order matters: new captions can change the size the dialog needs, and centring has to
    // work with the final size.
    adjustSize();
    CenterForm(*this);
    whoami->setText(toQt(userId));
    timetext->setText(toQt(timeText()));
    version->setText(toQt(GetDictVersion()));
    versid->setText(toQt(versionId));
    Mh3dLabel8->setText(toQt(dateText(versionDate)));
}

// A missing row and a failed query both give an empty text, so the box still opens, with the
// dictionary version left blank.
std::string frmSplash::GetDictVersion()
{
    try {
        dao::Recordset system = dictionary_->OpenRecordset("SELECT versionid FROM system WHERE modulename = ?",
                                                           dao::dbOpenSnapshot, {dao::Variant("KESH")});
        return system.EOF_() ? std::string() : trimBlanks(system.Fields("versionid").Value().toString());
    } catch (const std::exception&) {
        return std::string();
    }
}

void frmSplash::tmrSplash_Timer()
{
    timetext->setText(toQt(timeText()));
}

void frmSplash::cmdSplash_Click()
{
    accept();
}

std::string frmSplash::spokenSummary() const
{
    // Builds one piece of the sentence as caption, value and comma. For label 6 "ID" is split so
    // that it is read as letters: "Version ID:" with KESH17 becomes "Version I D: KESH17, ".
    const auto part = [this](int label, const QString& value) {
        std::string caption = toStd(mh3dlabel1[static_cast<std::size_t>(label)]->text());
        if (label == 6) {
            caption = replaceAll(caption, "ID", "I D");
        }
        return caption + " " + toStd(value) + ", ";
    };
    // Takes the texts from the controls, so what is spoken matches what is shown, including
    // replaced captions and the latest time.
    std::string summary = toStd(Label1->text()) + ", " + part(0, timetext->text()) + part(7, whoami->text()) +
                          part(6, versid->text()) + part(5, Mh3dLabel8->text()) + part(2, version->text()) +
                          "software by the Ostrel, " + withoutAmpersands(cmdSplash->text());
    // Applied to the finished sentence, so the name is spelled out wherever it occurs, in the
    // title as well as in a value.
    return replaceAll(summary, "Tarvo", "T A R V O");
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // The focus event is only observed and still goes on to the base class; a speech help key is
    // consumed by returning true.
    if (event->type() == QEvent::FocusIn && watched == cmdSplash) {
        SpeakItem(spokenSummary());
    } else if (speechHelpKey(*event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The timer runs only between showing and hiding, so a hidden dialog does no work each second.
    tmrSplash->start();
}

void frmSplash::hideEvent(QHideEvent* event)
{
    tmrSplash->stop();
    QDialog::hideEvent(event);
}

} // namespace shell
