#include "GuiTestSupport.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "platform/FontScale.h"
#include "widgets/DrawGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace tint::test {

namespace {

constexpr int ModalPollMs = 10;

QString Describe(const QWidget *window)
{
    QString text = QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"")
        + window->windowTitle() + QLatin1Char('"');
    if (const auto *box = qobject_cast<const QMessageBox *>(window))
        text += QStringLiteral(": ") + box->text();
    return text;
}

void Fail(const std::source_location &at, const QString &what)
{
    ADD_FAILURE_AT(at.file_name(), int(at.line())) << what.toStdString();
}

// Closes a window as its Esc or close box would.
void Close(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

// The modal helpers of the running test, in the order they were made. Each modal window that opens
// goes to the oldest helper still waiting; one window is never given to two helpers. Polls from the
// event loops that the code under test runs, one single-shot timer at a time, so that a poll may run
// again inside an `act` that opens the next modal window.
class TModalWatch : public QObject
{
public:
    using QObject::QObject;

    std::shared_ptr<bool> Expect(const QMetaObject &expected, std::function<void(QWidget *)> act,
        std::chrono::milliseconds wait, std::source_location at)
    {
        auto seen = std::make_shared<bool>(false);
        m_waiting.push_back({&expected, std::move(act), seen, QDeadlineTimer(wait), wait, at, false});
        PollSoon();
        return seen;
    }

    void End()
    {
        for (const Waiter &waiter : m_waiting) {
            if (!waiter.late)
                Fail(waiter.at,
                    QStringLiteral("no %1 opened before the test ended").arg(waiter.expected->className()));
        }
        for (const Answered &answered : m_answered) {
            if (answered.window && answered.window->isVisible()) {
                Fail(answered.at,
                    Describe(answered.window) + QStringLiteral(" was still open when the test ended"));
                Close(answered.window);
            }
        }
        m_waiting.clear();
        m_answered.clear();
    }

private:
    struct Waiter
    {
        const QMetaObject *expected;
        std::function<void(QWidget *)> act;
        std::shared_ptr<bool> seen;
        QDeadlineTimer deadline;
        std::chrono::milliseconds wait;
        std::source_location at;
        bool late; // its time is up: a window that comes now is closed unanswered
    };
    struct Answered
    {
        QPointer<QWidget> window;
        QDeadlineTimer deadline; // forever while its act runs
        std::chrono::milliseconds wait;
        std::source_location at;
    };

    void PollSoon()
    {
        if (m_pollPending)
            return;
        m_pollPending = true;
        QTimer::singleShot(ModalPollMs, this, [this] { Poll(); });
    }

    void Poll()
    {
        m_pollPending = false;
        CloseLeftOpen();
        GiveUpOnLate();
        QWidget *modal = QApplication::activeModalWidget();
        const bool fresh = modal && modal->isVisible() && !IsAnswered(modal) && !m_waiting.empty();
        if (!m_waiting.empty() || !m_answered.empty())
            PollSoon();
        if (fresh)
            Hand(modal);
    }

    // The windows whose act has returned but that are still open past their time.
    void CloseLeftOpen()
    {
        std::erase_if(m_answered, [](const Answered &a) { return !a.window || !a.window->isVisible(); });
        std::vector<Answered> overdue;
        std::erase_if(m_answered, [&](const Answered &a) {
            const bool over = a.deadline.hasExpired();
            if (over)
                overdue.push_back(a);
            return over;
        });
        for (const Answered &a : overdue) {
            Fail(a.at,
                Describe(a.window)
                    + QStringLiteral(" was still open %1 ms after its answer").arg(qint64(a.wait.count())));
            Close(a.window);
        }
    }

    void GiveUpOnLate()
    {
        for (Waiter &waiter : m_waiting) {
            if (!waiter.late && waiter.deadline.hasExpired()) {
                waiter.late = true;
                Fail(waiter.at,
                    QStringLiteral("no %1 opened within %2 ms")
                        .arg(waiter.expected->className())
                        .arg(qint64(waiter.wait.count())));
            }
        }
    }

    bool IsAnswered(const QWidget *window) const
    {
        return std::any_of(
            m_answered.begin(), m_answered.end(), [window](const Answered &a) { return a.window == window; });
    }

    // Gives the window to the oldest waiting helper, or closes it when it is not what that helper
    // waits for (the helper goes on waiting) or the helper's time is up.
    void Hand(QWidget *modal)
    {
        if (m_waiting.front().late) {
            m_waiting.pop_front();
            Close(modal);
            return;
        }
        if (!m_waiting.front().expected->cast(modal)) {
            Fail(m_waiting.front().at,
                Describe(modal)
                    + QStringLiteral(" opened while a %1 was awaited")
                          .arg(m_waiting.front().expected->className()));
            Close(modal);
            return;
        }
        Waiter waiter = std::move(m_waiting.front());
        m_waiting.pop_front();
        *waiter.seen = true;
        m_answered.push_back({modal, QDeadlineTimer(QDeadlineTimer::Forever), waiter.wait, waiter.at});
        try {
            waiter.act(modal);
        } catch (const std::exception &error) {
            // Out of a timer no exception may reach Qt's event loop.
            Fail(waiter.at, QStringLiteral("the answer threw: ") + QString::fromLocal8Bit(error.what()));
        }
        // A window closed by its answer is forgotten at once: the code may show the same one again
        // for the next helper before the next poll.
        std::erase_if(m_answered, [](const Answered &a) { return !a.window || !a.window->isVisible(); });
        for (Answered &a : m_answered) {
            if (a.window == modal)
                a.deadline = QDeadlineTimer(a.wait);
        }
        PollSoon();
    }

    std::deque<Waiter> m_waiting;
    std::vector<Answered> m_answered;
    bool m_pollPending = false;
};

TModalWatch *Watch()
{
    // Found by name: without a meta-object of its own the class cannot be told apart by findChild.
    const QString name = QStringLiteral("tintModalWatch");
    if (auto *watch
        = dynamic_cast<TModalWatch *>(qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)))
        return watch;
    auto *watch = new TModalWatch(qApp);
    watch->setObjectName(name);
    return watch;
}

} // namespace

namespace detail {

std::shared_ptr<bool> ExpectModal(const QMetaObject &expected, std::function<void(QWidget *)> act,
    std::chrono::milliseconds wait, std::source_location at)
{
    return Watch()->Expect(expected, std::move(act), wait, at);
}

} // namespace detail

void EndModalWaits()
{
    Watch()->End();
}

class TModalWaitsAtTestEnd::TListener : public ::testing::EmptyTestEventListener
{
    // GoogleTest tells the listeners of a test's end in the reverse order of their adding, so this
    // one comes before the printer, and its failures count for the test that made the helpers.
    void OnTestEnd(const ::testing::TestInfo &) override { EndModalWaits(); }
};

TModalWaitsAtTestEnd::TModalWaitsAtTestEnd()
    : m_listener(new TListener)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(m_listener);
}

TModalWaitsAtTestEnd::~TModalWaitsAtTestEnd()
{
    delete ::testing::UnitTest::GetInstance()->listeners().Release(m_listener);
}

std::shared_ptr<BoxSeen> AnswerNextBox(const QString &button, std::source_location at)
{
    auto seen = std::make_shared<BoxSeen>();
    OnNextModal(
        [=](QMessageBox *box) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            QStringList texts;
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == button) {
                    b->click();
                    return;
                }
                texts << b->text();
            }
            Fail(at,
                QStringLiteral("no button %1 on %2 (it has %3)")
                    .arg(button, Describe(box), texts.join(", ")));
            box->reject();
        },
        ModalWait, at);
    return seen;
}

void InTurn(std::vector<std::function<void(QWidget *)>> steps)
{
    if (steps.empty())
        return;
    OnNextModal([steps](QWidget *modal) {
        InTurn({steps.begin() + 1, steps.end()});
        steps.front()(modal);
    });
}

std::function<void(QWidget *)> Answer(const QString &button, QStringList *texts)
{
    return [=](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr) << button.toStdString();
        if (texts)
            texts->append(box->text());
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    };
}

std::function<void(QWidget *)> Pick(const QString &path)
{
    return [=](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseInFileDialog(dialog, path);
    };
}

QProgressDialog *ShownProgressDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void OnProgressDialog(QObject *context, bool moved, std::function<void(QProgressDialog *)> act, int triesLeft)
{
    QProgressDialog *dialog = ShownProgressDialog();
    if (dialog && (!moved || dialog->value() > 0)) {
        act(dialog);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(10, context, [=] { OnProgressDialog(context, moved, act, triesLeft - 1); });
}

void SendMouseMove(QWidget *widget, QPoint p, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys)
{
    QMouseEvent event(
        QEvent::MouseMove, QPointF(p), widget->mapToGlobal(QPointF(p)), Qt::NoButton, buttons, keys);
    QCoreApplication::sendEvent(widget, &event);
}

void ChooseInFileDialog(QFileDialog *dialog, const QString &file)
{
    dialog->selectFile(file);
    // While its name field has the focus the dialog leaves the field alone, and a folder it has not
    // read yet selects nothing: so the name is typed in as well, as a user does.
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(file);
    static_cast<QDialog *>(dialog)->accept();
}

void TypeText(QWidget *widget, const QString &text)
{
    for (const char32_t c : QStringView(text).toUcs4())
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

void ExpectFocusFrame(const QImage &focused, const QImage &unfocused, const QRect &frame, QRgb dot)
{
    ASSERT_EQ(focused.size(), unfocused.size());
    int wrong = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const bool onEdge = frame.contains(x, y)
                && (x == frame.left() || x == frame.right() || y == frame.top() || y == frame.bottom());
            const QRgb expected = onEdge && (x + y) % 2 == 0 ? dot : unfocused.pixel(x, y);
            if (focused.pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor PixelOf(QWidget *widget, int x, int y)
{
    return Grab(widget).pixelColor(x, y);
}

TApplicationFont::TApplicationFont(const QFont &font)
    : m_before(QApplication::font())
{
    QApplication::setFont(font);
}

TApplicationFont::~TApplicationFont()
{
    QApplication::setFont(m_before);
}

QFont ApplicationFontAt(int points)
{
    QFont font = QApplication::font();
    if (points > 0)
        font.setPointSize(points);
    return font;
}

QFont DesignSizedFont()
{
    QFont font = QApplication::font();
    for (int pixels = TFontScale::DesignHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.averageCharWidth() <= TFontScale::DesignCharWidth
            && metrics.height() <= TFontScale::DesignHeight)
            return font;
    }
    throw std::runtime_error("no size of the application's face fits the design font");
}

namespace {

// A control's text as it is shown: an accelerator's & is not, a doubled one shows once.
QString ShownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

struct TextPlace
{
    QString text;
    QRect area; // where the control draws its text, in its own coordinates
};

QRect LabelTextArea(const QLabel &label)
{
    const int m = label.margin();
    return label.contentsRect().adjusted(m + std::max(0, label.indent()), m, -m, -m);
}

QRect ButtonTextArea(const QPushButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// A line edit keeps two pixels either side of its text, inside its frame and text margins.
QRect EditTextArea(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth
        = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return contents.marginsRemoved(edit.textMargins()).adjusted(2, 0, -2, 0);
}

std::optional<TextPlace> TextOf(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return TextPlace {ShownText(label->text()), LabelTextArea(*label)};
    if (const auto *button = qobject_cast<const QPushButton *>(&widget))
        return TextPlace {ShownText(button->text()), ButtonTextArea(*button)};
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        return TextPlace {edit->text(), EditTextArea(*edit)};
    return std::nullopt;
}

} // namespace

void ExpectTextsShowWhole(const QWidget &window)
{
    std::vector<std::pair<const QWidget *, QRect>> texts;
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        if (child->isWindow() || !child->isVisibleTo(&window))
            continue;
        const QRect at(child->mapTo(&window, QPoint(0, 0)), child->size());
        const std::string name = child->objectName().toStdString();
        EXPECT_TRUE(window.rect().contains(at)) << name;
        const std::optional<TextPlace> text = TextOf(*child);
        if (!text)
            continue;
        const QFontMetrics metrics = child->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(text->text), text->area.width()) << name;
        EXPECT_LE(metrics.height(), text->area.height()) << name;
        for (const auto &[other, otherAt] : texts)
            EXPECT_FALSE(at.intersects(otherAt)) << name << " overlaps " << other->objectName().toStdString();
        texts.emplace_back(child, at);
    }
}

TShownMainWindow::TShownMainWindow(TWindowFont font)
    : designFont(
        font == TWindowFont::Design ? std::make_unique<TApplicationFont>(DesignSizedFont()) : nullptr)
{ }

void TShownMainWindow::SetUp()
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

QString TShownMainWindow::MakeFile(const QString &name, const QByteArray &bytes) const
{
    WriteAll(dir.Path(name), bytes);
    return dir.Path(name);
}

QString TShownMainWindow::Open(const QByteArray &bytes)
{
    const QString path = MakeFile(QStringLiteral("a.mul"), bytes);
    window.Files().OpenFile(path);
    return path;
}

TDrawGrid *TShownMainWindow::Grid() const
{
    return Child<TDrawGrid>(&window, "HuesGrid");
}

QAction *TShownMainWindow::Action(const char *name) const
{
    return Child<QAction>(&window, name);
}

QString TShownMainWindow::Caption() const
{
    return window.windowHandle() ? window.windowHandle()->title() : window.windowTitle();
}

QByteArray TShownMainWindow::Bytes() const
{
    return QByteArray(window.Document()->Table().Bytes(), window.Document()->Table().ByteSize());
}

} // namespace tint::test
