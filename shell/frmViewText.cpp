#include "shell/frmViewText.h"

#include "shell/Settings.h"
#include "shell/shareable.h"

#include "platform/win/Folders.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

frmViewText::frmViewText(QWidget* parent)
    : QDialog(parent)
    , txtView(new QPlainTextEdit(this))
    , chkDontShow(new QCheckBox(QStringLiteral("Don't show this to me again."), this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmViewText"));
    txtView->setObjectName(QStringLiteral("txtView"));
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    txtView->setReadOnly(true);
    txtView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkDontShow);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtView, 1);
    layout->addLayout(bottom);
    resize(640, 480);
}

void frmViewText::showText(const QString& text, const QString& title, bool offerDontShow, bool dontShow)
{
    setWindowTitle(title);
    txtView->setPlainText(text);
    chkDontShow->setVisible(offerDontShow);
    chkDontShow->setChecked(dontShow);
    CenterForm(*this);
    exec();
}

bool frmViewText::dontShowChecked() const
{
    return chkDontShow->isChecked();
}

QString frmViewText::text() const
{
    return txtView->toPlainText();
}

std::string ViewText(const std::string& textOrFile, const std::string& title, std::int16_t mode,
                     const std::string& /*appPath*/)
{
    const bool fromFile = mode == 3 || mode == 6;
    std::string text = textOrFile;
    if (fromFile) {
        try {
            text = read_text_file(platform::win::resolveFileName(textOrFile));
        } catch (const std::exception&) {
            return std::string();
        }
    }
    // The viewer shows lines, not the CR LF pairs of the file.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) {
        text.erase(at, 1);
    }
    frmViewText viewer;
    const bool dontShowBefore = readSystemTag().find("DONTSHOW;") != std::string::npos;
    viewer.showText(QString::fromStdString(text), QString::fromStdString(title), mode == 6, dontShowBefore);
    if (mode == 6) {
        set_system_flag("DONTSHOW;", viewer.dontShowChecked());
    }
    return viewer.text().toStdString();
}

} // namespace shell
