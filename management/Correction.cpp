/*
 * Builds a small modal dialog with two radio buttons and hands the choice back as text.
 * AskCorrectionChoice runs it; a button click reaches cmdCorr_Click, which stores choice_ and ends
 * the dialog's event loop, and the choice is then read while the dialog object still exists.
 * Meanwhile eventFilter speaks the button or option that gains focus.
 */
#include "management/Correction.h"

#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace management {

Correction::Correction(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , lblCorr(new QLabel(QStringLiteral("Specify the type of correction to be made:"), this))
{
    setObjectName(QStringLiteral("Correction"));
    setWindowTitle(QStringLiteral("Correction Type"));
    optcorr[0] = new QRadioButton(QStringLiteral("Modify the assessment"), this);
    optcorr[1] = new QRadioButton(QStringLiteral("Inactivate the assessment"), this);
    // The index is the meaning: cmdCorr_Click takes 1 as OK and 0 as Cancel.
    cmdCorr[1] = new QPushButton(QStringLiteral("OK"), this);
    cmdCorr[0] = new QPushButton(QStringLiteral("Cancel"), this);
    shell::nameControls({{lblCorr, "lblCorr"},
                         {optcorr[0], "optcorr(0)"},
                         {optcorr[1], "optcorr(1)"},
                         {cmdCorr[1], "cmdCorr(1)"},
                         {cmdCorr[0], "cmdCorr(0)"}});
    optcorr[0]->setChecked(true);
    cmdCorr[1]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCorr);
    layout->addWidget(optcorr[0]);
    layout->addWidget(optcorr[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCorr[1]);
    buttons->addWidget(cmdCorr[0]);
    layout->addLayout(buttons);
    setTabOrder(optcorr[0], optcorr[1]);
    setTabOrder(optcorr[1], cmdCorr[1]);
    setTabOrder(cmdCorr[1], cmdCorr[0]);

    for (int index = 0; index < 2; ++index) {
        connect(cmdCorr[static_cast<std::size_t>(index)], &QPushButton::clicked, this,
                [this, index] { cmdCorr_Click(index); });
    }
    shell::installKeyPreview(*this, *this);
    // The size is fixed only after the layout has set it, and centering comes last because it
    // depends on the final size.
    adjustSize();
    setFixedSize(size());
    shell::CenterForm(*this);
    optcorr[0]->setFocus();
}

void Correction::cmdCorr_Click(int index)
{
    // Radio buttons of one parent exclude each other, so testing the first is enough: OK gives "0"
    // when it is checked, else "1".
    choice_ = index == 1 ? (optcorr[0]->isChecked() ? "0" : "1") : "";
    hide();
    done(index == 1 ? Accepted : Rejected);
}

bool Correction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QPushButton* button : cmdCorr) {
            if (watched == button) {
                shell::SpeakItem(shell::withoutAmpersands(button->text()));
            }
        }
        for (QRadioButton* option : optcorr) {
            if (watched == option) {
                // The spoken label drops the word "Specify", giving " the type of correction to be
                // made:, Modify the assessment" for the first option.
                const std::string label =
                    shell::replaceAll(shell::toStd(lblCorr->text()), "Specify", "") + ", " +
                    shell::withoutAmpersands(option->text());
                shell::Speak_Entry_Item(1, option->isChecked() ? "1" : "0", label);
            }
        }
    } else if (shell::speechHelpKey(*event)) {
        // Returning true consumes the event; focus events fall through to the base class and still
        // reach the control.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::string AskCorrectionChoice(QWidget* parent)
{
    Correction dialog(parent);
    dialog.exec();
    // The result of exec() is not needed, since an empty choice already means that nothing was
    // confirmed.
    return dialog.CorrectionChoice();
}

} // namespace management
