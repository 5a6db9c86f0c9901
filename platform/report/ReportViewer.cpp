/*
 * Builds a page viewer for a laid-out report and keeps page, zoom and controls in step with the
 * document it holds. setReport lays a report out and passes the result to setDocument; the buttons
 * and the contents list go through showPage, which limits the page number. The page widget keeps
 * no copy of this state: it reads document, page and zoom from the viewer when it resizes or
 * paints, so the viewer must set them before it calls resizeToPage or update.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/Painting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace platform::report {

namespace {

// Twips per screen pixel at a zoom of 1 (96 dots per inch).
constexpr double twipsPerPixel = 15;

struct ZoomChoice {
    const char* caption;
    double zoom; // 0: fit to width
};

// The position of a row is its index in the zoom box, so zoomChosen looks the chosen index up here
// directly.
constexpr std::array<ZoomChoice, 7> zoomChoices{{
    {"50%", 0.5}, {"75%", 0.75}, {"100%", 1}, {"125%", 1.25}, {"150%", 1.5}, {"200%", 2}, {"Fit width", 0},
}};

} // namespace

// The page shown, painted when it is exposed.
class PageView : public QWidget {
public:
    explicit PageView(const ReportViewer& viewer) : viewer_(viewer) { setObjectName(QStringLiteral("pageView")); }

    void resizeToPage()
    {
        const PageSetup& page = viewer_.document().page;
        const double scale = viewer_.zoom() / twipsPerPixel;
        // Paper sizes are in twips: at zoom 1.5 the scale is 1.5 / 15 = 0.1, so 12000 twips become
        // 1200 pixels. The lower bound of 1 keeps the widget from shrinking to nothing when the
        // paper size is 0.
        setFixedSize(std::max(1, static_cast<int>(page.paperWidth * scale)),
                     std::max(1, static_cast<int>(page.paperHeight * scale)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const Document& document = viewer_.document();
        // An empty document still has current page 0, so without this test pages[0] would be read
        // from an empty list; the sheet stays blank.
        if (viewer_.currentPage() >= static_cast<int>(document.pages.size())) {
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double scale = viewer_.zoom() / twipsPerPixel;
        painter.scale(scale, scale);
        paintPage(painter, document.pages[static_cast<std::size_t>(viewer_.currentPage())]);
    }

private:
    const ReportViewer& viewer_;
};

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent)
    , firstPage_(new QToolButton(this))
    , previousPage_(new QToolButton(this))
    , nextPage_(new QToolButton(this))
    , lastPage_(new QToolButton(this))
    , pageLabel_(new QLabel(this))
    , zoomBox_(new QComboBox(this))
    , contents_(new QListWidget(this))
    , pageArea_(new QScrollArea(this))
    , pageView_(new PageView(*this))
{
    setObjectName(QStringLiteral("reportViewer"));
    const std::array<std::tuple<QToolButton*, const char*, const char*, const char*>, 4> buttons{{
        {firstPage_, "firstPageButton", "|<", "First page"},
        {previousPage_, "previousPageButton", "<", "Previous page"},
        {nextPage_, "nextPageButton", ">", "Next page"},
        {lastPage_, "lastPageButton", ">|", "Last page"},
    }};
    auto* tools = new QHBoxLayout;
    for (const auto& [button, name, caption, tip] : buttons) {
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(caption));
        button->setToolTip(QString::fromLatin1(tip));
        tools->addWidget(button);
    }
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    tools->insertWidget(2, pageLabel_);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    for (const ZoomChoice& choice : zoomChoices) {
        zoomBox_->addItem(QString::fromLatin1(choice.caption));
    }
    // Row 2 of zoomChoices is 100%, which matches the initial zoom_ of 1.
    zoomBox_->setCurrentIndex(2);
    tools->addWidget(zoomBox_);
    tools->addStretch();

    contents_->setObjectName(QStringLiteral("contentsList"));
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    // The page view was made without a parent; the scroll area takes ownership of it here.
    pageArea_->setWidget(pageView_);
    pageArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageArea_->setBackgroundRole(QPalette::Dark);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(pageArea_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 720});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);

    connect(firstPage_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(previousPage_, &QToolButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(nextPage_, &QToolButton::clicked, this, [this] { showPage(current_ + 1); });
    connect(lastPage_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(zoomBox_, &QComboBox::activated, this, &ReportViewer::zoomChosen);
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toInt()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toInt()); });
    setDocument({});
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the complete type
// to delete it.
ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report& report)
{
    // The qualified name is needed: a plain layout would find the member function QWidget::layout.
    setDocument(platform::report::layout(report));
}

void ReportViewer::setDocument(Document document)
{
    document_ = std::move(document);
    contents_->clear();
    for (const ContentsEntry& entry : document_.contents) {
        // Giving the list as parent appends the item and hands over its ownership, so clear()
        // deletes it when the next document comes.
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), contents_);
        item->setData(Qt::UserRole, entry.page);
    }
    contents_->setVisible(!document_.contents.empty());
    current_ = 0;
    pageView_->resizeToPage();
    updateControls();
}

void ReportViewer::showPage(int page)
{
    // Callers may ask for a page out of range: with 5 pages, 5 becomes 4 and -1 becomes 0. The
    // inner max keeps the upper bound at 0 when there are no pages, as std::clamp requires it not
    // to lie below the lower one.
    const int shown = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (shown != current_) {
        current_ = shown;
        pageArea_->verticalScrollBar()->setValue(0);
    }
    updateControls();
    pageView_->update();
}

void ReportViewer::setZoom(double zoom)
{
    // A zoom set directly ends fitting; fitWidth sets the flag again after its own call.
    fittingWidth_ = false;
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    pageView_->resizeToPage();
    pageView_->update();
}

void ReportViewer::fitWidth()
{
    // A viewport of 818 pixels leaves 816, and 816 * 15 / 12240 gives zoom 1 for paper 12240 twips
    // wide.
    const int available = pageArea_->viewport()->width() - 2;
    setZoom(available * twipsPerPixel / document_.page.paperWidth);
    // Must follow setZoom, which clears the flag; otherwise later resizes would no longer refit
    // the page.
    fittingWidth_ = true;
}

void ReportViewer::zoomChosen(int index)
{
    const double zoom = zoomChoices.at(static_cast<std::size_t>(index)).zoom;
    if (zoom == 0) {
        fitWidth();
    } else {
        setZoom(zoom);
    }
}

QPrinter& ReportViewer::printer()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

PrintOutcome ReportViewer::print()
{
    return printDocument(this, printer(), document_);
}

void ReportViewer::printerSetup()
{
    showPrinterSetup(this, printer());
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fittingWidth_) {
        fitWidth();
    }
}

void ReportViewer::updateControls()
{
    const int count = pageCount();
    // current_ counts from 0 but the label from 1; an empty document reads "Page 0 of 0".
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(count == 0 ? 0 : current_ + 1).arg(count));
    firstPage_->setEnabled(current_ > 0);
    previousPage_->setEnabled(current_ > 0);
    nextPage_->setEnabled(current_ + 1 < count);
    lastPage_->setEnabled(current_ + 1 < count);
}

} // namespace platform::report
