#pragma once

// A help file: one UTF-8 text file of topics, each with a context id, a title, keywords and a
// body of HTML (the rich text Qt shows). The file keeps whatever name its callers use (".hlp",
// ".chm"); only its content has this form. A line that begins with "@" is a directive, every
// other line belongs to the body of the current topic:
//
//   @title Program help            caption of the viewer (optional; before the first topic)
//   @contents 10                   the contents topic (optional, before the first topic;
//                                  without it the first topic is the contents)
//   @topic 10 Getting started      starts a topic: context id (0 to 2147483647), then title
//   @keywords start; log on        keywords of the current topic, separated by ";" (repeatable)
//   <p>Body text, HTML.</p>        body lines, up to the next @topic
//   @@home                         a body line that begins with "@" (here "@home")
//   @# a remark                    ignored, anywhere
//
// Lines end in LF or CR LF; a UTF-8 byte-order mark is skipped. Before the first topic only
// blank lines and the directives above may stand. Context ids are unique and every topic has a
// title. Keywords are trimmed and compared without regard to case. A body keeps its lines as
// written, without the blank lines around it.
//
// Links in a body: href="context:20" opens topic 20, href="keyword:log on" looks the keyword up,
// href="#name" goes to an anchor of the page. Other links are not followed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::help {

struct Topic {
    std::int32_t contextId = 0;
    std::string title;
    std::vector<std::string> keywords;
    std::string html;
};

// What the viewer shows: a topic, or the keyword index (no context id).
struct Page {
    std::string title;
    std::string html;
    std::optional<std::int32_t> contextId;
    friend bool operator==(const Page&, const Page&) = default;
};

// One keyword of the index (in the spelling of its first use) and its topics in file order.
struct IndexEntry {
    std::string keyword;
    std::vector<std::int32_t> contextIds;
    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

class HelpFile {
public:
    // The file at the path, its name found without regard to case in its folder. Throws
    // HelpError: NotFound, Unreadable or Malformed; the descriptions name the path as given.
    static HelpFile load(const std::string& path);
    // The text as a help file; name is how messages call it. Throws HelpError (Malformed).
    static HelpFile parse(std::string_view text, const std::string& name);

    // The name messages use (the path as the caller gave it).
    const std::string& name() const { return name_; }
    // The file that was read; empty for parsed text.
    const std::string& path() const { return path_; }
    // The @title, or "" when the file has none.
    const std::string& title() const { return title_; }
    const std::vector<Topic>& topics() const { return topics_; }

    const Topic* topicByContext(std::int32_t contextId) const;
    // The first topic in file order that lists the keyword.
    const Topic* topicByKeyword(std::string_view keyword) const;
    const Topic& contentsTopic() const;
    // Every keyword once, ordered without regard to case.
    std::vector<IndexEntry> keywordIndex() const;

    // The pages the look-ups show. contextPage throws HelpError (UnknownContext); keywordPage
    // gives the index, noting the miss, when no topic lists the keyword.
    Page contextPage(std::int32_t contextId) const;
    Page keywordPage(std::string_view keyword) const;
    Page contentsPage() const;
    Page indexPage() const;

private:
    HelpFile() = default;
    Page indexPage(std::string_view missingKeyword) const;

    std::string name_;
    std::string path_;
    std::string title_;
    std::vector<Topic> topics_;
    std::size_t contents_ = 0;
};

// The viewer's caption for a page: "<page title> - <help title>", the file's own name standing
// in for a missing help title.
std::string caption(const HelpFile& file, const Page& page);

} // namespace platform::help
