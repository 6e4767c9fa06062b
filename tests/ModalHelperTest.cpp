// The modal helpers fail the running test and close the window instead of leaving a test blocked in
// a window's exec() for good.

#include "GuiTestSupport.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tint::test;

namespace {

// Each case that passes this as the timeout expects "100 ms" in its failure text, so changing the
// value means changing those strings too.
constexpr std::chrono::milliseconds ShortWait {100};

// Opens a box nothing in the case answers; every case expects exec() to return QDialog::Rejected
// once the helper closes it.
int ExecBox()
{
    QMessageBox box(QMessageBox::Warning, "Stray", "Unexpected", QMessageBox::Ok | QMessageBox::Cancel);
    return box.exec();
}

} // namespace

// Each case runs windows through exec() that nothing but the helper could close; it ends with one
// failure that names what went wrong.
TEST(ModalHelpers, FailAndCloseInsteadOfBlocking)
{
    // EXPECT_NONFATAL_FAILURE needs exactly one failure from run whose message contains failure,
    // so every other expectation inside run must pass.
    const struct
    {
        const char *what;
        std::function<void()> run;
        const char *failure;
    } cases[] = {
        {"another window first, then the one awaited",
            [] {
                bool answered = false;
                // The box opened first must be failed and closed while this answer keeps waiting
                // for the QInputDialog that follows.
                OnNextModal([&](QInputDialog *dialog) {
                    answered = true;
                    dialog->accept();
                });
                EXPECT_EQ(ExecBox(), QDialog::Rejected);
                QInputDialog input;
                EXPECT_EQ(input.exec(), QDialog::Accepted);
                EXPECT_TRUE(answered);
            },
            "QMessageBox \"Stray\": Unexpected opened while a QInputDialog was awaited"},
        {"nothing in time, then a window too late",
            [] {
                const auto seen = OnNextModal(
                    [](QWidget *) { ADD_FAILURE() << "a late window was answered"; }, ShortWait);
                // Waiting three times the timeout lets the wait expire before the box opens, so
                // the late box must not reach the answer.
                QTest::qWait(int(ShortWait.count()) * 3);
                EXPECT_EQ(ExecBox(), QDialog::Rejected);
                EXPECT_FALSE(*seen);
            },
            "no QWidget opened within 100 ms"},
        {"an answer that leaves the window open",
            [] {
                // The answer neither accepts nor rejects, so the box stays open until the helper
                // closes it.
                OnNextModal([](QMessageBox *) {}, ShortWait);
                EXPECT_EQ(ExecBox(), QDialog::Rejected);
            },
            "QMessageBox \"Stray\": Unexpected was still open 100 ms after its answer"},
        {"a box without the button",
            [] {
                AnswerNextBox("&Yes");
                EXPECT_EQ(ExecBox(), QDialog::Rejected);
            },
            "no button &Yes on QMessageBox \"Stray\": Unexpected (it has OK, Cancel)"},
        {"no window before the test ends",
            [] {
                OnNextModal([](QDialog *) {});
                // Ends the pending wait as the end of a test would, which reports the QDialog that
                // never came.
                EndModalWaits();
            },
            "no QDialog opened before the test ended"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(c.run(), c.failure);
    }
}
