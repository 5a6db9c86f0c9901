/*
 * Builds and shows a modal dialog that lists the rows marked as in use in the data database.
 * ShowOpenAssessments constructs the dialog, the constructor lays out the controls and ends with
 * Form_Load, and that fills the list with the strings from OpenAssessmentLines, which reads and
 * formats the rows without touching a widget. The filled list is also the source of the prompt
 * that eventFilter has spoken when the button gets the focus.
 */
#include "management/frmOpenAssmts.h"

#include "management/StoreSupport.h"
#include "management/TARVOassessment.h"

#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/WaitCursor.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace management {

namespace dao = platform::dao;

std::vector<std::string> OpenAssessmentLines()
{
    // The table name cannot be a bound parameter, so it is quoted into the SQL text; the mark is
    // bound and compared with =, which makes "*" a literal asterisk and not a wildcard.
    dao::Recordset rows =
        dataDb().OpenRecordset("SELECT abstraid, kesh5a, kesh4, kesh7, kesh13 FROM " + dao::quoteName(ModuleId) +
                                   " WHERE isinuse = ? ORDER BY abstraid DESC",
                               dao::dbOpenSnapshot, {dao::Variant("*")});
    std::vector<std::string> lines;
    for (; !rows.EOF_(); rows.MoveNext()) {
        const auto text = [&rows](const char* column) { return textOf(rows.Fields(column).Value()); };
        lines.push_back("User:  " + text("abstraid"));
        std::string patient = "Patient:  " + text("kesh5a");
        // Values "Smith", "Ann" and "123" give "Patient:  Smith, Ann (SSN 123)"; with the last two
        // empty the line stays "Patient:  Smith".
        if (const std::string first = text("kesh4"); !first.empty()) {
            patient += ", " + first;
        }
        if (const std::string ssn = text("kesh7"); !ssn.empty()) {
            patient += " (SSN " + ssn + ")";
        }
        lines.push_back(patient);
        if (const std::string reference = text("kesh13"); !shell::trimBlanks(reference).empty()) {
            lines.push_back("Reference Date:  " + reference);
        }
        lines.emplace_back(" ");
    }
    // A row adds at least three lines, so an empty vector means that the query returned no rows.
    if (lines.empty()) {
        lines.emplace_back("There are no assessments currently open for data entry.");
    }
    return lines;
}

frmOpenAssmts::frmOpenAssmts(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Label1(new QLabel(QStringLiteral("Assessments that are currently open for data entry:"), this))
    , lstOpenAssmts(new QListWidget(this))
    , cmdclose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmOpenAssmts"));
    setWindowTitle(QStringLiteral("QUILLET Open Assessments"));
    shell::nameControls({{Label1, "Label1"}, {lstOpenAssmts, "lstOpenAssmts"}, {cmdclose, "cmdclose"}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lstOpenAssmts, 1);
    layout->addWidget(cmdclose, 0, Qt::AlignHCenter);
    resize(420, 360);
    setFixedSize(size());

    connect(cmdclose, &QPushButton::clicked, this, &frmOpenAssmts::cmdclose_Click);
    shell::installKeyPreview(*this, *this);
    // Must come last: it adds to lstOpenAssmts and centres the window, which needs the final size.
    Form_Load();
}

void frmOpenAssmts::Form_Load()
{
    const platform::ui::WaitCursor hourglass;
    shell::CenterForm(*this);
    // The lines are complete before the first is added, so a failed query leaves the list empty;
    // the error is reported here and the dialog still opens.
    try {
        for (const std::string& line : OpenAssessmentLines()) {
            lstOpenAssmts->addItem(QString::fromStdString(line));
        }
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("An error occurred in FrmOpenAssmts (Form.Load).  Please see your system "
                                  "administrator.\n\nError is:  ") +
                          failure.what(),
                      shell::vbOKOnly, "");
    }
}

void frmOpenAssmts::cmdclose_Click()
{
    accept();
}

std::string frmOpenAssmts::closePrompt() const
{
    std::string lines;
    for (int row = 0; row < lstOpenAssmts->count(); ++row) {
        lines += lstOpenAssmts->item(row)->text().toStdString() + "\r\n";
    }
    return Label1->text().toStdString() + ", " + lines + ", " + shell::withoutAmpersands(cmdclose->text());
}

bool frmOpenAssmts::eventFilter(QObject* watched, QEvent* event)
{
    // Speaking does not consume the event, so the button still handles its focus change; the help
    // key is consumed by returning true.
    if (event->type() == QEvent::FocusIn && watched == cmdclose) {
        shell::SpeakItem(closePrompt());
    } else if (shell::speechHelpKey(*event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowOpenAssessments(QWidget* parent)
{
    frmOpenAssmts window(parent);
    window.exec();
}

} // namespace management
