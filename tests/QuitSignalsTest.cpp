// The signals that ask the program to end, turned into a Qt signal on the GUI thread.

#include "platform/QuitSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace tint;

namespace {

bool HasDefaultAction(int number)
{
    struct sigaction now = {};
    sigaction(number, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

} // namespace

// Each signal comes as a request of its kind. From then until Rearm() the signals have their default
// actions, so that a second one ends the program at once; once the object goes, they keep them.
TEST(QuitSignals, EachSignalIsARequestAndTheNextOneHasItsDefaultActionUntilRearmed)
{
    const struct
    {
        int number;
        TQuitRequest request;
    } cases[] = {{SIGINT, TQuitRequest::Interrupt}, {SIGHUP, TQuitRequest::Interrupt},
        {SIGTERM, TQuitRequest::Terminate}};
    {
        TQuitSignals quitSignals;
        QSignalSpy requests(&quitSignals, &TQuitSignals::QuitRequested);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.number);
            EXPECT_FALSE(HasDefaultAction(c.number));
            requests.clear();
            ASSERT_EQ(raise(c.number), 0);
            ASSERT_TRUE(requests.wait(5000));
            ASSERT_EQ(requests.size(), 1);
            EXPECT_EQ(requests.at(0).at(0).value<TQuitRequest>(), c.request);
            for (const int number : {SIGINT, SIGHUP, SIGTERM})
                EXPECT_TRUE(HasDefaultAction(number)) << number;
            quitSignals.Rearm();
        }
    }
    for (const int number : {SIGINT, SIGHUP, SIGTERM})
        EXPECT_TRUE(HasDefaultAction(number)) << number;
}
