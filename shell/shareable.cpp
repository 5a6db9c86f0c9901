#include "shell/shareable.h"

#include "shell/Failure.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace shell {

namespace {

const QString StateCodes = QStringLiteral(
    "AL;AK;AZ;AR;CA;CO;CT;DE;DC;FL;GA;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MI;MN;MS;MO;MT;NE;NV;NH;NJ;NM;NY;NC;ND;"
    "OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;");

// Characters a folder name may hold (letters compared in upper case).
const QString FolderNameCharacters =
    QStringLiteral("!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~.\u00FC\u00E4\u00F6\u00C4\u00D6\u00DC\u00DF ");

bool isValidFolderElement(QStringView element)
{
    if (element.count(u'.') > 1) {
        return false;
    }
    for (const QChar c : element) {
        if (!FolderNameCharacters.contains(c.toUpper())) {
            return false;
        }
    }
    return true;
}

} // namespace

QString QualifyPath(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/')) {
        return path;
    }
    return path + u'/';
}

QString split_path(const QString& path, QString& fileName)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) {
        fileName = path;
        return QString();
    }
    fileName = slash == path.size() - 1 ? QStringLiteral("nofile") : path.mid(slash + 1);
    return path.left(slash + 1);
}

bool fileexists(const QString& path)
{
    if (trimBlanks(path).isEmpty() || path.contains(u'*') || path.contains(u'?')) {
        return false;
    }
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

bool IsValidPath(QString& path)
{
    path = trimBlanks(path);
    if (path.contains(u'*') || path.contains(u'?') || !path.startsWith(u'/')) {
        return false;
    }
    path = QualifyPath(path);
    if (path == u"/") {
        return true;
    }
    if (path.contains(QStringLiteral("//"))) {
        return false;
    }
    const QStringView inner = QStringView(path).mid(1, path.size() - 2);
    for (const QStringView element : inner.split(u'/')) {
        if (!isValidFolderElement(element)) {
            return false;
        }
    }
    return true;
}

bool DirExists(const QString& path)
{
    QString normalised = path;
    if (!IsValidPath(normalised)) {
        return false;
    }
    return normalised == u"/" || QFileInfo(normalised.chopped(1)).isDir();
}

QString read_text_file(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        throw Failure(ErrFileNotFound, QStringLiteral("File not found: ") + path);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Failure(ErrPathFileAccess, QStringLiteral("Path/File access error: ") + path);
    }
    const QString content = QString::fromUtf8(file.readAll());
    QString text;
    text.reserve(content.size() + content.size() / 32);
    qsizetype lineStart = 0;
    while (lineStart < content.size()) {
        qsizetype lineEnd = content.indexOf(u'\n', lineStart);
        const qsizetype next = lineEnd < 0 ? content.size() : lineEnd + 1;
        if (lineEnd < 0) {
            lineEnd = content.size();
        }
        QStringView line = QStringView(content).mid(lineStart, lineEnd - lineStart);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        text += line;
        text += QStringLiteral("\r\n");
        lineStart = next;
    }
    return text;
}

void CenterForm(QWidget& window)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        const QSize size = window.frameGeometry().size();
        window.move(area.left() + (area.width() - size.width()) / 2, area.top() + area.height() / 2 - size.height() / 2);
    }
    QApplication::restoreOverrideCursor();
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') {
        ++first;
    }
    while (last > first && text[last - 1] == u' ') {
        --last;
    }
    return text.mid(first, last - first);
}

int count_char(const QString& text, QChar character)
{
    return static_cast<int>(text.count(character));
}

QString get_delimited_field(const QString& text, int index, QChar delimiter)
{
    const qsizetype scanned = trimBlanks(text).size();
    int current = 0;
    QString field;
    for (qsizetype i = 0; i < scanned; ++i) {
        if (text[i] == delimiter) {
            if (current == index) {
                return field;
            }
            ++current;
            field.clear();
        } else {
            field += text[i];
        }
    }
    return QString();
}

QString remove_list_item(const QString& list, const QString& item)
{
    const qsizetype at = item.isEmpty() ? -1 : list.indexOf(item);
    if (at < 0) {
        return list;
    }
    const qsizetype end = list.indexOf(u';', at + 1);
    return end < 0 ? list.left(at) : list.left(at) + list.mid(end + 1);
}

QString remove_delimited_item(const QString& text, const QString& item, const QString& delimiter)
{
    const qsizetype at = item.isEmpty() ? -1 : text.indexOf(item);
    if (at < 0) {
        return text;
    }
    const qsizetype end = delimiter.isEmpty() ? -1 : text.indexOf(delimiter, at);
    return end < 0 ? text.left(at) : text.left(at) + text.mid(end + delimiter.size());
}

QString pad_right(const QString& text, int width)
{
    return text.size() >= width ? text : text.leftJustified(width, u' ');
}

QString mid_padded(const QString& text, int start, int length)
{
    if (start < 1 || length < 0) {
        return QString();
    }
    QString part = text.mid(start - 1, length);
    const qsizetype shortBy = length - trimBlanks(part).size();
    if (shortBy > 0) {
        part += QString(shortBy, u' ');
    }
    return part;
}

int find_char_backward(const QString& text, int start, QChar character)
{
    for (int position = qMin<int>(start, static_cast<int>(text.size())); position >= 1; --position) {
        if (text[position - 1] == character) {
            return position > 1 ? position : start;
        }
    }
    return 0;
}

void append_to_array(ReportLineArray& lines, const QString& text)
{
    lines.push_back(ReportLine{text, QString(), 0});
}

void wrap_lines(ReportLineArray& lines, QString& text, int width)
{
    const int lineWidth = qMax(width, 1);
    while (text.size() > lineWidth || text.contains(u'\r')) {
        int cut = 0;
        const qsizetype cr = text.indexOf(u'\r');
        const qsizetype lf = text.indexOf(u'\n');
        if (cr >= 0 && lf == cr + 1 && lf + 1 <= lineWidth) {
            cut = static_cast<int>(lf + 1);
        } else {
            const int blank = find_char_backward(text, lineWidth, u' ');
            cut = blank == 0 ? lineWidth : blank;
        }
        QString line = text.left(cut);
        if (line.endsWith(QStringLiteral("\r\n"))) {
            line.chop(2);
        }
        append_to_array(lines, pad_right(trimBlanks(line), lineWidth));
        text = text.mid(cut, 9999);
    }
    QString rest = text;
    if (rest.endsWith(QStringLiteral("\r\n"))) {
        rest.chop(2);
    }
    append_to_array(lines, pad_right(trimBlanks(rest), lineWidth));
}

QString get_xml_element(const QString& xml, const QString& tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype start = xml.indexOf(open);
    const qsizetype end = xml.indexOf(QStringLiteral("</") + tag + u'>');
    if (start < 0 || end < 0 || end < start + open.size()) {
        return QString();
    }
    return xml.mid(start + open.size(), end - start - open.size());
}

bool is_valid_state_code(const QString& code)
{
    return StateCodes.contains(code + u';');
}

} // namespace shell
