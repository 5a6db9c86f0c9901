/*
 * Asks a yes/no or OK/Cancel question in a modal window that speaks whatever takes the focus.
 * load_form fills a window on the stack, gives the question the focus and runs it; a button stores
 * the answer and closes the window, and load_form then returns what was stored.
 */
#include "shell/frmyesno.h"

#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

frmyesno::frmyesno(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Text1(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmyesno"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    // The scroll bar is always present, so a question longer than the window can be seen to
    // continue.
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setBackgroundRole(QPalette::Button);
    Text1->viewport()->setBackgroundRole(QPalette::Button);
    Text1->viewport()->setAutoFillBackground(true);
    Text1->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"Yes", "No"};
    for (int index = 0; index < 2; ++index) {
        cmd[index] = new QPushButton(QString::fromLatin1(captions[index]), this);
        cmd[index]->setObjectName(QStringLiteral("cmd(%1)").arg(index));
        cmd[index]->installEventFilter(this);
        // index is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(cmd[index], &QPushButton::clicked, this, [this, index] { cmd_Click(index); });
        buttons->addWidget(cmd[index]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1, 1);
    layout->addLayout(buttons);
    resize(420, 180);
}

int frmyesno::load_form(const std::string& text, const std::string& title, Choice choice)
{
    frmyesno window;
    window.Text1->setPlainText(QString::fromStdString(text));
    window.setWindowTitle(QString::fromStdString(title));
    if (choice == Choice::OkCancel) {
        window.cmd[0]->setText(QStringLiteral("OK"));
        window.cmd[1]->setText(QStringLiteral("Cancel"));
    }
    CenterForm(window);
    // With the focus on the text, the question is spoken as soon as the window becomes active,
    // ahead of the buttons.
    window.Text1->setFocus();
    window.exec();
    // The result of exec() is not used, as both buttons end in accept(); answer_ tells them apart
    // and keeps its initial 7 if neither was clicked.
    return window.answer_;
}

void frmyesno::cmd_Click(int index)
{
    answer_ = index == 0 ? vbYes : vbNo;
    accept();
}

bool frmyesno::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Text1) {
            SpeakItem(Text1->toPlainText().toStdString());
        } else if (auto* button = qobject_cast<QPushButton*>(watched)) {
            // The ampersand marks a keyboard shortcut and is not meant to be spoken.
            SpeakItem(button->text().remove(u'&').toStdString());
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
