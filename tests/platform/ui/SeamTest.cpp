#include "platform/ui/Beep.h"
#include "platform/ui/FileDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pu = platform::ui;

namespace {

TEST(BeepRecorderTest, CountsTheBeepsWhileItLivesAndTheOuterComesBack)
{
    pu::BeepRecorder outer;
    pu::beep();
    {
        pu::BeepRecorder inner;
        pu::beep();
        pu::beep();
        EXPECT_EQ(inner.count(), 2);
    }
    pu::beep();
    // One beep came before the inner recorder and one after it; the two in between went to the
    // inner one alone, so this is 2 and not 4.
    EXPECT_EQ(outer.count(), 2);
    outer.clear();
    EXPECT_EQ(outer.count(), 0);
}

TEST(BeepRecorderTest, WithoutARecorderOrAnApplicationABeepIsHarmless)
{
    pu::beep();
    // With no recorder there is no count to read, so getting this far is the whole check.
    SUCCEED();
}

TEST(FileDialogResponderTest, RecordsEachRequestAndAnswersFromTheScript)
{
    pu::FileDialogResponder responder;
    // Answers are used up in the order they were scripted: the first openFile() gets the path, the
    // second gets the cancel, which comes back as nullopt.
    responder.choose("/opt/app/reader").cancel();
    pu::OpenFileRequest programs;
    programs.folder = "/opt/app/";
    programs.fileName = "reader";
    programs.programsOnly = true;
    pu::OpenFileRequest texts;
    texts.title = "Open a text";
    texts.folder = "/tmp/";
    texts.nameFilters = {"Text files (*.txt)"};

    EXPECT_EQ(pu::openFile(nullptr, programs), std::optional<std::string>("/opt/app/reader"));
    EXPECT_EQ(pu::openFile(nullptr, texts), std::nullopt);
    EXPECT_EQ(responder.pending(), 0u);
    // This must stop the test on failure, because the lines below index both entries.
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].folder, "/opt/app/");
    EXPECT_EQ(responder.shown()[0].fileName, "reader");
    EXPECT_TRUE(responder.shown()[0].programsOnly);
    EXPECT_TRUE(responder.shown()[0].nameFilters.empty());
    EXPECT_EQ(responder.shown()[1].title, "Open a text");
    EXPECT_EQ(responder.shown()[1].nameFilters, std::vector<std::string>{"Text files (*.txt)"});
    EXPECT_FALSE(responder.shown()[1].programsOnly);
}

TEST(FileDialogResponderTest, TheInnerResponderWinsAndTheOuterComesBack)
{
    pu::FileDialogResponder outer;
    outer.choose("/outer");
    {
        pu::FileDialogResponder inner;
        inner.choose("/inner");
        EXPECT_EQ(pu::openFile(nullptr, {}), std::optional<std::string>("/inner"));
    }
    EXPECT_EQ(pu::openFile(nullptr, {}), std::optional<std::string>("/outer"));
    // The request answered by the inner responder is not recorded here, so the outer one has seen
    // a single dialog.
    EXPECT_EQ(outer.shown().size(), 1u);
}

using FileDialogResponderDeathTest = testing::Test;

TEST_F(FileDialogResponderDeathTest, AnUnexpectedDialogFailsLoudly)
{
    // The threadsafe style starts the test program afresh for the child instead of going on from a
    // bare fork, which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, and the pattern is matched against what that child writes
    // to stderr. The folder is part of the pattern so that the message must say which request had
    // no answer.
    EXPECT_DEATH(
        {
            pu::FileDialogResponder responder;
            pu::OpenFileRequest request;
            request.folder = "/nowhere/";
            pu::openFile(nullptr, request);
        },
        "unexpected file dialog.*script is empty.*/nowhere/");
}

} // namespace
