/*
 * Builds the data-entry window and keeps its frame up to date: a button strip with the header
 * boxes, two rows of tabs and a scrolled surface for the fields. The constructor makes the
 * controls first and then applies the module's dictionary settings and the speech mode to them.
 * Case values, options and open recordsets are not held here; they are read from the session
 * behind dataEntryState(), so a session with options must exist before the window is made. Header
 * boxes are filled from a view and later refreshed by the field name kept in their tags. Positions
 * are worked out in twips, and the rules, saving and conversions asked of the window are passed on
 * with the session's data.
 */
#include "dataentry/dasmain.h"

#include "dataentry/SessionRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/basSaveCase.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ListText.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "equations/EnableDisable.h"
#include "equations/GridRules.h"
#include "equations/KORLAequat.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/Colours.h"
#include "platform/ui/PictureClip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/CharWidths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>
#include <exception>

namespace dataentry {

namespace ui = platform::ui;
namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// The bar's buttons: index, left, top, width, height (twips), tip.
struct BarButton {
    int index;
    double left;
    double top;
    double width;
    double height;
    const char* tip;
};
// The index is a key and not a position: 3, 4 and 7 have no button, and button 10 stands to the
// left of button 9. Form_Load addresses the buttons by these same numbers.
constexpr BarButton barButtons[] = {
    {0, 30, 45, 375, 345, "Notes"},
    {1, 405, 45, 375, 345, "Pause Abstraction"},
    {2, 780, 45, 375, 345, "Variable Assistant"},
    {5, 1155, 45, 375, 345, "Edit Facility Data"},
    {6, 1530, 45, 375, 345, "Edit Patient Data"},
    {8, 1920, 45, 375, 345, "General Help"},
    {9, 2700, 60, 300, 300, "About"},
    {10, 2310, 45, 375, 345, "Stop Data Entry (exit and validate assessment)"},
};

// All three channels are equal, so the byte order of the colour makes no difference to this grey.
constexpr std::int32_t surfaceGrey = 0xC0C0C0;

// A plain child widget does not paint its own palette background in Qt, so without
// setAutoFillBackground the new colour would not show.
void paintGrey(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ui::windowsColour(surfaceGrey));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The picture clip of the main window when it is loaded, else nothing.
const ui::PictureClip* mainWindowClip()
{
    // The window is recognised by its object name alone. The clip stays owned by that window, and
    // the result is also null when the window is there but holds no such clip, so callers must
    // test it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "cases") {
            return window->findChild<ui::PictureClip*>("PictureClip1");
        }
    }
    return nullptr;
}

// Cuts at the first equals sign, so a value may contain more of them: "Case=12=3" gives "12=3".
// Text without one gives an empty string, not the text itself.
std::string afterFirstEquals(const std::string& text)
{
    const std::size_t at = text.find('=');
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

} // namespace

dasmain::dasmain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName("dasmain");
    // The controls have to exist before Form_Load, which sets tips, pictures and visibility on
    // buttons, menus and header box 0.
    buildControls();
    Form_Load();
}

dasmain::~dasmain()
{
    // The field objects go with the window's controls.
    Unload_Field_Objects();
}

void dasmain::buildControls()
{
    // Widgets made with new in this method are given a parent, which deletes them; the members
    // hold plain pointers that must not be deleted separately.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The names serve as menu titles and as keys of menus_. Form_Load looks the menus up by the
    // same strings, so a changed title needs the same change there.
    for (const char* name : {"File", "HIPPS", "Options", "Administration", "Help"}) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(name));
        menu->setObjectName(QString("mnu") + name);
        menus_[name] = menu;
    }

    buttonStrip_ = new QWidget(central);
    buttonStrip_->setObjectName("picButtons");
    QFont stripFont = font();
    stripFont.setPointSizeF(7.8);
    stripFont.setBold(true);
    buttonStrip_->setFont(stripFont);
    // The strip holds the two rows of header boxes whole; the tab strips start below it.
    ui::setTwipsGeometry(*buttonStrip_, {0, 0, 12315, 420});
    for (const BarButton& b : barButtons) {
        auto* button = new ui::ThreeDButton(buttonStrip_);
        ui::nameMember(*button, "cmdDataEntry", b.index);
        ui::setTwipsGeometry(*button, {b.left, b.top, b.width, b.height});
        button->setToolTip(QString::fromLatin1(b.tip));
        // Tab reaches the buttons, but a mouse click does not move the focus to them, so the field
        // being edited keeps it.
        button->setFocusPolicy(Qt::TabFocus);
        // Lets eventFilter speak the button's tip when it gains the focus.
        button->installEventFilter(this);
        connect(button, &ui::ThreeDButton::keyReleased, this, [this](int code, int) { cmdDataEntry_KeyUp(code); });
        cmdDataEntry_[b.index] = button;
    }
    // The function given here makes a header box of the array, so the boxes that Load_Screentop
    // adds later start with the same look, size and place as box 0 before they are moved.
    lbScreenTop_ = std::make_unique<ui::ControlArray<QLineEdit>>(*buttonStrip_, "lbScreenTop", [](QWidget* strip) {
        auto* box = new QLineEdit(strip);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setFocusPolicy(Qt::NoFocus);
        QPalette palette = box->palette();
        // The background takes the button colour, so that a read-only box looks like part of the
        // strip and not like a field to fill in.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        box->setPalette(palette);
        box->setTextMargins(0, 0, 0, 0);
        // At 210 twips a box is half as high as the 420 of the strip, which is what lets two rows
        // fit exactly.
        ui::setTwipsGeometry(*box, {1380, 0, 2010, 210});
        return box;
    });
    lbmessage_ = new QLineEdit("Starting Data Validation", buttonStrip_);
    lbmessage_->setObjectName("lbmessage");
    ui::setTwipsGeometry(*lbmessage_, {6060, 15, 5145, 360});
    lbmessage_->hide();
    hiddenlabel_ = new QLabel(buttonStrip_);
    hiddenlabel_->setObjectName("hiddenlabel");
    ui::setTwipsGeometry(*hiddenlabel_, {4680, 15, 1185, 255});
    hiddenlabel_->hide();

    picScreens_ = new QWidget(central);
    picScreens_->setObjectName("picScreens");
    tabScreens_ = new ui::TabStrip(picScreens_);
    tabScreens_->setObjectName("tabScreens");
    // Narrow tabs, so that a screen set's tabs fit a window of 800 pixels.
    tabScreens_->setStyleSheet("QTabBar::tab { padding: 3px 4px; border: 1px solid palette(dark); border-bottom: none;"
                               " margin-right: 1px; background: palette(button); }"
                               " QTabBar::tab:selected { background: palette(base); }"
                               " QTabBar::tab:!selected { margin-top: 3px; }");
    Picture2_ = new QWidget(central);
    Picture2_->setObjectName("Picture2");
    tabsubtabs_ = new ui::TabStrip(Picture2_);
    tabsubtabs_->setObjectName("tabsubtabs");
    Picture2_->hide();

    Picture1_ = new QWidget(central);
    Picture1_->setObjectName("Picture1");
    paintGrey(*Picture1_);
    Picture1_->hide();
    // Picture3_ is the surface that carries the fields and lies inside Picture1_, which clips it.
    // Scrolling moves Picture3_ within that fixed panel.
    Picture3_ = new QWidget(Picture1_);
    Picture3_->setObjectName("Picture3");
    paintGrey(*Picture3_);
    Picture3_->hide();
    VScroll1_ = new QScrollBar(Qt::Vertical, central);
    VScroll1_->setObjectName("VScroll1");
    VScroll1_->hide();
    HScroll1_ = new QScrollBar(Qt::Horizontal, central);
    HScroll1_->setObjectName("HScroll1");
    HScroll1_->hide();
    ui::setTwipsGeometry(*VScroll1_, {9600, 1140, 270, 1395});
    ui::setTwipsGeometry(*HScroll1_, {0, 7080, 1740, 270});
    connect(VScroll1_, &QScrollBar::valueChanged, this, &dasmain::VScroll1_Change);
    connect(HScroll1_, &QScrollBar::valueChanged, this, &dasmain::HScroll1_Change);

    txtDummy_ = new QLineEdit(Picture3_);
    txtDummy_->setObjectName("txtDummy");
    // Placed far away from the other controls made on the surface. Its use is to take the focus,
    // upon which eventFilter reads out the whole form.
    ui::setTwipsGeometry(*txtDummy_, {20000, 20000, 1200, 285});
    txtDummy_->installEventFilter(this);
    cmdExit_ = new QPushButton("Exit Data Entry", Picture3_);
    cmdExit_->setObjectName("cmdExit");
    ui::setTwipsGeometry(*cmdExit_, {7530, 60, 1515, 405});
    cmdExit_->hide();
    cmdExit_->installEventFilter(this);
    lblCaseStatus_ = new QLabel("Mark Case Status and Exit --->>", Picture3_);
    lblCaseStatus_->setObjectName("lblCaseStatus");
    lblCaseStatus_->setAlignment(Qt::AlignCenter);
    QFont statusFont = lblCaseStatus_->font();
    statusFont.setPointSize(12);
    statusFont.setBold(true);
    lblCaseStatus_->setFont(statusFont);
    ui::setTwipsGeometry(*lblCaseStatus_, {3420, 120, 4290, 345});
    lblCaseStatus_->hide();
    pictREADIN_ = new QLabel(central);
    pictREADIN_->setObjectName("pictREADIN");
    ui::setTwipsGeometry(*pictREADIN_, {0, 0, 435, 285});
    pictREADIN_->hide();

    // The field controls are put on Picture3_, so it must exist by now, and they scroll along with
    // it.
    arrays_ = std::make_unique<dictionary::FieldControlArrays>(*Picture3_);

    connect(tabScreens_, &ui::TabStrip::focusReceived, this, [this] { speakTab(false, tabScreens_->active()); });
    connect(tabsubtabs_, &ui::TabStrip::focusReceived, this, [this] { speakTab(true, tabsubtabs_->active()); });
    // While screenalreadyloaded is false, an activated tab has the whole form read out and sets
    // the flag; after that just the tab is spoken. The tab is addressed up front because
    // Speak_Form, unlike speakTab, does not do it.
    connect(tabScreens_, &ui::TabStrip::becameActive, this, [this](int tab) {
        tabScreens_->setAddressedTab(tab);
        if (screenalreadyloaded) {
            speakTab(false, tab);
        } else {
            shell::SpeakItem(Speak_Form());
            screenalreadyloaded = true;
        }
    });
    connect(tabsubtabs_, &ui::TabStrip::becameActive, this, [this](int tab) { speakTab(true, tab); });
    connect(tabScreens_, &ui::TabStrip::keyReleased, this, &dasmain::tabScreens_KeyUp);
    connect(tabsubtabs_, &ui::TabStrip::keyReleased, this, &dasmain::tabsubtabs_KeyUp);
    connect(tabScreens_, &ui::TabStrip::clicked, this, &dasmain::tabScreens_Click);
    connect(tabsubtabs_, &ui::TabStrip::clicked, this, &dasmain::tabsubtabs_Click);
    addCommandMenus();
}

void dasmain::Form_Load()
{
    share_dataentry& s = dataEntryState();
    const std::string properties = shell::get_xml_element(s.goptions->dictionary_xml, "MainWindowProperties");
    // The element names count from 1 and the buttons from 0, so ButtonBar1Tip belongs to button 0.
    const char* tips[] = {"ButtonBar1Tip", "ButtonBar2Tip", "ButtonBar3Tip"};
    for (int button = 0; button < 3; ++button) {
        const std::string tip = shell::get_xml_element(properties, tips[button]);
        // A missing or empty element keeps the tip given in barButtons.
        if (!tip.empty()) {
            cmdDataEntry(button).setToolTip(shell::toQt(tip));
        }
    }
    // Asking for winId makes Qt create the native window now if it has none yet. The handle is
    // kept as a 32-bit number.
    s.goptions->hwndHelp = static_cast<std::int32_t>(winId());
    // Until the module names pictures of its own, the first three buttons show ours.
    const int ownCells[] = {0, 4, 5};
    for (int button = 0; button < 3; ++button) {
        cmdDataEntry(button).setPicture(ownButtonPicture(ownCells[button]));
    }
    // The flag counts as on at exactly -1; any other value, 1 included, means no speech.
    const bool speech = shell::shellState().SpeechEnabled == -1;
    for (const char* name : {"HIPPS", "Options"}) {
        // A menu in a menu bar is shown or hidden through its action; hiding the QMenu itself
        // would leave its title on the bar. These two start hidden with or without speech.
        menus_[name]->menuAction()->setVisible(false);
    }
    // With speech on, the menus give way to the buttons 5, 6, 8, 9 and 10, which are hidden in the
    // other mode.
    for (const char* name : {"File", "Administration", "Help"}) {
        menus_[name]->menuAction()->setVisible(!speech);
    }
    lbScreenTop()[0].setVisible(!speech);
    if (speech) {
        const ui::PictureClip* clip = mainWindowClip();
        // Pairs of button and picture cell. The clip and ownButtonPicture are asked for the same
        // cell number, so {6, 11} is the patient picture for Edit Patient Data from either source.
        const std::pair<int, int> pictures[] = {{5, 2}, {6, 11}, {8, 1}, {10, 3}};
        for (const auto& [button, cell] : pictures) {
            cmdDataEntry(button).setPicture(clip != nullptr ? clip->GraphicCell(cell) : ownButtonPicture(cell));
        }
    } else {
        for (int button : {5, 6, 8, 9, 10}) {
            cmdDataEntry(button).hide();
        }
    }
}

// Throws ControlArrayError for an index that has no button, such as 3, so the reference returned
// is valid for as long as the window's controls live.
ui::ThreeDButton& dasmain::cmdDataEntry(int index)
{
    const auto found = cmdDataEntry_.find(index);
    if (found == cmdDataEntry_.end()) {
        throw ui::ControlArrayError("cmdDataEntry", index);
    }
    return *found->second;
}

// Measures the central widget, so the menu bar is not counted, and turns its pixels into twips,
// the unit of the layout code here.
double dasmain::innerWidth() const
{
    return static_cast<double>(centralWidget()->width()) * ui::twipsPerPixel;
}

double dasmain::innerHeight() const
{
    return static_cast<double>(centralWidget()->height()) * ui::twipsPerPixel;
}

double dasmain::stripHeight() const
{
    return ui::twipsGeometry(*buttonStrip_).height;
}

void dasmain::layOut()
{
    const double width = innerWidth();
    // The strip keeps at least its designed 12315 twips. In a narrower window its right end is cut
    // off, but the boxes and buttons are not squeezed.
    ui::setTwipsWidth(*buttonStrip_, std::max(width, 12315.0));
    const double tabHeight = static_cast<double>(tabScreens_->sizeHint().height()) * ui::twipsPerPixel;
    ui::setTwipsGeometry(*picScreens_, {0, stripHeight(), width, tabHeight});
    ui::setTwipsGeometry(*tabScreens_, {0, 0, width, tabHeight});
    // Has to come last, because the sub tabs are placed from the geometry just given to
    // picScreens_.
    placeSubTabs();
}

// Puts the sub tabs directly under the main tabs across the full width. They are placed even while
// hidden, so they are in position when shown.
void dasmain::placeSubTabs()
{
    const ui::TwipsRect main = ui::twipsGeometry(*picScreens_);
    const double height = static_cast<double>(tabsubtabs_->sizeHint().height()) * ui::twipsPerPixel;
    ui::setTwipsGeometry(*Picture2_, {0, main.top + main.height, innerWidth(), height});
    ui::setTwipsGeometry(*tabsubtabs_, {0, 0, innerWidth(), height});
}

void dasmain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Qt does not support exceptions leaving an event handler, so they end here. A failure in
    // layOut also skips the steps after it; the next resize tries again.
    try {
        layOut();
        if (SubTabsShown_ && ScreenLoaded_) {
            ui::setTwipsWidth(*picScreens_, innerWidth());
        }
        if (ScreenLoaded_) {
            AdjustDisplay();
        }
    } catch (const std::exception&) {
        // Each step of a resize stands alone.
    }
}

// Fits the viewing panel and both scroll bars to the window and returns the surface to its top
// left corner, so a resize loses the scroll position.
void dasmain::AdjustDisplay()
{
    const double H = innerHeight();
    const double W = innerWidth();
    const double hscrollHeight = ui::twipsGeometry(*HScroll1_).height;
    const double vscrollWidth = ui::twipsGeometry(*VScroll1_).width;
    // Each bar is judged as if the other one were showing. With a bar 270 twips thick and H at
    // 9000, the vertical bar appears once the surface is higher than 8730.
    VScroll1_->setVisible(surfaceHeight_ > H - hscrollHeight);
    HScroll1_->setVisible(surfaceWidth_ > W - vscrollWidth);
    const ui::TwipsRect panel = ui::twipsGeometry(*Picture1_);
    // isVisibleTo answers for the bar's own state even while the window itself is not yet on
    // screen; isVisible would then say false and leave no room for the bar.
    const double panelWidth = W - (VScroll1_->isVisibleTo(this) ? vscrollWidth : 0);
    const double panelHeight = H - (HScroll1_->isVisibleTo(this) ? hscrollHeight : 0);
    ui::setTwipsGeometry(*Picture1_, {panel.left, panel.top, panelWidth, panelHeight});
    ui::setTwipsGeometry(*Picture3_, {0, 0, surfaceWidth_, surfaceHeight_});
    ui::setTwipsGeometry(*HScroll1_, {panel.left, panelHeight, panelWidth, hscrollHeight});
    ui::setTwipsGeometry(*VScroll1_, {panelWidth, panel.top, vscrollWidth, panelHeight - panel.top});
    // Rounds to whole twips and keeps the result within 0 to 32767. A surface of 12000 in a panel
    // of 9600 gives a range of 2400; a surface of 9000 gives -600, which becomes 0, so there is
    // nothing to scroll.
    auto range = [](double value) { return static_cast<int>(std::clamp(std::lround(value), 0L, 32767L)); };
    // The change signals are held back while range and value are set, so the scroll handlers do
    // not run half way through. The surface was already put at 0, 0 above, which matches the value
    // 0 set below.
    const QSignalBlocker quietH(HScroll1_);
    const QSignalBlocker quietV(VScroll1_);
    HScroll1_->setRange(0, range(surfaceWidth_ - panelWidth));
    VScroll1_->setRange(0, range(surfaceHeight_ - panelHeight));
    HScroll1_->setValue(0);
    VScroll1_->setValue(0);
    // The bars count in twips, so one arrow click moves the surface by 300 twips.
    HScroll1_->setSingleStep(300);
    VScroll1_->setSingleStep(300);
    HScroll1_->setPageStep(range(panelWidth));
    VScroll1_->setPageStep(range(panelHeight - panel.top));
}

// The bar's value is the distance scrolled down, so the surface moves the opposite way: a value of
// 300 puts its top at -300.
void dasmain::VScroll1_Change(int value)
{
    ui::setTwipsTop(*Picture3_, -static_cast<double>(value));
}

void dasmain::HScroll1_Change(int value)
{
    ui::setTwipsLeft(*Picture3_, -static_cast<double>(value));
}

// Gives the display text of one field's stored value. It leaves master on that field's row, and it
// throws when the field's table or column cannot be reached; both callers catch that.
std::string dasmain::headerText(dao::Recordset& master, const std::string& fieldname, std::int16_t edittype,
                                std::int16_t indent, const std::string& title)
{
    share_dataentry& s = dataEntryState();
    std::string value;
    // For edit types 3, 4 and 5 no stored value is looked up; they are formatted from an empty
    // value and their master row.
    if (edittype != 3 && edittype != 4 && edittype != 5) {
        const auto variable = s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>();
        // If the lookup gives a negative number, the cast turns it into a huge index, which at()
        // on the next line refuses with an exception.
        const auto table = static_cast<std::size_t>(Find_Table_Index(variable->pcfile, s.ADO_NAME));
        value = s.ado_rs.at(table).Fields(fieldname).Value().toString();
    }
    // The seek must precede the formatting, which is handed master and not the field's name.
    Seek_Field_Value(master, "FIELDNAME", "FIELDNAME", "=", fieldname);
    return Format_Field_Value(master, value, indent, title, std::string(title.size(), ' '), Variant(std::string()))
        .toStringOrEmpty();
}

// Builds the header boxes of the case anew: box 0 from the options or the case id, then up to
// seven more from the scrhead rows of the view. Placing comes first, widths second and the left
// edges last, since these depend on the widths.
void dasmain::Load_Screentop()
{
    share_dataentry& s = dataEntryState();
    try {
        QLineEdit& first = lbScreenTop()[0];
        const std::string element = s.goptions->FirstScreenTopElement;
        if (!element.empty()) {
            first.setText(shell::toQt(element));
            // Up to 25 characters fit the designed width, and the formula carries on from there:
            // 25 would give 120 * 25 - 990 = 2010, the designed width itself, and 26 gives 2130.
            if (element.size() > 25) {
                ui::setTwipsWidth(first, 120.0 * static_cast<double>(element.size()) - 990);
            }
        } else {
            first.setText(shell::toQt("Case=" + s.SessionQid.toStringOrEmpty()));
        }
        dao::Recordset rows;
        Open_View_Recordset("VIEWFIELDS", dao::dbOpenSnapshot, s.gdbdiction, rows, {"scrhead"});
        // Boxes of an earlier load are removed first, so that Load below starts again after box 0
        // and a shorter view leaves no old boxes behind.
        for (int box = 1; box <= 7; ++box) {
            if (lbScreenTop().exists(box)) {
                lbScreenTop().Unload(box);
            }
        }
        std::int16_t loaded = 0;
        dao::Recordset& master = s.DAO_RS.at(0);
        for (int box = 1; box <= 7 && rows.isOpen() && !rows.EOF_(); ++box, rows.MoveNext()) {
            QLineEdit& current = lbScreenTop().Load();
            const QLineEdit& before = lbScreenTop()[box - 1];
            const ui::TwipsRect previous = ui::twipsGeometry(before);
            // The boxes run down and then right: one in the top row is followed by the box beneath
            // it, one in the lower row by the top of the next column. With box 0 at left 1380 and
            // 2010 wide, box 1 goes to 1380, 210, box 2 to 3390, 0 and box 3 to 3390, 210.
            const bool topRow = previous.top == 0;
            ui::setTwipsGeometry(current, {topRow ? previous.left : previous.left + previous.width,
                                           topRow ? previous.height : 0, previous.width, previous.height});
            const std::string fieldname = rows.Fields("VIEWS.fieldname").Value().toString();
            const auto edittype = static_cast<std::int16_t>(rows.Fields("edittype").Value().toInteger());
            const dao::Variant indent = rows.Fields("indent").Value();
            const std::string title = rows.Fields("Title").Value().toString();
            // A Null indent in the view counts as 0.
            const std::string text =
                headerText(master, fieldname, edittype, indent.isNull() ? 0 : static_cast<std::int16_t>(indent.toInteger()), title);
            current.setText(shell::toQt(title + "=" + text));
            // With speech on the box stays hidden but still gets its text, because Speak_Form
            // reads the boxes.
            current.setVisible(shell::shellState().SpeechEnabled != -1);
            // The tag is how Refresh_Screentop finds the box of a field again.
            ui::setControlTag(current, shell::toQt(fieldname));
            ++loaded;
            // Counted after each finished box, so that if a later row throws, the count covers the
            // completed boxes alone. The assignment after the loop also sets 0 when the view has
            // no rows.
            ScreenTopCount_ = loaded;
        }
        ScreenTopCount_ = loaded;
        // A column of boxes takes the width its longer text needs, so that no header text is cut;
        // box 0 keeps its own.
        const double designed = ui::twipsGeometry(first).width;
        // Width in twips that a box needs for its text, with 8 pixels to spare.
        auto needed = [&](int box) {
            QLineEdit& line = lbScreenTop()[box];
            return static_cast<double>(platform::win::textWidth(line.font(), line.text().toStdString()) + 8) *
                   ui::twipsPerPixel;
        };
        for (int box = 1; box <= ScreenTopCount_; ++box) {
            // The upper box of a column has an even number, so boxes 2 and 3 both give 2, and 4
            // and 5 both give 4. Box 1 gives 0; it stands under box 0 and is sized by its own text
            // alone.
            const int columnTop = box % 2 == 0 ? box : box - 1;
            double width = std::max(designed, needed(box));
            if (columnTop > 0) {
                // Compares with the other box of the column. An upper box that is the last one has
                // no partner, and the limit to ScreenTopCount_ then makes it compare with itself.
                width = std::max(width, needed(columnTop == box ? std::min<int>(box + 1, ScreenTopCount_) : columnTop));
            }
            ui::setTwipsWidth(lbScreenTop()[box], width);
        }
        for (int box = 2; box <= ScreenTopCount_; box += 2) {
            if (box + 1 <= ScreenTopCount_) {
                const double width = std::max(ui::twipsGeometry(lbScreenTop()[box]).width,
                                              ui::twipsGeometry(lbScreenTop()[box + 1]).width);
                ui::setTwipsWidth(lbScreenTop()[box], width);
                ui::setTwipsWidth(lbScreenTop()[box + 1], width);
            }
        }
        // The widths have changed, so the left edges are worked out again. The order must be
        // ascending, as each box is placed from the new position of the one before it.
        for (int box = 1; box <= ScreenTopCount_; ++box) {
            const ui::TwipsRect previous = ui::twipsGeometry(lbScreenTop()[box - 1]);
            ui::setTwipsLeft(lbScreenTop()[box], previous.top == 0 ? previous.left : previous.left + previous.width);
        }
        rows.Close();
    } catch (const std::exception&) {
        // The boxes made so far stay.
    }
    // Reached after a failure too, so a wait cursor set by the caller does not stay. It takes back
    // one override cursor, and Qt does nothing when there is none.
    QApplication::restoreOverrideCursor();
}

// Updates the header after a field has changed: the box of the field itself and the boxes of the
// fields in its rederive list. Fields without a box are passed over, and no box is added, moved or
// widened.
void dasmain::Refresh_Screentop(const std::string& incFieldname)
{
    share_dataentry& s = dataEntryState();
    try {
        std::vector<std::string> collected;
        // Compares without regard to letter case, since the tag comes from the view and the name
        // from a caller or a rederive list.
        auto isBox = [&](const std::string& name) {
            for (int box = 1; box <= ScreenTopCount_; ++box) {
                if (lbScreenTop().exists(box) &&
                    toUpperAscii(ui::controlTag(lbScreenTop()[box]).toStdString()) == toUpperAscii(name)) {
                    return true;
                }
            }
            return false;
        };
        std::string rederive;
        // An unknown field is not an error; it just has no rederive list and may still have a box
        // of its own.
        if (s.fields_collection->Exists(incFieldname)) {
            rederive = s.fields_collection->Item(incFieldname).objectAs<dictionary::ModuleVariable>()->rederive;
        }
        if (!rederive.empty()) {
            // The field is put in front of its list so that its own box is checked as well: DOB
            // with the list AGE is searched as DOB;AGE.
            for (const std::string& candidate : dictionary::listItems(incFieldname + ";" + rederive)) {
                if (isBox(candidate)) {
                    collected.push_back(candidate);
                }
            }
        } else if (isBox(incFieldname)) {
            collected.push_back(incFieldname);
        }
        dao::Recordset& master = s.DAO_RS.at(0);
        for (const std::string& fieldname : collected) {
            // The edit type and title below are read from the row this seek finds, so it must run
            // for each field before they are read.
            Seek_Field_Value(master, "FIELDNAME", "FIELDNAME", "=", fieldname);
            const auto edittype = static_cast<std::int16_t>(master.Fields("edittype").Value().toInteger());
            const std::string title = master.Fields("Title").Value().toString();
            const std::string text = headerText(master, fieldname, edittype, 0, title);
            for (int box = 1; box <= ScreenTopCount_; ++box) {
                if (toUpperAscii(ui::controlTag(lbScreenTop()[box]).toStdString()) == toUpperAscii(fieldname)) {
                    lbScreenTop()[box].setText(shell::toQt(title + "=" + text));
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // The boxes keep what they showed.
    }
    QApplication::restoreOverrideCursor();
}

// Takes the module's preferences from its XML into the session's options. FirstScreenTopElement is
// read by Load_Screentop, so this has to run before the header is built for the setting to show.
void dasmain::Build_Dynamic_Properties(const std::string& dynamicxmlText)
{
    dictionary::ModuleOptions& o = *dataEntryState().goptions;
    const bool speech = shell::shellState().SpeechEnabled == -1;
    try {
        const std::string preferences = shell::get_xml_element(dynamicxmlText, "Preferences");
        // The presence of any text counts, not what it says. An absent element sets the option
        // back to false, unlike the settings below, which then keep their value.
        o.NoColorTabs = !shell::get_xml_element(preferences, "NoTabColors").empty();
        const std::string pickOne = shell::get_xml_element(preferences, "CheckOnPickOne");
        // Speech mode insists on this option whatever the XML says. Otherwise the text must
        // contain "True" in exactly this case; "true" switches it off.
        if (speech) {
            o.CheckonPickone = true;
        } else if (!pickOne.empty()) {
            o.CheckonPickone = pickOne.find("True") != std::string::npos;
        }
        const std::string errors = shell::get_xml_element(preferences, "ExternalErrorsPreventCompletion");
        if (!errors.empty()) {
            // If the text cannot be converted and this throws, the option keeps its value and the
            // second block still runs.
            o.external_module_error_prevents_completion = Variant(errors).toBool();
        }
    } catch (const std::exception&) {
        // Each element stands alone.
    }
    try {
        const std::string properties = shell::get_xml_element(dynamicxmlText, "MainWindowProperties");
        const std::string first = shell::get_xml_element(properties, "FirstScreenTopElement");
        if (!first.empty()) {
            o.FirstScreenTopElement = first;
        }
    } catch (const std::exception&) {
        // As above.
    }
}

// The spoken labels go by position and not by field: box 0 is announced as the last name and box 1
// as the first, whatever title they carry. Box 2 is spoken spaced out without its title, box 3
// with it.
std::string dasmain::Speak_Form()
{
    std::string text = "current screen:" + GetScreenName(pubCurrScreen) + ", " + windowTitle().toStdString();
    auto box = [this](int index) -> std::optional<std::string> {
        // The view may have filled fewer boxes; one that does not exist is left out of the
        // sentence.
        if (!lbScreenTop().exists(index)) {
            return std::nullopt;
        }
        return lbScreenTop()[index].text().toStdString();
    };
    if (const auto v = box(0)) {
        text += ", Last Name = " + afterFirstEquals(*v) + ", ";
    }
    if (const auto v = box(1)) {
        text += ", First Name = " + afterFirstEquals(*v) + ", ";
    }
    if (const auto v = box(2)) {
        text += ", " + shell::SpeakSpaced(afterFirstEquals(*v)) + ", ";
    }
    if (const auto v = box(3)) {
        text += ", " + *v + ", ";
    }
    return text + ". press tab key to go to first data entry item";
}

void dasmain::speakTab(bool subTabs, int tab)
{
    ui::TabStrip& strip = subTabs ? *tabsubtabs_ : *tabScreens_;
    // The caption is asked for without a tab number, so the tab has to be addressed first.
    strip.setAddressedTab(tab);
    // The arrow is a visual mark in the caption and would only disturb the spoken text.
    const std::string caption = shell::replaceAll(strip.caption().toStdString(), "--->", "");
    if (subTabs) {
        shell::SpeakItem("sub tab " + caption +
                         ", scroll right or left and press return or space key to select another sub tab");
    } else {
        shell::SpeakItem("tab " + caption + ", scroll right or left and press return or space key to select another tab");
    }
}

void dasmain::cmdDataEntry_GotFocus(int index)
{
    std::string tip = cmdDataEntry(index).toolTip().toStdString();
    // Abbreviations are spaced out so that the voice spells them: "ICD9" is spoken as "I C D 9".
    tip = shell::replaceAll(shell::replaceAll(tip, "HIPPS", "H I P P S"), "ICD9", "I C D 9");
    shell::SpeakItem(tip);
}

void dasmain::cmdDataEntry_KeyUp(int keyCode)
{
    // 112 is the Windows key code of F1. eventFilter gives the same help on cmdExit_, where the
    // key arrives as Qt's own code.
    if (keyCode == 112 && shell::shellState().SpeechEnabled == -1) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
    }
}

// Speaks what gains the focus and offers help on the exit button. It just listens: the event is
// handed on to the base class, so the controls still get it.
bool dasmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == cmdExit_) {
            shell::SpeakItem(shell::withoutAmpersands(cmdExit_->text()));
        } else if (watched == txtDummy_) {
            shell::SpeakItem(Speak_Form());
        } else if (auto* button = qobject_cast<ui::ThreeDButton*>(watched)) {
            cmdDataEntry_GotFocus(ui::controlIndex(*button));
        }
    }
    // The type test must stand before the cast, since only a key event may be read as a QKeyEvent.
    if (watched == cmdExit_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && shell::shellState().SpeechEnabled == -1) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
    }
    return QMainWindow::eventFilter(watched, event);
}

int dasmain::textWidth(const std::string& caption)
{
    return platform::win::textWidth(font(), caption);
}

// The reference points into the session's shared options. Do not keep it across leaving a case, as
// SaveCase_Exit can replace the options object it is given.
const dictionary::ModuleOptions& dasmain::options()
{
    return *dataEntryState().goptions;
}

// An unknown field gives an empty name instead of an exception, so callers must allow for that.
std::string dasmain::storageTable(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    if (!s.fields_collection->Exists(fieldname)) {
        return {};
    }
    return s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>()->pcfile;
}

bool dasmain::viewOnly()
{
    return dataEntryState().gl_view_only != 0;
}

// True while the table's recordset stands on a row. A table that is not found must not throw here:
// a negative index becomes a huge number, fails the size test and gives false. The open test comes
// before EOF_, which is asked of open recordsets alone.
bool dasmain::caseHasRows(const std::string& table)
{
    share_dataentry& s = dataEntryState();
    const auto index = static_cast<std::size_t>(Find_Table_Index(table, s.ADO_NAME));
    return index < s.ado_rs.size() && s.ado_rs[index].isOpen() && !s.ado_rs[index].EOF_();
}

// Runs the enable and disable rules that depend on a field for its new value. What the call leaves
// in changed and resetvalue is not looked at, and the session's debugarr is emptied afterwards so
// that nothing in it carries over to the next run.
void dasmain::valueChangedRules(const std::string& fieldname, const std::string& value)
{
    share_dataentry& s = dataEntryState();
    SessionRuleRun run(s, s.SessionAppPath);
    SessionRuleTarget target(s);
    bool changed = true;
    bool resetvalue = false;
    equations::Run_Equation_Enable_Disable(fieldname, gfcGetCurrentForm(), true, changed, value, false, false,
                                           resetvalue, target, s.RuleEngine, s.Rules, run.call());
    Erase_Array(s.debugarr);
}

bool dasmain::saveVariable(const std::string& fieldname, const std::string& value, const std::string& table)
{
    return saveSessionVariable(dataEntryState(), fieldname, value, table);
}

void dasmain::clearGrid(const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    SessionRuleTarget target(s);
    equations::Clear_Grid(fieldname, *s.fields_collection, s.gl_view_only, s.goptions->module_id, target);
}

// The caller names the units, length and format; the UTD character and the dictionary database are
// added from the session.
std::string dasmain::convertUnits(std::int16_t group, const std::string& fromUnit, const std::string& toUnit,
                                  std::int16_t length, const std::string& value, const std::string& format)
{
    share_dataentry& s = dataEntryState();
    return equations::KORLAequat().equat_convert(group, fromUnit, toUnit, length, value, format,
                                                 s.goptions->UTDCharacter, 0, s.gdbdiction);
}

std::string dasmain::codeDescription(const std::string& code, const std::string& kind)
{
    share_dataentry& s = dataEntryState();
    return Get_Code_Description(code, kind, s.goptions->path_meds, s.SessionAppPath).toStringOrEmpty();
}

std::string dasmain::applicationFolder()
{
    return dataEntryState().SessionAppPath;
}

// Draws a small picture for a bar button, used when the main window's picture clip is not at hand.
// The coordinates are pixels of the fixed 22 by 20 picture, so a new size means new numbers
// throughout.
QPixmap ownButtonPicture(int cell)
{
    QPixmap picture(22, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 128);
    switch (cell) {
    case 0: // a page of notes
        painter.setPen(QPen(ink, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(5, 2, 12, 16);
        // Gives three lines of writing, at 6, 9 and 12.
        for (int line = 6; line <= 14; line += 3) {
            painter.drawLine(7, line, 15, line);
        }
        break;
    case 1: { // general help
        QFont question = painter.font();
        question.setBold(true);
        question.setPixelSize(16);
        painter.setFont(question);
        painter.setPen(ink);
        painter.drawText(picture.rect(), Qt::AlignCenter, "?");
        break;
    }
    case 2: { // the facility: a building
        painter.setPen(QPen(ink, 1));
        painter.setBrush(QColor(200, 200, 230));
        painter.drawRect(5, 7, 12, 11);
        QPainterPath roof;
        // The roof runs from 3 to 19 and so overhangs the walls, which span 5 to 17, by two pixels
        // on each side.
        roof.moveTo(3, 8);
        roof.lineTo(11, 2);
        roof.lineTo(19, 8);
        roof.closeSubpath();
        painter.drawPath(roof);
        painter.setBrush(ink);
        painter.drawRect(10, 13, 3, 5);
        break;
    }
    case 3: { // stop
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 0, 0));
        QPolygonF octagon;
        for (int corner = 0; corner < 8; ++corner) {
            // Starting at 22.5 degrees instead of 0 gives the octagon a flat top and flat sides,
            // like a stop sign. The first corner lies at about 18.4, 13.1, on a radius of 8 around
            // the centre 11, 10.
            const double angle = (22.5 + 45.0 * corner) * M_PI / 180.0;
            octagon << QPointF(11 + 8 * std::cos(angle), 10 + 8 * std::sin(angle));
        }
        painter.drawPolygon(octagon);
        painter.setBrush(Qt::white);
        painter.drawRect(6, 9, 10, 3);
        break;
    }
    case 4: // pause
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRect(6, 4, 3, 12);
        painter.drawRect(13, 4, 3, 12);
        break;
    case 5: // look up
        painter.setPen(QPen(ink, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(4, 3, 9, 9);
        painter.drawLine(12, 11, 18, 17);
        break;
    case 11: // a patient
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(8, 2, 6, 6);
        painter.drawRoundedRect(5, 9, 12, 9, 3, 3);
        break;
    // An unknown cell number is no error; it leaves the picture fully transparent.
    default:
        break;
    }
    return picture;
}

} // namespace dataentry
