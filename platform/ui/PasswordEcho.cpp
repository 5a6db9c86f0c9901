/*
 * Gives a line edit its own proxy style that answers two password hints itself and hands every
 * other hint to the underlying style.
 */
#include "platform/ui/PasswordEcho.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace platform::ui {

namespace {

class StarEchoStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void echoAsStars(QLineEdit& box)
{
    auto* style = new StarEchoStyle;
    // setStyle does not take ownership, so the box is made the parent and deletes the style with
    // itself.
    style->setParent(&box);
    box.setStyle(style);
    box.setEchoMode(QLineEdit::Password);
}

} // namespace platform::ui
