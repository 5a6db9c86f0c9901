/*
 * Turns string-table text into captions and spoken text, and lets one event filter watch a whole
 * window, so that speechHelpKey can answer F1 whichever control has the focus.
 */
#include "shell/WindowSupport.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"

#include "resources/StringTable.h"

#include <QKeyEvent>
#include <QWidget>

namespace shell {

QPixmap productPicture()
{
    return QPixmap(QStringLiteral(":/pictures/quillet-logo.png"));
}

QString captionText(int id, const char* designed)
{
    return QString::fromStdString(resources::loadStringOr(id, designed));
}

std::string withoutAmpersands(const QString& caption)
{
    return QString(caption).remove(u'&').toStdString();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // find would match an empty text at any position, so the loop below would never end.
    if (from.empty()) {
        return text;
    }
    // The search resumes behind the inserted text, so replacing "&" by "&&" ends: "a&b" becomes
    // "a&&b" and the next search starts at index 3.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void nameControls(std::initializer_list<NamedWidget> controls)
{
    for (const NamedWidget& control : controls) {
        control.widget->setObjectName(QString::fromLatin1(control.name));
    }
}

void installKeyPreview(QWidget& window, QObject& filter)
{
    window.installEventFilter(&filter);
    // findChildren goes through nested children too, but a control added after this call is not
    // watched.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        control->installEventFilter(&filter);
    }
}

bool speechHelpKey(const QEvent& event)
{
    // The type is tested first because the cast to QKeyEvent is valid for key events alone.
    if (event.type() != QEvent::KeyRelease || static_cast<const QKeyEvent&>(event).key() != Qt::Key_F1 ||
        shellState().SpeechEnabled == 0) {
        return false;
    }
    VelMsg(GetSAPIHelpFileMsg(), vbOKOnly, "");
    return true;
}

} // namespace shell
