/*
 * Checks that SIGTERM, SIGINT and SIGHUP are turned into a Qt signal that arrives through the
 * event loop, and that the earlier handling returns when the object is destroyed. The object works
 * by merely existing, so each test decides with a scope how long the handlers are in place. A
 * raised signal is seen by receivers once the loop runs, which the fixture's helper does with a
 * time limit.
 */
#include "platform/win/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <memory>
#include <vector>

namespace pw = platform::win;

namespace {

class TerminationSignalsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to these, so they must outlive this function.
        static int argc = 1;
        static char name[] = "platform_win_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    static void TearDownTestSuite() { app.reset(); }

    // Runs the event loop until a request arrives or five seconds have passed.
    static void runUntilRequested(pw::TerminationSignals& termination)
    {
        // Without the limit a lost signal would leave exec() running for good. The exit code is
        // not looked at; after a timeout the caller finds its list empty.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        QObject::connect(&termination, &pw::TerminationSignals::requested, [] { QCoreApplication::exit(0); });
        limit.start(5000);
        QCoreApplication::exec();
    }

    static inline std::unique_ptr<QCoreApplication> app;
};

TEST_F(TerminationSignalsTest, EachSignalArrivesThroughTheEventLoopNotInItsHandler)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // A new object in each round installs the handlers again, so no round depends on the one
        // before.
        pw::TerminationSignals termination;
        std::vector<int> received;
        QObject::connect(&termination, &pw::TerminationSignals::requested,
                         [&received](int number) { received.push_back(number); });
        ASSERT_EQ(::raise(signalNumber), 0);
        // raise() returns after the handler has run, so an empty list here shows that the handler
        // did not call the receivers itself.
        EXPECT_TRUE(received.empty());
        runUntilRequested(termination);
        EXPECT_EQ(received, std::vector<int>{signalNumber});
    }
}

TEST_F(TerminationSignalsTest, SignalsGetTheirFormerHandlingBack)
{
    // Ignoring the signal is used as the former handling because it differs from the default;
    // going back to the default would then be noticed.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        const pw::TerminationSignals termination;
        // The call below passes no new action, so it just reads the current one.
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    // One call does two jobs: it reads what the object left behind and puts back the handling from
    // before the test.
    struct sigaction after {};
    ::sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

} // namespace
