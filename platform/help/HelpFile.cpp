/*
 * Reads a help file of @ directives and HTML bodies into topics and makes the pages that look-ups
 * show. load() finds the file and reads its bytes; parse() checks the encoding, feeds the Parser
 * one line at a time, takes the topics with finish() and only then matches the contents id against
 * them. Whether a topic has been opened decides what the Parser accepts on a line. Faults in the
 * file are thrown as HelpError, so a partly read file is not handed out. The page functions leave
 * the file unchanged and build the keyword index afresh at each call.
 */
#include "platform/help/HelpFile.h"

#include "platform/help/HelpError.h"

#include "platform/win/Blanks.h"
#include "platform/win/Folders.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::help {

namespace {

using win::Blanks;
using win::trimBlanks;

// Gives the form used to compare and sort keywords. Folding covers letters beyond ASCII too, so É
// and é match; what the user sees keeps its own spelling.
QString folded(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded();
}

// Turns characters such as < and & into entities, so titles and keywords show as plain text inside
// the index markup.
std::string escaped(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped().toStdString();
}

std::optional<std::int32_t> parseContextId(std::string_view text)
{
    // from_chars alone would accept a minus sign, so anything but digits is refused first: "-5"
    // and "+5" give no id, "007" gives 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 32 bits, such as 2147483648, ends here as a range error.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Reads the text line by line and builds the file; a fault names its line.
class Parser {
public:
    explicit Parser(std::string name) : name_(std::move(name)) {}

    void line(std::string_view text)
    {
        // Counted before any early return, so comment and blank lines count and messages give the
        // real line number, from 1.
        ++lineNumber_;
        // Lines are split at the line feed alone, so files with CR LF endings still carry the CR
        // here.
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        if (text.empty() || text.front() != '@') {
            body(text);
            return;
        }
        // A doubled @ lets a body line begin with @: "@@home" becomes "@home". This test must
        // precede the directives, which would reject it as unknown.
        if (text.substr(0, 2) == "@@") {
            body(text.substr(1));
            return;
        }
        if (text.substr(0, 2) == "@#") {
            return;
        }
        // With no blank in the line, end is npos and the whole line is the directive, with an
        // empty rest.
        const std::size_t end = text.find_first_of(Blanks);
        const std::string_view directive = text.substr(0, end);
        const std::string_view rest = end == std::string_view::npos ? std::string_view() : trimBlanks(text.substr(end));
        if (directive == "@topic") {
            topic(rest);
        } else if (directive == "@keywords") {
            keywords(rest);
        } else if (directive == "@title") {
            header(title_, rest, "@title");
        } else if (directive == "@contents") {
            header(contents_, rest, "@contents");
        } else {
            fail("unknown directive " + std::string(directive));
        }
    }

    std::string title() const { return title_.value_or(std::string()); }

    // Hands the topics over and leaves the parser spent; contentsIndex() therefore takes them as
    // an argument.
    std::vector<Topic> finish()
    {
        if (topics_.empty()) {
            throw HelpError(HelpError::Kind::Malformed,
                            "The help file " + name_ + " is not a valid help file: it has no topics.");
        }
        // No further @topic line follows the last topic, so its body is closed here.
        closeTopic();
        return std::move(topics_);
    }

    // The index of the contents topic, checked against the topics read.
    std::size_t contentsIndex(const std::vector<Topic>& topics) const
    {
        // Without @contents the first topic serves; it exists, because finish() refuses a file
        // with no topics.
        if (!contents_) {
            return 0;
        }
        // A value that is not a number gives no id, matches no topic and so fails with the same
        // message as an unknown id.
        const std::optional<std::int32_t> id = parseContextId(*contents_);
        const auto found = std::find_if(topics.begin(), topics.end(),
                                        [&](const Topic& topic) { return id && topic.contextId == *id; });
        if (found == topics.end()) {
            throw HelpError(HelpError::Kind::Malformed, "The help file " + name_ +
                                                            " is not a valid help file: @contents names " +
                                                            *contents_ + ", which is no topic's context id.");
        }
        return static_cast<std::size_t>(found - topics.begin());
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw HelpError(HelpError::Kind::Malformed, "The help file " + name_ + " is not a valid help file: line " +
                                                        std::to_string(lineNumber_) + ": " + what + ".");
    }

    void body(std::string_view text)
    {
        // Blank lines may stand before the first topic; other text there has no topic to belong
        // to.
        if (topics_.empty()) {
            if (!trimBlanks(text).empty()) {
                fail("text before the first topic");
            }
            return;
        }
        bodyLines_.emplace_back(text);
    }

    void topic(std::string_view rest)
    {
        // The first word is the id and the remainder the title: "12 Printing a page" gives 12 and
        // "Printing a page".
        const std::size_t end = rest.find_first_of(Blanks);
        const std::optional<std::int32_t> id = parseContextId(rest.substr(0, end));
        if (!id) {
            fail("the context id is not a whole number from 0 to 2147483647");
        }
        const std::string_view title =
            end == std::string_view::npos ? std::string_view() : trimBlanks(rest.substr(end));
        if (title.empty()) {
            fail("the topic has no title");
        }
        // Unique ids let a context id or an index link name exactly one topic.
        if (std::any_of(topics_.begin(), topics_.end(), [&](const Topic& t) { return t.contextId == *id; })) {
            fail("context id " + std::to_string(*id) + " is used by an earlier topic");
        }
        // Must run before the new topic is added: it stores the gathered lines in the last topic,
        // which would otherwise be the new one.
        closeTopic();
        topics_.push_back(Topic{*id, std::string(title), {}, {}});
    }

    void keywords(std::string_view rest)
    {
        if (topics_.empty()) {
            fail("@keywords before the first topic");
        }
        // Adds to the list, so a topic may have several @keywords lines.
        std::vector<std::string>& list = topics_.back().keywords;
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view keyword = trimBlanks(rest.substr(0, end));
            // Empty pieces are dropped: "print; ; page setup;" gives "print" and "page setup".
            if (!keyword.empty()) {
                list.emplace_back(keyword);
            }
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }

    // Stores a value that belongs to the whole file, which may be given once, with text, and only
    // before the first topic.
    void header(std::optional<std::string>& value, std::string_view rest, const char* directive)
    {
        if (!topics_.empty()) {
            fail(std::string(directive) + " after the first topic");
        }
        if (value) {
            fail(std::string(directive) + " given twice");
        }
        if (rest.empty()) {
            fail(std::string(directive) + " without a value");
        }
        value = std::string(rest);
    }

    // The body of the topic being read, without the blank lines around it.
    void closeTopic()
    {
        if (topics_.empty()) {
            return;
        }
        const auto blank = [](const std::string& line) { return trimBlanks(line).empty(); };
        const auto first = std::find_if_not(bodyLines_.begin(), bodyLines_.end(), blank);
        // Searches backwards but no further than first, and base() gives the position after the
        // last line that is not blank. The lines "", "A", "", "B", "" keep "A", "", "B"; if all
        // are blank, first and last are both the end and the body is empty.
        const auto last = std::find_if_not(bodyLines_.rbegin(), std::make_reverse_iterator(first), blank).base();
        std::string html;
        for (auto it = first; it != last; ++it) {
            if (it != first) {
                html += '\n';
            }
            html += *it;
        }
        topics_.back().html = std::move(html);
        // Without this the next topic would begin with this one's body.
        bodyLines_.clear();
    }

    std::string name_;
    int lineNumber_ = 0;
    std::optional<std::string> title_;
    // Kept as text until the end, since @contents stands before the topics it can name.
    std::optional<std::string> contents_;
    std::vector<Topic> topics_;
    std::vector<std::string> bodyLines_;
};

Page topicPage(const Topic& topic)
{
    return Page{topic.title, topic.html, topic.contextId};
}

} // namespace

HelpFile HelpFile::load(const std::string& path)
{
    // An empty path is not resolved and fails below as NotFound.
    const std::string resolved = path.empty() ? path : platform::win::resolveFileName(path);
    std::error_code error;
    if (resolved.empty() || !fs::is_regular_file(resolved, error)) {
        throw HelpError(HelpError::Kind::NotFound, "The help file " + path + " could not be found.");
    }
    // Binary mode leaves the bytes as they are for the encoding check; the parser deals with the
    // line endings.
    std::ifstream in(resolved, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open yields empty text above, so it must be caught here or it would be
    // reported as having no topics.
    if (!in.is_open() || in.bad()) {
        throw HelpError(HelpError::Kind::Unreadable, "The help file " + path + " could not be read.");
    }
    // Messages use the path as the caller gave it, while path_ gets the resolved one. A file made
    // by parse() alone has no path set here.
    HelpFile file = parse(text, path);
    file.path_ = resolved;
    return file;
}

HelpFile HelpFile::parse(std::string_view text, const std::string& name)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoded only to find invalid bytes; the result is dropped and parsing goes on with the
    // original bytes.
    [[maybe_unused]] const QString decoded =
        decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) {
        throw HelpError(HelpError::Kind::Malformed,
                        "The help file " + name + " is not a valid help file: it is not UTF-8 text.");
    }
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // The mark must go before the lines are read, or a directive on the first line would not start
    // with @.
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        text.remove_prefix(ByteOrderMark.size());
    }

    Parser parser(name);
    // A line feed at the very end adds no empty line: "a" and "b", each ended by one, give two
    // lines.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    HelpFile file;
    file.name_ = name;
    file.title_ = parser.title();
    // Must come before contentsIndex(), which searches the finished topics.
    file.topics_ = parser.finish();
    file.contents_ = parser.contentsIndex(file.topics_);
    return file;
}

// Gives a pointer into this file's own topics, so it must not outlive the file; nullptr when no
// topic has the id.
const Topic* HelpFile::topicByContext(std::int32_t contextId) const
{
    const auto found = std::find_if(topics_.begin(), topics_.end(),
                                    [&](const Topic& topic) { return topic.contextId == contextId; });
    return found == topics_.end() ? nullptr : &*found;
}

const Topic* HelpFile::topicByKeyword(std::string_view keyword) const
{
    // The whole keyword has to match after trimming and folding: " Print " finds "print" but not
    // "printing". A blank keyword finds nothing.
    const QString wanted = folded(trimBlanks(keyword));
    if (wanted.isEmpty()) {
        return nullptr;
    }
    // Topics are tried in file order, so the earliest one wins when several share the keyword.
    const auto found = std::find_if(topics_.begin(), topics_.end(), [&](const Topic& topic) {
        return std::any_of(topic.keywords.begin(), topic.keywords.end(),
                           [&](const std::string& listed) { return folded(listed) == wanted; });
    });
    return found == topics_.end() ? nullptr : &*found;
}

const Topic& HelpFile::contentsTopic() const
{
    return topics_.at(contents_);
}

std::vector<IndexEntry> HelpFile::keywordIndex() const
{
    // Keyed by the folded spelling, which merges case variants and sorts the index. The order is
    // by character code and not by a language's rules, so "zoom" comes before "élan".
    std::map<QString, IndexEntry> entries;
    for (const Topic& topic : topics_) {
        for (const std::string& keyword : topic.keywords) {
            IndexEntry& entry = entries[folded(keyword)];
            // The first spelling met is the one displayed: "Print" and a later "print" share an
            // entry shown as "Print".
            if (entry.keyword.empty()) {
                entry.keyword = keyword;
            }
            // A topic that lists a keyword twice, perhaps in different case, still gets one link.
            if (std::find(entry.contextIds.begin(), entry.contextIds.end(), topic.contextId) == entry.contextIds.end()) {
                entry.contextIds.push_back(topic.contextId);
            }
        }
    }
    std::vector<IndexEntry> index;
    index.reserve(entries.size());
    for (auto& [key, entry] : entries) {
        index.push_back(std::move(entry));
    }
    return index;
}

Page HelpFile::contextPage(std::int32_t contextId) const
{
    if (const Topic* topic = topicByContext(contextId)) {
        return topicPage(*topic);
    }
    throw HelpError(HelpError::Kind::UnknownContext,
                    "The help file " + name_ + " has no topic for context id " + std::to_string(contextId) + ".");
}

Page HelpFile::keywordPage(std::string_view keyword) const
{
    if (const Topic* topic = topicByKeyword(keyword)) {
        return topicPage(*topic);
    }
    // An unknown keyword leads to the index with a note above it; a blank one gives the plain
    // index, since the trimmed text is empty.
    return indexPage(trimBlanks(keyword));
}

Page HelpFile::contentsPage() const
{
    return topicPage(contentsTopic());
}

Page HelpFile::indexPage() const
{
    return indexPage(std::string_view());
}

Page HelpFile::indexPage(std::string_view missingKeyword) const
{
    std::string html = "<h1>Index</h1>\n";
    if (!missingKeyword.empty()) {
        html += "<p>No topic has the keyword \"" + escaped(missingKeyword) + "\".</p>\n";
    }
    const std::vector<IndexEntry> index = keywordIndex();
    if (index.empty()) {
        html += "<p>This help file has no keywords.</p>\n";
    } else {
        html += "<ul>\n";
        for (const IndexEntry& entry : index) {
            html += "<li>" + escaped(entry.keyword) + ": ";
            for (std::size_t i = 0; i < entry.contextIds.size(); ++i) {
                const std::string id = std::to_string(entry.contextIds[i]);
                // Each link's address is "context:" and the id, such as context:12. The ids were
                // collected from this file's topics, so topicByContext() cannot return null here.
                html += (i == 0 ? "" : ", ") + std::string("<a href=\"context:") + id + "\">" +
                        escaped(topicByContext(entry.contextIds[i])->title) + "</a>";
            }
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    // The index is not a topic, so its page carries no context id.
    return Page{"Index", html, std::nullopt};
}

std::string caption(const HelpFile& file, const Page& page)
{
    // A file without @title is named by the last part of its path: the topic "Printing" in
    // docs/guide.hlp gives "Printing - guide.hlp".
    const std::string helpTitle = file.title().empty() ? fs::path(file.name()).filename().string() : file.title();
    return page.title + " - " + helpTitle;
}

} // namespace platform::help
