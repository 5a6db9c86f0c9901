/*
 * Builds the help window and moves it from page to page. The buttons, the links that lead to a
 * page and display() all end in go(), which puts the page shown until then into the history before
 * it shows the new one; back() takes the last page out again. showCurrent() then brings the text,
 * the caption and the Back button in line with page_ and history_, so a change to either has to be
 * followed by it.
 */
#include "platform/help/HelpViewer.h"

#include "platform/help/HelpError.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform::help {

namespace {

QPushButton* addButton(QHBoxLayout& row, const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    row.addWidget(button);
    return button;
}

// A link of the file that leads nowhere is reported in the viewer itself.
Page failurePage(const HelpError& error)
{
    // Escaped because the description can quote a link or a path: a "<" or "&" in it has to show
    // as text, not be read as HTML.
    return Page{"Help", "<p>" + QString::fromStdString(error.description()).toHtmlEscaped().toStdString() + "</p>",
                std::nullopt};
}

} // namespace

HelpViewer::HelpViewer(std::string key, HelpFile file, QWidget* owner)
    : QWidget(owner, Qt::Window), key_(std::move(key)), file_(std::move(file))
{
    setObjectName(QStringLiteral("helpViewer"));
    // Closing the window deletes it, so code that keeps a pointer to a viewer must notice when it
    // goes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);

    auto* buttons = new QHBoxLayout;
    QPushButton* contents = addButton(*buttons, tr("&Contents"), "contentsButton");
    QPushButton* index = addButton(*buttons, tr("&Index"), "indexButton");
    backButton_ = addButton(*buttons, tr("&Back"), "backButton");
    backButton_->setEnabled(false);
    buttons->addStretch();

    text_ = new QTextBrowser;
    text_->setObjectName(QStringLiteral("helpText"));
    // The browser would otherwise try to load a clicked link itself; this way it only emits
    // anchorClicked, and follow() decides.
    text_->setOpenLinks(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(text_);

    connect(contents, &QPushButton::clicked, this, [this] { go(file_.contentsPage()); });
    connect(index, &QPushButton::clicked, this, [this] { go(file_.indexPage()); });
    connect(backButton_, &QPushButton::clicked, this, &HelpViewer::back);
    connect(text_, &QTextBrowser::anchorClicked, this, &HelpViewer::follow);
}

void HelpViewer::display(HelpFile file, Page page)
{
    // The file is replaced before go() because the caption is made from file_. Pages in the
    // history keep the HTML they were made with.
    file_ = std::move(file);
    go(std::move(page));
}

void HelpViewer::go(Page page)
{
    // Every page has a title; a page without one is the nothing shown by a new viewer.
    if (!page_.title.empty()) {
        history_.push_back(std::move(page_));
    }
    page_ = std::move(page);
    showCurrent();
}

void HelpViewer::showCurrent()
{
    text_->setHtml(QString::fromStdString(page_.html));
    setWindowTitle(QString::fromStdString(caption(file_, page_)));
    backButton_->setEnabled(!history_.empty());
}

void HelpViewer::follow(const QUrl& link)
{
    const QString scheme = link.scheme();
    const std::string target = link.path(QUrl::FullyDecoded).toStdString();
    // Only a bare "#name" link comes here; it scrolls within the page and adds nothing to the
    // history.
    if (scheme.isEmpty() && target.empty() && link.hasFragment()) {
        text_->scrollToAnchor(link.fragment(QUrl::FullyDecoded));
    } else if (scheme == QLatin1String("context")) {
        bool isNumber = false;
        // "context:20" gives 20; "context:abc", an empty id or one too large for an int clears
        // isNumber and ends in the same failure page as an unknown id.
        const int contextId = link.path().toInt(&isNumber);
        try {
            if (!isNumber) {
                throw HelpError(HelpError::Kind::UnknownContext,
                                "The help file " + file_.name() + " has no topic for context id " + target + ".");
            }
            go(file_.contextPage(contextId));
        } catch (const HelpError& error) {
            go(failurePage(error));
        }
    } else if (scheme == QLatin1String("keyword")) {
        go(file_.keywordPage(target));
    }
}

void HelpViewer::back()
{
    if (history_.empty()) {
        return;
    }
    // The page being left is dropped, not kept, so there is no way forward again.
    page_ = std::move(history_.back());
    history_.pop_back();
    showCurrent();
}

} // namespace platform::help
