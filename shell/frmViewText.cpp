#include "shell/frmViewText.h"

#include "shell/shareable.h"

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

} // namespace shell
