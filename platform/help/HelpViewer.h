#pragma once

#include "platform/help/HelpFile.h"

#include <QWidget>

#include <string>
#include <vector>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace platform::help {

// The window a help file is read in: one page at a time (objectName "helpText"), with buttons
// for the contents, the index and the page shown before. Links of the pages are followed as
// HelpFile.h describes. Non-modal; the look-ups of Help.h keep one per help file.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // key names the help file (see Help.h); an owner, when given, owns the window, which stays
    // a window of its own.
    HelpViewer(std::string key, HelpFile file, QWidget* owner);

    const std::string& key() const { return key_; }
    const HelpFile& file() const { return file_; }
    const Page& page() const { return page_; }

    // Shows the page of the file as just read; the page shown until now goes into the history.
    void display(HelpFile file, Page page);

private:
    void go(Page page);
    void showCurrent();
    void follow(const QUrl& link);
    void back();

    std::string key_;
    HelpFile file_;
    Page page_;
    std::vector<Page> history_;
    QTextBrowser* text_;
    QPushButton* backButton_;
};

} // namespace platform::help
