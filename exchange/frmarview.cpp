/*
 * Shows a text report for reading, printing and exporting or, in the speech mode, offers to save
 * it as a PDF instead. RunReport calls prepare, which picks one of these two faces from
 * SpeechEnabled and fills the viewer, and then blocks in exec until the window closes. The
 * prompt's buttons lead to cmdsapi_Click, which writes to the pdf_path that prepare has set, so
 * prepare has to come first. The event filter speaks the prompt's text or button when it gets the
 * focus.
 */
#include "exchange/frmarview.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/ControlArray.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

namespace pr = platform::report;

namespace {

void tellFailure(const std::string& message)
{
    shell::VelMsg(message, shell::vbOKOnly, "");
}

} // namespace

// Members are initialised in the order of their declaration, so frmsapi must stay declared before
// the three controls that take it as their parent.
frmarview::frmarview(QWidget* parent)
    : pr::ReportWindow(parent)
    , frmsapi(new QFrame(this))
    , lblsapi(new QPlainTextEdit(frmsapi))
    , cmdsapiOk(new QPushButton(QStringLiteral("OK"), frmsapi))
    , cmdsapiCancel(new QPushButton(QStringLiteral("Cancel"), frmsapi))
{
    setObjectName(QStringLiteral("frmarview"));
    setWindowTitle(QStringLiteral("Report View Window"));
    viewer().setObjectName(QStringLiteral("arv"));
    fileMenu().setObjectName(QStringLiteral("mnuFile"));
    fileMenu().menuAction()->setObjectName(QStringLiteral("mnuFileAction"));
    exportAction(pr::ExportFormat::Pdf).setObjectName(QStringLiteral("miFPDFExport"));
    exportAction(pr::ExportFormat::Rtf).setObjectName(QStringLiteral("miFRTFExport"));
    exportAction(pr::ExportFormat::Text).setObjectName(QStringLiteral("miFTEXTExport"));
    QAction& excel = exportAction(pr::ExportFormat::Spreadsheet);
    excel.setObjectName(QStringLiteral("miFExcelExport"));
    excel.setVisible(false);
    excel.setEnabled(false);
    printAction().setObjectName(QStringLiteral("miFPrint"));
    printerSetupAction().setObjectName(QStringLiteral("miFPrinterSetup"));
    exitAction().setObjectName(QStringLiteral("miFExit"));

    frmsapi->setObjectName(QStringLiteral("frmsapi"));
    lblsapi->setObjectName(QStringLiteral("lblsapi"));
    lblsapi->setReadOnly(true);
    lblsapi->setFrameShape(QFrame::NoFrame);
    lblsapi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The member numbers 0 and 1 match the index that each button passes to cmdsapi_Click below.
    platform::ui::nameMember(*cmdsapiOk, QStringLiteral("cmdsapi"), 0);
    platform::ui::nameMember(*cmdsapiCancel, QStringLiteral("cmdsapi"), 1);
    auto* prompt = new QVBoxLayout(frmsapi);
    prompt->addWidget(lblsapi);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdsapiOk);
    buttons->addWidget(cmdsapiCancel);
    prompt->addLayout(buttons);
    // The sizes are in twips: at 15 twips to a pixel, 6000 by 2400 makes a panel of 400 by 160
    // pixels.
    platform::ui::setTwipsGeometry(*frmsapi, {0, 0, 6000, 2400});
    layout()->addWidget(frmsapi);
    frmsapi->hide();
    connect(cmdsapiOk, &QPushButton::clicked, this, [this] { cmdsapi_Click(0); });
    connect(cmdsapiCancel, &QPushButton::clicked, this, [this] { cmdsapi_Click(1); });
    for (QWidget* spoken : std::initializer_list<QWidget*>{lblsapi, cmdsapiOk, cmdsapiCancel}) {
        spoken->installEventFilter(this);
    }
    shell::installKeyPreview(*this, *this);

    exportFailed = [](const std::string& path) { tellFailure("The report could not be saved. (" + path + ")"); };
    printFailed = [] { tellFailure("The report could not be printed."); };
}

frmarview::~frmarview() = default;

void frmarview::prepare(pr::Report& rpt, const std::string& apppath, const std::string& Filename)
{
    shell::ShellState& state = shell::shellState();
    const bool speech = state.SpeechEnabled != 0;
    if (!speech) {
        state.HelpFile = shell::QualifyPath(apppath) + "keshhelp32.hlp";
    }
    zfilename = Filename;
    if (speech) {
        // The path is set in the speech mode alone; a Filename of "quillet_track" gives a path
        // ending in "quillet_track.pdf". The same string is shown in the prompt and used by
        // cmdsapi_Click, so the user agrees to the very file that is written.
        pdf_path = shell::QualifyPath(apppath) + zfilename + ".pdf";
        lblsapi->setPlainText(QString::fromStdString(
            "The following report will be saved in P D F format and can be read by a third party reader.\r\n\r\n" +
            pdf_path + "\r\n\r\n OK to continue?"));
        frmsapi->show();
        viewer().hide();
        viewer().setFocusPolicy(Qt::NoFocus);
        fileMenu().menuAction()->setVisible(false);
        resize(frmsapi->width() + platform::ui::toPixels(150), frmsapi->height() + platform::ui::toPixels(420));
        shell::CenterForm(*this);
    } else {
        frmsapi->hide();
        viewer().show();
        fileMenu().menuAction()->setVisible(true);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The report goes to the viewer in both modes, even though the speech mode keeps the viewer
    // hidden.
    viewer().setReport(rpt);
}

void frmarview::RunReport(pr::Report& rpt, const std::string& apppath, const std::string& Filename)
{
    prepare(rpt, apppath, Filename);
    exec();
}

void frmarview::cmdsapi_Click(int index)
{
    if (index == 0) {
        // The report holds patient data: the file is the owner's alone from the start.
        const QString path = QString::fromStdString(pdf_path);
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile file(path);
        // Opening for writing creates the file with the owner's rights or empties an existing one,
        // before any report text is in it.
        if (file.open(QIODevice::WriteOnly, ownerOnly)) {
            file.close();
            // The rights given to open count only for a file it creates, so one left from an
            // earlier save has its rights set here.
            QFile::setPermissions(path, ownerOnly);
        }
        exportReportTo(pr::ExportFormat::Pdf, pdf_path);
    }
    // Both buttons close the window, which lets exec in RunReport return; Cancel does so without
    // writing a file.
    close();
}

bool frmarview::eventFilter(QObject* watched, QEvent* event)
{
    if (shell::speechHelpKey(*event)) {
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == lblsapi) {
            shell::SpeakItem(lblsapi->toPlainText().toStdString());
        } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
            shell::SpeakItem(shell::withoutAmpersands(button->text()));
        }
    }
    // A focus event is spoken but not consumed, so the control still receives it.
    return pr::ReportWindow::eventFilter(watched, event);
}

} // namespace exchange
