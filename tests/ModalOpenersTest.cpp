// The openers of the Colour Selector, the Range Builder and the ramp maker: each readies its dialog,
// lets the caller see it before it runs, gives what it made on OK and nothing on Cancel, and leaves
// no dialog behind once it returns.

#include "GuiTestSupport.h"

#include "colour/Ramp.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/RampDlg.h"
#include "dialogs/RangeDlg.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <optional>

using namespace tint;
using namespace tint::test;

namespace {

constexpr Color15 Start = MakeColor15(27, 12, 4);
constexpr Color15 Picked = MakeColor15(3, 20, 30);

TRamp Blues()
{
    TRamp colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = MakeColor15(0, i / 2, i);
    return colors;
}

// What a case saw: prepare's look at the dialog, the answer, and the opener's result.
struct Seen
{
    bool preparedWithStart = false;
    bool preparedBeforeShown = false;
    bool answered = false;
    bool result = false;
    bool resultAsChanged = false;
};

// Runs one opener with `ok` for the answer; the dialog's change is made while it runs.
using Opener = std::function<Seen(QWidget *parent, bool ok)>;

template<class TDialog> void Answer(bool ok, Seen &seen, const std::function<void(TDialog &)> &change)
{
    OnNextModal([&seen, ok, change](TDialog *dialog) {
        seen.answered = true;
        change(*dialog);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

Seen SelectorRun(QWidget *parent, bool ok)
{
    Seen seen;
    Answer<TdlgColorSelect>(ok, seen, [](TdlgColorSelect &dialog) { dialog.LoadColor(Picked); });
    const std::optional<Color15> chosen = SelectColor15(Start, parent, [&](TdlgColorSelect &dialog) {
        seen.preparedWithStart = dialog.ResultColor() == Start;
        seen.preparedBeforeShown = !dialog.isVisible();
    });
    seen.result = chosen.has_value();
    seen.resultAsChanged = chosen == Picked;
    return seen;
}

Seen RangeRun(QWidget *parent, bool ok)
{
    Seen seen;
    THueValue hue;
    hue.Colors.fill(Start);
    hue.Name = QStringLiteral("Ember");
    Answer<TdlgRange>(ok, seen, [](TdlgRange &dialog) { dialog.TakeWorkingColors(Blues()); });
    const std::optional<THueValue> edited = EditHueEntry(hue, parent, [&](TdlgRange &dialog) {
        seen.preparedWithStart = dialog.WorkingHue() == hue;
        seen.preparedBeforeShown = !dialog.isVisible();
    });
    seen.result = edited.has_value();
    seen.resultAsChanged = edited && edited->Colors == Blues() && edited->Name == hue.Name;
    return seen;
}

Seen RampRun(QWidget *parent, bool ok)
{
    Seen seen;
    Answer<TdlgRamp>(ok, seen, [](TdlgRamp &dialog) { dialog.SetBase(Picked); });
    const std::optional<TRamp> made = MakeRampFrom(Start, parent, [&](TdlgRamp &dialog) {
        seen.preparedWithStart = dialog.Base() == Start;
        seen.preparedBeforeShown = !dialog.isVisible();
    });
    seen.result = made.has_value();
    seen.resultAsChanged = made == MakeRamp(Picked, TRampSettings {}).colors;
    return seen;
}

} // namespace

TEST(ModalOpeners, GiveTheResultOnOkNothingOnCancelAndLeaveNoDialog)
{
    const struct
    {
        const char *what;
        Opener run;
    } cases[] = {
        {"Colour Selector", SelectorRun},
        {"Range Builder", RangeRun},
        {"ramp maker", RampRun},
    };
    for (const auto &c : cases) {
        for (const bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (ok ? ", OK" : ", Cancel"));
            QWidget parent;
            const Seen seen = c.run(&parent, ok);
            EXPECT_TRUE(seen.answered);
            EXPECT_TRUE(seen.preparedWithStart);
            EXPECT_TRUE(seen.preparedBeforeShown);
            EXPECT_EQ(seen.result, ok);
            EXPECT_EQ(seen.resultAsChanged, ok);
            // Gone at once, without waiting for the event loop to delete it.
            EXPECT_TRUE(parent.findChildren<QDialog *>().isEmpty());
        }
    }
}
