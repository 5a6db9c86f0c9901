#pragma once

// Small routines the windows of the program and its libraries share: captions from the string table, control
// names, the key preview and its speech help key, texts as the spoken prompts build them, and the
// product's title and picture.

#include "platform/automation/AutomationObject.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string>

class QEvent;
class QObject;
class QWidget;

namespace shell {

// The product's title: the heading of the login window and the about box, and the about box's
// window title.
inline constexpr const char* ProductTitle = "Tarvo Quillet";

// The product's picture, its mark with its name, built into the program.
QPixmap productPicture();

// The numbered text, or the designed caption when the table has none.
QString captionText(int id, const char* designed);

// The caption as it is spoken: without its "&" accelerator marks.
std::string withoutAmpersands(const QString& caption);

// Every occurrence of from replaced by to.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

struct NamedWidget {
    QWidget* widget;
    const char* name;
};
// Gives each control its name.
void nameControls(std::initializer_list<NamedWidget> controls);

// Keys seen by the window first: the filter watches the window and every control in it.
void installKeyPreview(QWidget& window, QObject& filter);

// F1 released while speech is on: says where the speech help is. True when it did, and the
// window's filter then takes the key.
bool speechHelpKey(const QEvent& event);

// The text of a Qt string as UTF-8.
inline std::string toStd(const QString& text)
{
    return text.toStdString();
}

inline QString toQt(const std::string& text)
{
    return QString::fromStdString(text);
}

// A window handed by reference through a late-bound call (the calling window of data entry). It
// reads as no window once the window is gone.
class WindowObject final : public platform::automation::AutomationObject {
public:
    explicit WindowObject(QWidget* window) : window_(window) {}
    QWidget* window() const { return window_.data(); }

private:
    QPointer<QWidget> window_;
};

} // namespace shell
