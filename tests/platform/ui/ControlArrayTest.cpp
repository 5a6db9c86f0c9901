/*
 * Covers helpers that imitate controls measured in twips and addressed by index: arrays of widgets
 * cloned from a template, geometry in twips, pictures cut into cells and colours held as numbers.
 * The array tests share a fixture with one array of labels, in which element 0 is the template and
 * later members are loaded and unloaded around it. The other tests stand alone and check
 * conversions with worked values, including the rounding and the results for indexes out of range.
 */
#include "platform/ui/Colours.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/PictureClip.h"
#include "platform/ui/Twips.h"

#include "ControlTestApplication.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace pu = platform::ui;

namespace {

class ControlArrayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { pu::testing::ensureApplication(); }

    // Declared before the array, which is built on it and destroyed first.
    QWidget surface;
    // The function makes the template. Its own object name, Label1, gives way to the array's name,
    // Label.
    pu::ControlArray<QLabel> labels{surface, "Label", [](QWidget* container) {
                                        auto* label = new QLabel("Label1", container);
                                        label->resize(80, 13);
                                        return label;
                                    }};
};

TEST_F(ControlArrayTest, TheTemplateIsElementZeroAndHidden)
{
    EXPECT_EQ(labels.UBound(), 0);
    QLabel& first = labels[0];
    EXPECT_EQ(first.objectName(), "Label");
    EXPECT_EQ(pu::controlIndex(first), 0);
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(first.parentWidget(), &surface);
    EXPECT_THROW(labels[1], pu::ControlArrayError);
    // The template cannot be unloaded, so the array keeps at least one element.
    EXPECT_THROW(labels.Unload(0), pu::ControlArrayError);
}

TEST_F(ControlArrayTest, ANewMemberTakesTheHighestLoadedIndexPlusOne)
{
    std::vector<int> announced;
    // The handler is set after the template was made, so index 0 is not announced.
    labels.setLoadedHandler([&](QLabel&, int index) { announced.push_back(index); });
    QLabel& one = labels.Load();
    QLabel& two = labels.Load();
    EXPECT_EQ(pu::controlIndex(one), 1);
    EXPECT_EQ(pu::controlIndex(two), 2);
    EXPECT_EQ(one.size(), QSize(80, 13)) << "a member takes the template's size";
    EXPECT_TRUE(one.isHidden());
    EXPECT_EQ(one.objectName(), "Label");

    // With 0 and 2 loaded the next index is 3, not the free 1. Once 2 and 3 are gone the highest
    // is 0, and the next is 1 again.
    labels.Unload(1);
    EXPECT_FALSE(labels.exists(1));
    EXPECT_EQ(pu::controlIndex(labels.Load()), 3) << "a gap below the highest stays";
    labels.Unload(2);
    labels.Unload(3);
    EXPECT_EQ(labels.UBound(), 0);
    EXPECT_EQ(pu::controlIndex(labels.Load()), 1) << "the next screen's members start at 1 again";
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(labels.indexes(), (std::vector<int>{0, 1}));
}

TEST_F(ControlArrayTest, MembersCarryATagAndStayAddressedInAnotherContainer)
{
    QLabel& member = labels.Load();
    EXPECT_EQ(pu::controlTag(member), "");
    pu::setControlTag(member, "KESH12");
    EXPECT_EQ(pu::controlTag(member), "KESH12");
    QWidget frame(&surface);
    member.setParent(&frame);
    // The array finds its member by index and not through the parent, so moving it to another
    // container changes nothing.
    EXPECT_EQ(&labels[1], &member);
    labels.Unload(1);
    // Unload deletes the widget at once, without waiting for the event loop.
    EXPECT_TRUE(frame.children().isEmpty());
    // A widget that belongs to no array has the index -1.
    EXPECT_EQ(pu::controlIndex(frame), -1);
}

TEST_F(ControlArrayTest, AMemberDeletedWithItsContainerIsNoLongerLoaded)
{
    auto* frame = new QWidget(&surface);
    labels.Load().setParent(frame);
    // Qt deletes the children along with the frame, and the array has to notice this by itself.
    delete frame;
    EXPECT_FALSE(labels.exists(1));
    EXPECT_EQ(labels.UBound(), 0);
}

TEST(TwipsTest, PlacesSetInTwipsReadBackAsSet)
{
    QWidget widget;
    pu::setTwipsGeometry(widget, {90, 150, 2810, 195});
    // One pixel is 15 twips: 2810 / 15 is 187.33 and becomes 187, while 195 / 15 is exactly 13.
    EXPECT_EQ(widget.geometry(), QRect(6, 10, 187, 13));
    const pu::TwipsRect place = pu::twipsGeometry(widget);
    // Computed back from pixels this would be 187 * 15 = 2805, so the value that was set must be
    // remembered.
    EXPECT_DOUBLE_EQ(place.width, 2810);
    EXPECT_DOUBLE_EQ(place.height, 195);
    pu::setTwipsTop(widget, 405);
    EXPECT_DOUBLE_EQ(pu::twipsGeometry(widget).top, 405);
    EXPECT_DOUBLE_EQ(pu::twipsGeometry(widget).width, 2810);

    widget.resize(100, 20);
    // The remembered width no longer fits the pixels, so 100 * 15 is read. The left edge was not
    // touched and keeps its value.
    EXPECT_DOUBLE_EQ(pu::twipsGeometry(widget).width, 1500) << "sized in pixels reads as its pixels";
    EXPECT_DOUBLE_EQ(pu::twipsGeometry(widget).left, 90);
    // Rounds to the nearest pixel: 7 / 15 is below one half and 8 / 15 is above it.
    EXPECT_EQ(pu::toPixels(7), 0);
    EXPECT_EQ(pu::toPixels(8), 1);
}

TEST(PictureClipTest, CellsAreCutRowByRow)
{
    QPixmap picture(40, 20);
    picture.fill(Qt::white);
    {
        // The painter must end before the pixmap is used, hence the block.
        QPainter painter(&picture);
        painter.fillRect(30, 10, 10, 10, Qt::red);
    }
    // Two rows of four columns make cells of 10 by 10. Cell 7 is row 1, column 3, which starts at
    // 30, 10, the one painted red.
    const pu::PictureClip clip(picture, 2, 4);
    EXPECT_EQ(clip.cellCount(), 8);
    const QPixmap last = clip.GraphicCell(7);
    EXPECT_EQ(last.size(), QSize(10, 10));
    EXPECT_EQ(last.toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(clip.GraphicCell(2).toImage().pixelColor(5, 5), QColor(Qt::white));
    EXPECT_TRUE(clip.GraphicCell(8).isNull());
    EXPECT_TRUE(clip.GraphicCell(-1).isNull());
}

TEST(ColoursTest, NumbersAreBlueGreenRedOrASystemColour)
{
    EXPECT_EQ(pu::windowsColour(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(pu::windowsColour(0xFFFF00), QColor(0, 255, 255));
    // 32768 is 0x008000. The lowest byte is red and the middle one green, so this is green at 128.
    EXPECT_EQ(pu::windowsColour(32768), QColor(0, 128, 0));
    EXPECT_FALSE(pu::isSystemColour(0xFFFF00));
    // The top bit marks a system colour and the low bits choose it. The cast is needed because the
    // number does not fit a positive 32-bit integer.
    EXPECT_TRUE(pu::isSystemColour(static_cast<std::int32_t>(0x8000000Fu)));
    EXPECT_EQ(pu::windowsColour(static_cast<std::int32_t>(0x8000000Fu)),
              QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(pu::windowsColour(static_cast<std::int32_t>(0x80000008u)),
              QGuiApplication::palette().color(QPalette::Text));
}

} // namespace
