/*
 * Adds a box with OK and Cancel to the end of a dialog's layout and ties it to accept and reject,
 * so the caller learns the choice from exec().
 */
#include "platform/outside/OkCancelButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

namespace outside {

void addOkCancelButtons(QDialog& window, QLayout& layout)
{
    // The window is the parent and deletes the box.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");
    layout.addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
}

} // namespace outside
