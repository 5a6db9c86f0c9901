/*
 * Stores a control's array index and tag as dynamic properties, so that a control needs no class
 * of its own to carry them.
 */
#include "platform/ui/ControlArray.h"

#include <QVariant>

namespace platform::ui {

namespace {

constexpr const char* indexProperty = "platformControlIndex";
constexpr const char* tagProperty = "platformControlTag";

} // namespace

int controlIndex(const QObject& control)
{
    const QVariant index = control.property(indexProperty);
    // An unset property would convert to 0, the template's index, so validity is tested first.
    return index.isValid() ? index.toInt() : -1;
}

QString controlTag(const QObject& control)
{
    return control.property(tagProperty).toString();
}

void setControlTag(QObject& control, const QString& tag)
{
    control.setProperty(tagProperty, tag);
}

ControlArrayError::ControlArrayError(const QString&, int index)
    : std::runtime_error("Control array element '" + std::to_string(index) + "' doesn't exist")
    , index_(index)
{
}

void nameMember(QWidget& member, const QString& name, int index)
{
    member.setObjectName(name);
    member.setProperty(indexProperty, index);
}

} // namespace platform::ui
