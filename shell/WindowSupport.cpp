#include "shell/WindowSupport.h"

#include "resources/StringTable.h"

#include <QWidget>

namespace shell {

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
    if (from.empty()) {
        return text;
    }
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
    for (QWidget* control : window.findChildren<QWidget*>()) {
        control->installEventFilter(&filter);
    }
}

} // namespace shell
