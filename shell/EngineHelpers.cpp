#include "shell/EngineHelpers.h"

#include "shell/StrictDate.h"

namespace shell {

namespace {
const QString SystemColumns =
    QStringLiteral(";QID;VERSION;SCREENS;VERSIONI;ISINUSE;REVTIME;ABSTDATE;REABSTRA;ABSTRAID;NOTES;ACTIONRS;");
}

bool is_system_field(const QString& columnName)
{
    return SystemColumns.contains(u';' + columnName.trimmed().toUpper() + u';');
}

QString screen_set_kind(const QString& name, const QString& moduleId)
{
    const QString upperName = name.toUpper();
    const QString upperId = moduleId.toUpper();
    if (upperName.trimmed() == upperId.trimmed()) {
        return QStringLiteral("S");
    }
    if (!upperName.startsWith(upperId) || upperName.size() < upperId.size() + 2) {
        return QString();
    }
    const QStringView rest = QStringView(upperName).mid(upperId.size());
    if (rest.startsWith(u'S')) {
        return QStringLiteral("MS");
    }
    if (rest.startsWith(u"ML")) {
        return QStringLiteral("M");
    }
    return QString();
}

QString connection_path(const QString& /*connection*/, const QString& path)
{
    return path;
}

QString get_tag_item(const QString& text, const QString& key, const QString& delimiter)
{
    if (key.isEmpty() || delimiter.isEmpty()) {
        return QString();
    }
    const qsizetype start = text.indexOf(key);
    if (start < 0) {
        return QString();
    }
    const qsizetype end = text.indexOf(delimiter, start);
    if (end < 0) {
        return QString();
    }
    return text.mid(start, end - start);
}

QString strip_cdata(const QString& text)
{
    static const QString Marker = QStringLiteral("CDATA[");
    const qsizetype at = text.indexOf(Marker);
    if (at < 0) {
        return text;
    }
    const QString rest = text.mid(at + Marker.size());
    return rest.left(qMax<qsizetype>(0, rest.size() - 3));
}

bool is_valid_date(const QString& text)
{
    return parseDate(text).has_value();
}

QString build_preferences_xml(bool noTabColors, bool hideAttestationMenu, const QString& firstScreenTopElement,
                              bool checkOnPickOne)
{
    QString xml = QStringLiteral("<Menus>") + QStringLiteral("    <Invisible>");
    if (hideAttestationMenu) {
        xml += QStringLiteral("         &Attestation");
    }
    xml += QStringLiteral("    </Invisible>") + QStringLiteral("</Menus>");
    xml += QStringLiteral("<Preferences>");
    if (noTabColors) {
        xml += QStringLiteral("   <NoTabColors>True</NoTabColors>");
    }
    xml += checkOnPickOne ? QStringLiteral("   <CheckOnPickOne>True</CheckOnPickOne>")
                          : QStringLiteral("   <CheckOnPickOne>False</CheckOnPickOne>");
    xml += QStringLiteral("</Preferences>");
    if (!firstScreenTopElement.isEmpty()) {
        xml += QStringLiteral("<MainWindowProperties>") + QStringLiteral("   <FirstScreenTopElement>") +
               firstScreenTopElement + QStringLiteral("</FirstScreenTopElement>") +
               QStringLiteral("</MainWindowProperties>");
    }
    return xml;
}

} // namespace shell
