// Each figure is measured against a floor that no editor can beat on this machine, in the same run.

#include "BenchData.h"
#include "ChildRunner.h"
#include "RatioReporter.h"

#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "base/LargePages.h"
#include "base/Progress.h"
#include "colour/Gradient.h"
#include "colour/PictureLevels.h"
#include "colour/Ramp.h"
#include "colour/TrianglePlanes.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "exchange/HueClipboard.h"
#include "exchange/PaletteExchange.h"
#include "exchange/PaletteFit.h"
#include "huefile/HueTable.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"
#include "widgets/HuePreview.h"
#include "widgets/LightnessPlot.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

using namespace tint;
using namespace tint::bench;

namespace {

// Load as the editor's Open does it: on a worker thread, in pieces, with progress, while the GUI
// thread waits in its event loop.
void Load(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    for (auto _ : state) {
        RunWithProgress(
            nullptr, "Opening", [&](TProgress &progress) { table.Load(data.Hues1M(), &progress); });
        benchmark::DoNotOptimize(table.Bytes());
    }
    state.SetBytesProcessed(state.iterations() * table.ByteSize());
}

// The longest time the GUI thread goes without a timer event while a 1 GB table loads. The file
// is sparse, so that the benchmark needs no gigabyte of disk; the load still moves every byte.
void LoadGap1G(benchmark::State &state, const TBenchData &data)
{
    const QString path = data.Scratch("sparse-1g.mul");
    QFile sparse(path);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(qint64(1) << 30)) {
        state.SkipWithError("cannot make the sparse file");
        return;
    }
    sparse.close();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(10);
        auto table = std::make_unique<THueTable>();
        RunWithProgress(nullptr, "Opening", [&](TProgress &progress) { table->Load(path, &progress); });
        longest = std::max(longest, clock.elapsed() - last);
    }
    state.counters["longest_gap_ms"] = double(longest);
    QFile::remove(path);
}

// One plain read of the whole file into fresh, uninitialised memory.
void LoadFloor(benchmark::State &state, const QString &file)
{
    const QByteArray path = file.toLocal8Bit();
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        struct stat info;
        ::fstat(fd, &info);
        std::unique_ptr<char[]> buffer(new char[std::size_t(info.st_size)]);
        benchmark::DoNotOptimize(::read(fd, buffer.get(), std::size_t(info.st_size)));
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
}

// The same file read a run of 512 blocks at a time into one buffer, as info and check read it: no
// page of fresh memory to fault in, so the least that any reading of the file can take.
void ReadInRunsFloor(benchmark::State &state, const TBenchData &data)
{
    const QByteArray path = data.Hues1M().toLocal8Bit();
    const std::size_t run = 512 * 708;
    const std::unique_ptr<char[]> buffer(new char[run]);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        while (::read(fd, buffer.get(), run) > 0)
            benchmark::DoNotOptimize(buffer.get());
        ::close(fd);
    }
}

void Save(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    const QString target = data.Scratch("saved.mul");
    for (auto _ : state)
        RunWithProgress(nullptr, "Saving", [&](TProgress &progress) { table.Save(target, &progress); });
    state.SetBytesProcessed(state.iterations() * table.ByteSize());
}

// One plain write of the bytes to a new file, flushed to disk as the atomic save is: the least that
// putting them on the disk can take.
void WriteAndFlush(const QByteArray &path, const char *bytes, std::size_t size)
{
    ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes, size));
    ::fdatasync(fd);
    ::close(fd);
}

// The floor of the save (the table's size) and of an export (the exported file's size).
void WriteFloor(benchmark::State &state, const QString &target, std::size_t size)
{
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::memset(bytes.get(), 'x', size);
    const QByteArray path = target.toLocal8Bit();
    for (auto _ : state)
        WriteAndFlush(path, bytes.get(), size);
}

// Repaints one window's worth of grid rows, scrolled to the middle of the table.
void GridPaint(benchmark::State &state, const QString &path)
{
    TfrmHues window;
    window.show();
    window.Files().OpenFile(path);
    window.findChild<TDrawGrid *>("HuesGrid")->SetRow(window.Document()->Table().HueCount() / 2);
    QCoreApplication::processEvents();
    for (auto _ : state)
        window.findChild<TDrawGrid *>("HuesGrid")->viewport()->repaint();
}

void TrianglePaint(benchmark::State &state)
{
    QImage image(128, 128, QImage::Format_RGB32);
    TTrianglePlanes planes(image.size());
    int hue = 0;
    for (auto _ : state) {
        planes.Render(image, qint16(hue++ % 186), qRgb(0, 0, 0));
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The first paint of a new control: the three planes of its hue are worked out too.
void TrianglePaintCold(benchmark::State &state)
{
    QImage image(128, 128, QImage::Format_RGB32);
    for (auto _ : state) {
        TTrianglePlanes planes(image.size());
        planes.Render(image, 40, qRgb(0, 0, 0));
        benchmark::DoNotOptimize(image.constBits());
    }
}

void ImageFill(benchmark::State &state)
{
    QImage image(128, 128, QImage::Format_RGB32);
    int grey = 0;
    for (auto _ : state) {
        image.fill(qRgb(grey, grey, grey));
        grey = (grey + 1) & 255;
        benchmark::DoNotOptimize(image.constBits());
    }
}

constexpr int PictureSide = 4096;

// A picture of the largest size the preview is made for, with something in every level and colour.
QImage LargePicture()
{
    QImage picture(PictureSide, PictureSide, QImage::Format_RGB32);
    for (int y = 0; y < PictureSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < PictureSide; ++x)
            line[x] = qRgb(x / 16, y / 16, (x ^ y) & 255);
    }
    return picture;
}

// The preview's work after a Range Builder change on a picture: the picture's field painted in the
// new colours, the one 32-entry lookup a pixel. The field is made once, as when the picture is opened.
void PictureRepaint(benchmark::State &state)
{
    const TShadeField field = PictureField(LargePicture());
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    int shift = 0;
    for (auto _ : state) {
        TRamp colors {};
        for (int i = 0; i < ColorsPerHue; ++i)
            colors[std::size_t(i)] = MakeColor15(i, (i + shift) % 32, 31 - i);
        PaintField(field, ShadePalette(colors), image);
        shift = (shift + 1) % 32;
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Its floor: the same image filled with one colour. One thread fills it as fast as the repaint's
// two could: the fill is as fast as the memory takes the bytes.
void PictureFill(benchmark::State &state)
{
    QImage image(PictureSide, PictureSide, QImage::Format_ARGB32_Premultiplied);
    int grey = 0;
    for (auto _ : state) {
        image.fill(qRgb(grey, grey, grey));
        grey = (grey + 1) & 255;
        benchmark::DoNotOptimize(image.constBits());
    }
}

void HueWheel(benchmark::State &state)
{
    QImage image(300, 300, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        DrawHueWheel(painter, 150, 30, qRgb(0, 0, 0));
    }
}

void LoadColorAll(benchmark::State &state)
{
    TdlgColorSelect dialog;
    for (auto _ : state) {
        for (int word = 0; word < 0x8000; ++word)
            dialog.LoadColor(Color15(word));
        benchmark::DoNotOptimize(dialog.ResultColor());
    }
}

// Bases of every kind, so that no one ramp's candidates stand for all: a primary, a dull colour, a
// dark one, a light one, and a grey.
constexpr Color15 RampBases[] = {0x7c00, 0x2d6a, 0x0847, 0x6bfa, 0x4210, 0x03ff};

// One ramp as the CLI and the ramp dialog make it: the ideal ramp and its best rising snap.
void MakeOneRamp(benchmark::State &state)
{
    benchmark::DoNotOptimize(OkLabOf(0)); // the table of every colour's OKLab is made once, before
    std::size_t next = 0;
    for (auto _ : state) {
        const TRampResult ramp = MakeRamp(RampBases[next++ % std::size(RampBases)], {});
        benchmark::DoNotOptimize(ramp.colors);
    }
}

// The floor: the same ideals, made beforehand, only rounded channel by channel.
void RoundRampFloor(benchmark::State &state)
{
    std::vector<TIdealRamp> ideals;
    for (const Color15 base : RampBases)
        ideals.push_back(IdealRamp(base, {}).points);
    std::size_t next = 0;
    for (auto _ : state) {
        const TIdealRamp &ideal = ideals[next++ % ideals.size()];
        TRamp colors;
        std::transform(ideal.begin(), ideal.end(), colors.begin(), RoundToColor15);
        benchmark::DoNotOptimize(colors);
    }
}

// 256 colours of every lightness, as a shared palette brings them, written as a GIMP palette.
std::vector<Color15> Palette256()
{
    std::vector<Color15> colors;
    for (int i = 0; i < 256; ++i)
        colors.push_back(MakeColor15((i * 7) % 32, (i * 13 + 5) % 32, (i * 19 + 11) % 32));
    return colors;
}

QString WritePalette256(const TBenchData &data)
{
    QByteArray gpl = "GIMP Palette\nName: bench\n#\n";
    for (const Color15 c : Palette256()) {
        const QRgb rgb = Color15ToColor(c);
        gpl += QByteArray::number(qRed(rgb)) + ' ' + QByteArray::number(qGreen(rgb)) + ' '
            + QByteArray::number(qBlue(rgb)) + '\n';
    }
    const QString path = data.Scratch("palette256.gpl");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(gpl) != gpl.size())
        throw std::runtime_error("cannot write the bench palette");
    return path;
}

// Importing a 256-colour palette as one ramp per colour into a new table of 256 hues, and saving it:
// the file read and parsed, 256 ramps made, written into the table, and the table saved.
void ImportRamps256(benchmark::State &state, const TBenchData &data)
{
    const QString palette = WritePalette256(data);
    const QString target = data.Scratch("ramps256.mul");
    benchmark::DoNotOptimize(OkLabOf(0)); // the table of every colour's OKLab is made once, before
    for (auto _ : state) {
        const TPaletteImport import = ReadPaletteFile(palette, {0, 256, true});
        std::vector<Color15> colors;
        for (const THueValue &hue : import.Hues)
            colors.insert(colors.end(), hue.Colors.begin(), hue.Colors.end());
        THueTable table = THueTable::Blank(256 / HuesPerBlock);
        WriteHueValues(table, 0, FitPalette(TPaletteFit::Ramps, colors, {}));
        table.Save(target);
    }
}

// The floor: the same 256 ramps made into the same new table, and its bytes written once and
// flushed, with none of the atomic save's steps around the write.
void Ramps256Floor(benchmark::State &state, const TBenchData &data)
{
    const std::vector<Color15> colors = Palette256();
    const QByteArray target = data.Scratch("ramps256floor.mul").toLocal8Bit();
    benchmark::DoNotOptimize(OkLabOf(0));
    for (auto _ : state) {
        THueTable table = THueTable::Blank(256 / HuesPerBlock);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const TRampResult ramp = MakeRamp(colors[i], {});
            std::copy(ramp.colors.begin(), ramp.colors.end(), table.Entry(qint64(i)).Colors);
        }
        WriteAndFlush(target, table.Bytes(), std::size_t(table.ByteSize()));
    }
}

void Spread32(benchmark::State &state)
{
    Color15 colors[32] = {};
    colors[31] = MakeColor15(31, 17, 5);
    for (auto _ : state) {
        SpreadColors(colors, 0, 31);
        benchmark::DoNotOptimize(colors);
    }
}

// 32 colours that rise from dark to light, different for each seed.
std::array<Color15, ColorsPerHue> BenchRamp(int seed)
{
    std::array<Color15, ColorsPerHue> colors {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colors[std::size_t(i)] = MakeColor15(i, (i * (seed % 7 + 1)) / 8, (i + seed) % 32);
    return colors;
}

// One repaint of the whole preview window at zoom 2, each in colours it has not drawn yet, so that
// the samples are made again every time.
void PreviewPaint(benchmark::State &state)
{
    TfrmPreview preview;
    preview.findChild<QComboBox *>("cmbZoom")->setCurrentIndex(1);
    preview.show();
    QCoreApplication::processEvents();
    auto *samples = preview.findChild<THuePreview *>("imgSamples");
    auto *plot = preview.findChild<TLightnessPlot *>("imgLightness");
    int seed = 0;
    for (auto _ : state) {
        // What the window hands its controls for a change, without waiting for the frame.
        const auto colors = BenchRamp(seed++);
        samples->SetColors(colors);
        plot->SetColors(colors);
        preview.repaint();
    }
}

void SendMouse(QWidget *widget, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(x, 30), widget->mapToGlobal(QPointF(x, 30)), button, buttons, {});
    QCoreApplication::sendEvent(widget, &event);
}

// A drag across the Range Builder's strip from swatch 0 to 31 that spreads at every swatch it
// reaches, so that each step changes the working colours; the event loop runs after each step, as
// between two moves of a real pointer. With the preview connected every step is a change to show.
void RangeDrag(benchmark::State &state, bool withPreview)
{
    TdlgRange dialog;
    dialog.show();
    std::optional<TfrmPreview> preview;
    if (withPreview) {
        preview.emplace();
        QObject::connect(&dialog, &TdlgRange::WorkingHueChanged, &*preview, &TfrmPreview::SetHue);
        preview->show();
    }
    QCoreApplication::processEvents();
    auto *strip = dialog.findChild<QWidget *>("imgSpread");
    auto *fill = dialog.findChild<QPushButton *>("btnFill");
    std::array<Color15, ColorsPerHue> start = BenchRamp(3);
    std::reverse(start.begin(), start.end());
    for (auto _ : state) {
        dialog.SetWorkingHue({start, "Bench"});
        SendMouse(strip, QEvent::MouseButtonPress, 5, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i < ColorsPerHue; ++i) {
            SendMouse(strip, QEvent::MouseMove, 10 * i + 5, Qt::NoButton, Qt::LeftButton);
            fill->click();
            QCoreApplication::processEvents();
        }
        SendMouse(strip, QEvent::MouseButtonRelease, 315, Qt::LeftButton, Qt::NoButton);
    }
}

// A whole process, timed from spawn to exit by the runner; it must end with exit status `status`.
void ProcessRun(
    benchmark::State &state, const TChildRunner &runner, std::vector<std::string> argv, int status)
{
    TChildRunner::Result result;
    for (auto _ : state) {
        result = runner.Run(argv, status);
        state.SetIterationTime(result.seconds);
    }
    state.counters["peak_MiB"] = result.peakMiB;
}

constexpr qint64 MillionHues = 1000000;
constexpr double MiB = 1 << 20;

// The most memory a check of a table of `hues` may take: the table, 64 bytes a hue and 64 MiB.
std::size_t CheckMemoryBound(qint64 hues)
{
    return std::size_t(hues / 8 * 708 + 64 * hues + (qint64(64) << 20));
}

// The address space a process may map beyond the memory it uses: each thread's stack and malloc's
// arena of 64 MiB a thread are mapped whole and touched only as far as they are used.
constexpr std::size_t MappedUnused = std::size_t(1) << 30;

// How a run within limits ended, when not with the status expected.
std::string HowItEnded(const TChildRunner::Result &result, const TChildRunner::Limits &limits)
{
    char text[128];
    switch (result.end) {
    case TChildRunner::TEnd::TimedOut:
        std::snprintf(text, sizeof text, "stopped after %.0f s", limits.seconds);
        return text;
    case TChildRunner::TEnd::Signalled:
        std::snprintf(
            text, sizeof text, "killed by %s after %.1f s", sigabbrev_np(result.status), result.seconds);
        break;
    case TChildRunner::TEnd::Exited:
        std::snprintf(text, sizeof text, "exit status %d after %.1f s", result.status, result.seconds);
        break;
    }
    if (limits.addressSpace > 0) {
        std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text),
            ", its address space %.0f MiB", double(limits.addressSpace) / MiB);
    }
    return text;
}

// A whole process as ProcessRun times it, within limits. One that ends otherwise than with `status`
// (out of address space, out of time, or with an error) is figured as what it is: its label says how
// it ended, and the ratio table counts it missed. Its peak memory is set against boundMiB, if given.
void LimitedRun(benchmark::State &state, const TChildRunner &runner, std::vector<std::string> argv,
    int status, TChildRunner::Limits limits, double boundMiB)
{
    TChildRunner::Result result;
    for (auto _ : state) {
        result = runner.RunWithin(argv, limits);
        state.SetIterationTime(result.seconds);
    }
    state.counters["peak_MiB"] = result.peakMiB;
    if (boundMiB > 0)
        state.counters["bound_MiB"] = boundMiB;
    if (result.end != TChildRunner::TEnd::Exited || result.status != status) {
        state.counters["failed"] = 1;
        state.SetLabel(HowItEnded(result, limits));
    }
}

// Make Lightness Even of 1,000,000 hues is to take at most this long on two cores.
constexpr double FixTargetSeconds = 60;
// The run of hues fixed on one core and on two, for the time per hue.
constexpr qint64 FixRunHues = 10000;

// tintbench-cli fix over `hues` hues, as LimitedRun runs it; the time per hue is worked out from the
// counters.
void FixRun(benchmark::State &state, const TChildRunner &runner, std::vector<std::string> argv, qint64 hues,
    TChildRunner::Limits limits)
{
    LimitedRun(state, runner, std::move(argv), 0, limits, 0);
    state.counters["hues"] = double(hues);
    state.counters["cores"] = limits.cores;
}

void PeakMemory(benchmark::State &state, const TChildRunner &runner, const TBenchData &data)
{
    TChildRunner::Result result;
    for (auto _ : state) {
        result = runner.Run({TINTBENCH_EXE, "--quit-after-first-paint", data.Hues1M().toStdString()});
        state.SetIterationTime(result.seconds);
    }
    state.counters["peak_MiB"] = result.peakMiB;
    state.counters["table_MiB"] = 1000000 / 8 * 708 / 1048576.0;
}

// The memory that 10,000 Range Builder steps on the 1,000,000-hue table add: each keeps only the
// hue it changed, never a copy of the table.
void UndoMemory(benchmark::State &state, const TBenchData &data)
{
    for (auto _ : state) {
        THueDocument document;
        THueTable table;
        const TReadStamp read = table.Load(data.Hues1M());
        document.Adopt(std::move(table), data.Hues1M(), read.Before);
        const std::size_t before = mallinfo2().uordblks;
        for (int step = 0; step < 10000; ++step) {
            THueValue hue = document.Hue(step * 97);
            hue.Colors[step % 32] ^= 1;
            document.EditHue(step * 97, hue, QStringLiteral("Edit Hue %1").arg(step * 97));
        }
        state.counters["undo_MiB"] = double(mallinfo2().uordblks - before) / (1 << 20);
        // The edits are the benchmark's own: no journal of them is left for the editor to offer.
        document.DropJournal();
    }
}

// The editor on a table with the Problems dock shown: the window, its dock's list, and the number of
// problems its first check found. The window's edits are the benchmark's own: no journal of them is
// left for the editor to offer.
class TDockWindow
{
public:
    explicit TDockWindow(const QString &path)
    {
        m_window.show();
        m_window.Files().OpenFile(path);
        QCoreApplication::processEvents();
        m_grid = m_window.findChild<TDrawGrid *>(QStringLiteral("HuesGrid"));
        m_list = m_window.findChild<QAbstractItemView *>(QStringLiteral("lstProblems"));
    }
    ~TDockWindow() { m_window.Document()->DropJournal(); }
    TDockWindow(const TDockWindow &) = delete;
    TDockWindow &operator=(const TDockWindow &) = delete;

    void Trigger(const char *action)
    {
        m_window.findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }
    // Shows the dock and waits for its first check; returns the problems it lists.
    int ShowDock()
    {
        Trigger("actProblems");
        AwaitWork();
        Repaint();
        return Rows();
    }
    // Runs the event loop until the work that the progress runner runs for the window has ended.
    void AwaitWork()
    {
        bool ended = false;
        QCoreApplication::processEvents();
        RunWhenNoWork(&m_window, [&] { ended = true; });
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Paints the grid and the dock's list, as the frame after a change does.
    void Repaint()
    {
        m_grid->viewport()->repaint();
        m_list->viewport()->repaint();
    }
    int Rows() const { return m_list->model()->rowCount(); }
    THueDocument &Document() const { return *m_window.Document(); }

private:
    TfrmHues m_window;
    TDrawGrid *m_grid = nullptr;
    QAbstractItemView *m_list = nullptr;
};

// The dock's first check of the table of random bytes, from View > Problems to the painted list.
void DockFirstCheck(benchmark::State &state, const TBenchData &data)
{
    TDockWindow window(data.Hues1M());
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.ShowDock());
        state.PauseTiming();
        window.Trigger("actProblems");
        state.ResumeTiming();
    }
}

// An edit of one hue of the table of random bytes with the dock shown, as a Range Builder step makes
// it, re-checked and painted in the grid and the dock's list: all on the GUI thread, as the user waits
// for the frame.
void DockEdit(benchmark::State &state, const TBenchData &data, bool docked)
{
    TDockWindow window(data.Hues1M());
    if (docked)
        window.ShowDock();
    THueDocument &document = window.Document();
    qint64 hue = 0;
    for (auto _ : state) {
        hue = (hue + 7919) % document.Table().HueCount();
        THueValue value = document.Hue(hue);
        value.Colors[std::size_t(hue % 32)] ^= 1;
        document.EditHue(hue, value, QStringLiteral("Edit"));
        QCoreApplication::processEvents();
        window.Repaint();
    }
}

// Undo of a Clear of every hue of the table of random bytes with the dock shown, until the dock shows
// the first check's problems again. The Clear and its re-check are made before, and redone after,
// untimed.
void DockUndoClear(benchmark::State &state, const TBenchData &data)
{
    TDockWindow window(data.Hues1M());
    const int problems = window.ShowDock();
    const auto clear = [&] {
        window.Trigger("actSelectAll");
        window.Trigger("actClear");
        window.AwaitWork();
    };
    clear();
    for (auto _ : state) {
        window.Trigger("actUndo");
        window.AwaitWork();
        window.Repaint();
        state.PauseTiming();
        if (window.Rows() != problems) {
            state.SkipWithError("the undo left the dock with other problems than the first check's");
            return;
        }
        clear();
        state.ResumeTiming();
    }
}

// What a process of the editor's window with the Problems dock shown is started with: the table, the
// folder of its settings and that of its journal, so that neither is the user's.
constexpr std::string_view DockPeakFlag = "--dock-peak";
constexpr int DockPeakArguments = 5;

// The editor's window with the Problems dock shown, in a process of its own that the runner starts and
// whose peak memory it reads: the window opens the table, the dock makes its first check, both are
// painted as the user sees them, and the process ends. Ends with status 0 once the dock lists
// problems, which each of the million-hue tables has.
int ShowDockOnce(int argc, char **argv)
{
    qputenv("XDG_CACHE_HOME", argv[4]);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[3]));
    TDockWindow window(QString::fromLocal8Bit(argv[2]));
    return window.ShowDock() > 0 ? 0 : 1;
}

// The peak memory of the editor with the Problems dock shown on each 1,000,000-hue table, set against
// the bound of a check (the table, 64 bytes a hue and 64 MiB), in a process started afresh for each.
void RegisterDockPeaks(const TChildRunner &runner, const TBenchData &data)
{
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string settings = data.Scratch("settings").toStdString();
    const std::string cache = data.Scratch("cache").toStdString();
    const std::pair<const char *, QString> tables[] = {{"DockPeakRandom", data.Hues1M()},
        {"DockPeakLines", data.Lines1M()}, {"DockPeakRamps", data.Ramps1M()}};
    for (const auto &[name, file] : tables) {
        RegisterBenchmark(name, LimitedRun, std::cref(runner),
            std::vector<std::string> {self, std::string(DockPeakFlag), file.toStdString(), settings, cache},
            0, TChildRunner::Limits {0, 60, 0}, double(CheckMemoryBound(MillionHues)) / MiB)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}

// A 1,000,000-hue table whose last hue alone is named "Needle in the hay".
THueTable HayTable(const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    QByteArray bytes(table.Bytes(), table.ByteSize());
    for (qint64 h = 0; h < table.HueCount(); ++h)
        std::memcpy(bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8) + 68, "plain hay", 10);
    std::memcpy(bytes.data() + bytes.size() - 88 + 68, "Needle in the hay", 18);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    table.Load(buffer, QStringLiteral("hay"));
    return table;
}

void FindLast(benchmark::State &state, const TBenchData &data)
{
    const THueTable table = HayTable(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(THueFinder(QStringLiteral("NEEDLE")).Next(table, 0, true));
}

// The floor: a plain loop over the 20-byte name fields with the same case-insensitive test.
void FindFloor(benchmark::State &state, const TBenchData &data)
{
    const THueTable table = HayTable(data);
    const std::array<quint8, 256> &fold = Cp1252CaseFold();
    const char needle[] = "needle";
    const int n = 6;
    for (auto _ : state) {
        qint64 found = -1;
        for (qint64 h = 0; h < table.HueCount() && found < 0; ++h) {
            const char *name = table.Entry(h).Name;
            const int length = int(strnlen(name, NameLength));
            for (int start = 0; start + n <= length && found < 0; ++start) {
                int i = 0;
                while (i < n && char(fold[quint8(name[start + i])]) == needle[i])
                    ++i;
                if (i == n)
                    found = h;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// One edit of a hue of the 1,000,000 ramps, as a Range Builder step makes it, and the re-check of that
// hue and its near-copies.
void Recheck1M(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Ramps1M());
    THueChecker checker;
    checker.CheckAll(table);
    qint64 hue = 0;
    for (auto _ : state) {
        hue = (hue + 7919) % table.HueCount();
        table.Entry(hue).Colors[hue % 32] ^= 1;
        checker.Recheck(table, hue, hue);
    }
    benchmark::DoNotOptimize(checker.ProblemsOf(hue));
}

// The floor: the same edits, and the checks of the edited hue's own steps alone.
void RecheckFloor(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Ramps1M());
    qint64 hue = 0;
    for (auto _ : state) {
        hue = (hue + 7919) % table.HueCount();
        table.Entry(hue).Colors[hue % 32] ^= 1;
        TRamp colors {};
        for (int i = 0; i < ColorsPerHue; ++i)
            colors[std::size_t(i)] = table.Entry(hue).Colors[i];
        benchmark::DoNotOptimize(RampProblems(colors, AllProblemKinds));
    }
}

// Find Colour's question in its benchmark and both floors: the ten hues nearest a dull blue.
constexpr Color15 FindColorSought = 0x2d6a;
constexpr int FindColorTop = 10;

void FindColor1M(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindColor(table, FindColorSought, FindColorTop));
}

// The `top` hues whose colours lie nearest by a measure, nearest first and a tie to the lower hue:
// for the floor, which keeps a sorted handful, each hue that comes in pushing out the last.
class TNearestHues
{
public:
    explicit TNearestHues(std::size_t top)
        : m_best(top, {std::numeric_limits<float>::infinity(), -1})
    { }

    void Offer(float distance, qint64 hue)
    {
        if (!(distance < m_best.back().first))
            return;
        const std::pair<float, qint64> item {distance, hue};
        m_best.pop_back();
        m_best.insert(std::upper_bound(m_best.begin(), m_best.end(), item,
                          [](const auto &x, const auto &y) { return x.first < y.first; }),
            item);
    }
    std::vector<qint64> Hues() const
    {
        std::vector<qint64> hues;
        for (const auto &[distance, hue] : m_best)
            hues.push_back(hue);
        return hues;
    }

private:
    std::vector<std::pair<float, qint64>> m_best;
};

// The `top` hues nearest by distanceOf, a measure of a colour word with bit 15 clear: the one pass
// over the table's 32,000,000 colours that both floors of Find Colour make.
template<typename Distance> TNearestHues NearestHues(const THueTable &table, int top, Distance distanceOf)
{
    TNearestHues nearest {std::size_t(top)};
    for (qint64 h = 0; h < table.HueCount(); ++h) {
        const THueEntry &entry = table.Entry(h);
        float distance = std::numeric_limits<float>::infinity();
        for (int i = 0; i < ColorsPerHue; ++i)
            distance = std::min(distance, distanceOf(Color15(entry.Colors[i] & 0x7fff)));
        nearest.Offer(distance, h);
    }
    return nearest;
}

// A floor gives the same answer: the hues it found must be the ones Find Colour gives.
void ExpectFindColorHues(
    benchmark::State &state, const THueTable &table, Color15 color, int top, const TNearestHues &nearest)
{
    std::vector<qint64> found;
    for (const TColorMatch &match : FindColor(table, color, top))
        found.push_back(match.hue);
    if (found != nearest.Hues())
        state.SkipWithError("the floor found other hues than Find Colour");
}

// A floor below the one pass: the float OKLab table's squared distance from each of the 32,768
// colours to the colour looked for, worked out first, then one pass over the 32,000,000 colours that
// looks each one up and keeps the ten hues nearest. The squared distance orders the hues as the
// distance does, with no root to take, and a look-up is less than working a distance out 32 times a
// hue; the float table suffices here.
void FindColorFloor(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    const TOkLabFloatTable &floats = OkLabFloatTable();
    std::vector<float> distances(floats.size());
    TNearestHues nearest(FindColorTop);
    for (auto _ : state) {
        for (std::size_t c = 0; c < floats.size(); ++c)
            distances[c] = OkLabSquaredDistance(floats[c], floats[FindColorSought]);
        nearest = NearestHues(table, FindColorTop, [&](Color15 c) { return distances[c]; });
        benchmark::DoNotOptimize(nearest);
    }
    ExpectFindColorHues(state, table, FindColorSought, FindColorTop, nearest);
}

// The floor that Find Colour's target is set against: one pass over the 32,000,000 colours that takes
// each one's coordinates from the float OKLab table and its squared distance to the colour looked
// for, keeping the ten hues nearest: the least that any search which measures every colour can do.
void FindColorFloatPass(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    const TOkLabFloatTable &floats = OkLabFloatTable();
    const TOkLabF sought = floats[FindColorSought];
    TNearestHues nearest(FindColorTop);
    for (auto _ : state) {
        nearest = NearestHues(
            table, FindColorTop, [&](Color15 c) { return OkLabSquaredDistance(floats[c], sought); });
        benchmark::DoNotOptimize(nearest);
    }
    ExpectFindColorHues(state, table, FindColorSought, FindColorTop, nearest);
}

constexpr qint64 ClipboardHues = 100000;

void CopyPaste100k(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    for (auto _ : state) {
        const QByteArray exact = HuesToPrivate(table, 0, ClipboardHues);
        const QByteArray text = HuesToText(table, 0, ClipboardHues);
        benchmark::DoNotOptimize(HuesFromPrivate(exact).Hues.size());
        benchmark::DoNotOptimize(HuesFromText(text).Hues.size());
    }
}

// Sixteen bytes at a time, for the splitting below: the compiler's vectors, on every processor it
// builds for.
using TSixteenBytes = quint8 __attribute__((vector_size(16)));

TSixteenBytes SixteenAt(const char *p)
{
    TSixteenBytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// The words of one line's colours: a word starts at each character that is no space, after a space
// or at the start. A test of two neighbours alone, with no state carried from one byte to the next,
// so that sixteen are tested at once. A lane of the sum gains at most one a run of sixteen, so that
// lines of up to 4,080 bytes, many times a hue's, are counted right.
qint64 WordsIn(const char *p, const char *end)
{
    if (p == end)
        return 0;
    qint64 words = *p != ' ';
    const TSixteenBytes space = TSixteenBytes {} + ' ';
    TSixteenBytes starts {};
    const char *c = p + 1;
    for (; end - c >= 16; c += 16)
        starts -= TSixteenBytes((SixteenAt(c) != space) & (SixteenAt(c - 1) == space));
    for (int lane = 0; lane < 16; ++lane)
        words += starts[lane];
    for (; c < end; ++c)
        words += c[0] != ' ' && c[-1] == ' ';
    return words;
}

// The words before the tab of each line of a hue text: one pass that splits the text into lines and
// words, with nothing converted or stored, the least that any reading of the text can do.
qint64 CountColorWords(QByteArrayView text)
{
    qint64 words = 0;
    const char *p = text.begin();
    const char *const end = text.end();
    while (p < end) {
        const char *newline = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *lineEnd = newline ? newline : end;
        const char *tab = static_cast<const char *>(std::memchr(p, '\t', std::size_t(lineEnd - p)));
        words += WordsIn(p, tab ? tab : lineEnd);
        p = lineEnd + 1;
    }
    return words;
}

// The floor: both forms' finished bytes, made beforehand, copied into buffers written before, then
// the private form's bytes copied once more into hues, and the text split into lines and words. No
// copy can do less than write each form's bytes once, and no paste less than read them; buffers
// written before leave out the first touch of fresh memory, which costs more here than the copying
// (see WriteTextWarmFloor).
void CopyPasteFloor(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    const QByteArray exact = HuesToPrivate(table, 0, ClipboardHues);
    const QByteArray text = HuesToText(table, 0, ClipboardHues);
    QByteArray exactCopied(exact.size(), '\0');
    QByteArray textCopied(text.size(), '\0');
    std::vector<THueFields> pasted(static_cast<std::size_t>(ClipboardHues));
    for (auto _ : state) {
        std::memcpy(exactCopied.data(), exact.constData(), std::size_t(exact.size()));
        std::memcpy(textCopied.data(), text.constData(), std::size_t(text.size()));
        std::memcpy(pasted.data(), exactCopied.constData(), std::size_t(exactCopied.size()));
        benchmark::DoNotOptimize(exactCopied.data());
        benchmark::DoNotOptimize(pasted.data());
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(CountColorWords(textCopied));
    }
}

// The text that Copy makes of the whole 1,000,000-hue table.
QByteArray MillionHueText(const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    return HuesToText(table, 0, MillionHues);
}

void FormatText1M(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    table.Load(data.Hues1M());
    for (auto _ : state)
        benchmark::DoNotOptimize(HuesToText(table, 0, MillionHues).constData());
}

// The floor of formatting: the finished text's bytes copied into a buffer allocated beforehand.
// The buffer is as fresh as the text a copy makes, with the same large pages asked for: on this
// machine a first touch of fresh memory costs far more than writing it (see WriteTextWarmFloor),
// and no copy can hand the clipboard memory that was written before.
void WriteTextFloor(benchmark::State &state, const TBenchData &data)
{
    const QByteArray text = MillionHueText(data);
    const std::size_t size = std::size_t(text.size());
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray buffer(text.size(), Qt::Uninitialized);
        PreferLargePages(buffer.data(), size);
        state.ResumeTiming();
        std::memcpy(buffer.data(), text.constData(), size);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        buffer = QByteArray();
        state.ResumeTiming();
    }
}

// The same bytes into one buffer written before, so that its pages are in place: the least that
// moving the text can take, for comparison only.
void WriteTextWarmFloor(benchmark::State &state, const TBenchData &data)
{
    const QByteArray text = MillionHueText(data);
    const std::unique_ptr<char[]> buffer(new char[std::size_t(text.size())]);
    std::memset(buffer.get(), 0, std::size_t(text.size()));
    for (auto _ : state) {
        std::memcpy(buffer.get(), text.constData(), std::size_t(text.size()));
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
}

void ParseText1M(benchmark::State &state, const TBenchData &data)
{
    const QByteArray text = MillionHueText(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(HuesFromText(text).Hues.size());
}

// The floor of parsing: the same text split into lines, each line's words before its tab found,
// and nothing converted or stored.
void SplitTextFloor(benchmark::State &state, const TBenchData &data)
{
    const QByteArray text = MillionHueText(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(CountColorWords(text));
    if (CountColorWords(text) != MillionHues * ColorsPerHue)
        state.SkipWithError("the floor split the text into other words than its colours");
}

qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// Select All and Copy in the window on the 1,000,000-hue table: how far the process's peak memory
// rises above what it holds with the table open, against the size of the text copied.
void CopyMemory1M(benchmark::State &state, const TBenchData &data)
{
    TfrmHues window;
    window.show();
    window.Files().OpenFile(data.Hues1M());
    QCoreApplication::processEvents();
    window.findChild<QAction *>(QStringLiteral("actSelectAll"))->trigger();
    for (auto _ : state) {
        QGuiApplication::clipboard()->clear();
        malloc_trim(0);
        // Writing 5 starts the peak (VmHWM) again from the present size.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
            state.SkipWithError("cannot reset the peak memory");
            return;
        }
        clear.close();
        const qint64 before = StatusKiB("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        window.findChild<QAction *>(QStringLiteral("actCopy"))->trigger();
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        const qint64 text
            = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size();
        state.counters["peak_MiB"] = double(StatusKiB("VmHWM:") - before) / 1024;
        state.counters["text_MiB"] = double(text) / (1 << 20);
    }
    QGuiApplication::clipboard()->clear();
}

// check with every kind on each 1,000,000-hue table, against reading its file, its peak memory set
// against the bound. Each runs twice: within a minute and an address space of the bound and a
// gigabyte more, which stops a check that would fill the machine's memory early, as it must, and
// leaves one that keeps within the bound its time; and within an address space of the bound alone,
// where it must run to its end too.
void RegisterChecksWithin(const TChildRunner &runner, const TBenchData &data)
{
    const std::size_t bound = CheckMemoryBound(MillionHues);
    const TChildRunner::Limits capped {bound + MappedUnused, 60, 0};
    const TChildRunner::Limits strict {bound, 60, 0};
    const struct
    {
        std::string check;
        const char *floor;
        QString file;
    } tables[] = {
        {"CliCheckAllRandom", nullptr, data.Hues1M()}, // its floor is ReadFloor, of the quick run too
        {"CliCheckAllLines", "ReadFloorLines", data.Lines1M()},
        {"CliCheckAll", "ReadFloorRamps", data.Ramps1M()},
    };
    const auto check = [&](const std::string &name, const std::string &file, TChildRunner::Limits limits) {
        RegisterBenchmark(name.c_str(), LimitedRun, std::cref(runner),
            std::vector<std::string> {TINTBENCH_CLI_EXE, "check", file}, 1, limits, double(bound) / MiB)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    };
    for (const auto &table : tables) {
        const std::string file = table.file.toStdString();
        check(table.check, file, capped);
        check(table.check + "InBound", file, strict);
        if (table.floor) {
            RegisterBenchmark(table.floor, ProcessRun, std::cref(runner),
                std::vector<std::string> {READ_FLOOR_EXE, file}, 0)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
}

// Make Lightness Even through tintbench-cli fix, over the 1,000,000 simple ramps on two cores,
// stopped once it has run half as long again as its target; and over one hue and a run of them on
// one core and on two, which give the time per hue without the start, the read and the save, and
// what the second core adds. Most simple ramps change (the crowded ones rise evenly already), so
// that the fix writes what it works out.
void RegisterFixes(const TChildRunner &runner, const TBenchData &data)
{
    const std::string saved = data.Scratch("fixed.mul").toStdString();
    const auto fix = [&](const char *name, qint64 hues, TChildRunner::Limits limits) {
        RegisterBenchmark(name, FixRun, std::cref(runner),
            std::vector<std::string> {TINTBENCH_CLI_EXE, "fix", data.Lines1M().toStdString(), "--hues",
                "0-" + std::to_string(hues - 1), "--even-lightness", "-o", saved},
            hues, limits)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    };
    fix("FixEven1M", MillionHues, {0, 1.5 * FixTargetSeconds, 2});
    fix("FixEvenOne", 1, {0, 0, 2});
    fix("FixEvenRun1Core", FixRunHues, {0, 0, 1});
    fix("FixEvenRun2Cores", FixRunHues, {0, 0, 2});
}

// Whether --quick was given, taken out of the arguments. The quick run, as ctest makes it, leaves out
// the slowest cases, the 1 GB load, the 100,000-hue copy and paste, the checks of the 1,000,000-hue
// tables (check with every kind on each, and the whole check that a re-check starts from), the
// Problems dock (on the random table, and its peak memory on each) and Make Lightness Even: there no
// time can fail, and the run only shows that every benchmark still builds and runs.
bool TakeQuickFlag(int &argc, char **argv)
{
    const auto end = std::remove(argv + 1, argv + argc, std::string_view("--quick"));
    const bool quick = end != argv + argc;
    argc = int(end - argv);
    return quick;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == DockPeakArguments && argv[1] == DockPeakFlag)
        return ShowDockOnce(argc, argv);
    const bool quick = TakeQuickFlag(argc, argv);
    // Forked first, while this process is still small.
    const TChildRunner runner;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const TBenchData data;
    // The preview remembers its place and options: here in the scratch folder, not the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, data.Scratch("settings"));
    // The journal of the windows' edits, too: a benchmark that stops half way leaves the user none.
    qputenv("XDG_CACHE_HOME", data.Scratch("cache").toLocal8Bit());

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    // Fresh memory, the page cache and the disk cost these pairs very unevenly from one run to the
    // next, floor and figure alike: in the full run the median of five stands for each.
    const auto steady = [quick](benchmark::internal::Benchmark *pair) {
        if (!quick)
            pair->Repetitions(5);
    };
    steady(RegisterBenchmark("Load", Load, std::cref(data))->Unit(ms));
    steady(RegisterBenchmark("LoadFloor", LoadFloor, data.Hues1M())->Unit(ms));
    steady(RegisterBenchmark("ReadInRunsFloor", ReadInRunsFloor, std::cref(data))->Unit(ms));
    steady(RegisterBenchmark("Save", Save, std::cref(data))->Unit(ms));
    if (!quick)
        RegisterBenchmark("LoadGap1G", LoadGap1G, std::cref(data))->Unit(ms)->Iterations(1);
    const std::size_t tableBytes = 1000000 / 8 * 708;
    steady(RegisterBenchmark("SaveFloor", WriteFloor, data.Scratch("floor.mul"), tableBytes)->Unit(ms));
    RegisterBenchmark("GridPaint1k", GridPaint, data.Hues1k())->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("GridPaint1M", GridPaint, data.Hues1M())->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("TrianglePaint", TrianglePaint)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("TrianglePaintCold", TrianglePaintCold)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("ImageFill", ImageFill)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("HueWheel", HueWheel)->Unit(benchmark::kMicrosecond);
    steady(RegisterBenchmark("PictureRepaint4096", PictureRepaint)->Unit(ms));
    steady(RegisterBenchmark("PictureFill4096", PictureFill)->Unit(ms));
    RegisterBenchmark("LoadColorAll", LoadColorAll)->Unit(ms);
    RegisterBenchmark("Spread32", Spread32);
    RegisterBenchmark("MakeRamp", MakeOneRamp)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("RoundRampFloor", RoundRampFloor)->Unit(benchmark::kMicrosecond);
    steady(RegisterBenchmark("ImportRamps256", ImportRamps256, std::cref(data))->Unit(ms));
    steady(RegisterBenchmark("Ramps256Floor", Ramps256Floor, std::cref(data))->Unit(ms));
    RegisterBenchmark("UndoMemory", UndoMemory, std::cref(data))->Unit(ms)->Iterations(1);
    RegisterBenchmark("FindLast", FindLast, std::cref(data))->Unit(ms);
    RegisterBenchmark("FindFloor", FindFloor, std::cref(data))->Unit(ms);
    if (!quick) {
        RegisterBenchmark("Recheck1M", Recheck1M, std::cref(data))->Unit(benchmark::kMicrosecond);
        RegisterBenchmark("RecheckFloor", RecheckFloor, std::cref(data))->Unit(benchmark::kMicrosecond);
    }
    steady(RegisterBenchmark("FindColour1M", FindColor1M, std::cref(data))->Unit(ms));
    steady(RegisterBenchmark("FindColourFloor", FindColorFloor, std::cref(data))->Unit(ms));
    steady(RegisterBenchmark("FindColourFloatPass", FindColorFloatPass, std::cref(data))->Unit(ms));
    if (!quick) {
        // The dock's first check and the undo of a Clear take seconds each: one of each.
        RegisterBenchmark("DockFirstCheck", DockFirstCheck, std::cref(data))->Unit(ms)->Iterations(1);
        RegisterBenchmark("DockUndoClear", DockUndoClear, std::cref(data))->Unit(ms)->Iterations(1);
        RegisterBenchmark("DockEdit", DockEdit, std::cref(data), true)->Unit(ms)->Iterations(200);
        RegisterBenchmark("DockEditFloor", DockEdit, std::cref(data), false)->Unit(ms)->Iterations(200);
        RegisterDockPeaks(runner, data);
    }
    if (!quick) {
        steady(RegisterBenchmark("CopyPaste100k", CopyPaste100k, std::cref(data))->Unit(ms));
        steady(RegisterBenchmark("CopyPasteFloor", CopyPasteFloor, std::cref(data))->Unit(ms));
    }
    // Fresh memory costs these very unevenly from one run to the next: the median of five stands.
    using Run = void (*)(benchmark::State &, const TBenchData &);
    const std::pair<const char *, Run> clipboardText[] = {{"FormatText1M", FormatText1M},
        {"WriteTextFloor", WriteTextFloor}, {"WriteTextWarmFloor", WriteTextWarmFloor},
        {"ParseText1M", ParseText1M}, {"SplitTextFloor", SplitTextFloor}};
    for (const auto &[name, run] : clipboardText)
        RegisterBenchmark(name, run, std::cref(data))->Unit(ms)->Repetitions(5);
    RegisterBenchmark("CopyMemory1M", CopyMemory1M, std::cref(data))
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);
    RegisterBenchmark("PreviewPaint2x", PreviewPaint)->Unit(ms);
    RegisterBenchmark("RangeDrag", RangeDrag, false)->Unit(ms);
    RegisterBenchmark("RangeDragWithPreview", RangeDrag, true)->Unit(ms);
    using Args = std::vector<std::string>;
    const auto process = [&](const char *name, Args argv, int status = 0) {
        return RegisterBenchmark(name, ProcessRun, std::cref(runner), std::move(argv), status)
            ->Unit(ms)
            ->UseManualTime();
    };
    process("Startup", {TINTBENCH_EXE, "--quit-after-first-paint", data.Hues3k().toStdString()});
    process("StartupBareQt", {BARE_WINDOW_EXE});
    process("StartupBareQtText", {BARE_WINDOW_EXE, "--with-text"});
    // tintbench-cli on the 1,000,000-hue table: check finds its random colours using bit 15, and
    // diff the one changed hue, so both end with status 1, as cmp does. The random colours are no
    // ramps: the ramps' checks run over the table of 1,000,000 ramps, whose planted mistakes they find.
    const std::string hues1M = data.Hues1M().toStdString();
    const std::string changed = data.Hues1MLastChanged().toStdString();
    // Their floors are processes too, that read the same files from the same page cache and do no
    // more than reading them (or comparing them, for diff) takes.
    steady(process("CliStartup", {TINTBENCH_CLI_EXE, "--version"}));
    steady(process("ProcessFloor", {READ_FLOOR_EXE}));
    steady(process("CliInfo", {TINTBENCH_CLI_EXE, "info", hues1M}));
    steady(process("CliCheck",
        {TINTBENCH_CLI_EXE, "check", hues1M, "--kinds", "bytes-after-last-block,bit-15,name-without-nul"},
        1));
    steady(process("ReadFloor", {READ_FLOOR_EXE, hues1M}));
    if (!quick) {
        RegisterChecksWithin(runner, data);
        RegisterFixes(runner, data);
    }
    steady(process("CliDiff", {TINTBENCH_CLI_EXE, "diff", hues1M, changed}, 1));
    steady(process("CompareFloor", {READ_FLOOR_EXE, hues1M, changed}, 1));
    const std::string exported = data.Scratch("export.hex").toStdString();
    steady(process("CliExportHex", {TINTBENCH_CLI_EXE, "export", hues1M, "--format", "hex", "-o", exported}));
    const std::size_t hexBytes = 1000000 * 32 * 7;
    steady(RegisterBenchmark("HexWriteFloor", WriteFloor, data.Scratch("floor.hex"), hexBytes)->Unit(ms));
    // apply on a 4096 x 4096 PNG, against reading and writing the same PNG in a bare Qt program.
    const QString picture = data.Scratch("picture-4096.png");
    LargePicture().save(picture, "png");
    process("CliApply4096",
        {TINTBENCH_CLI_EXE, "apply", data.Hues3k().toStdString(), "--hue", "5", picture.toStdString(), "-o",
            data.Scratch("applied.png").toStdString()});
    process("PngCopyFloor", {PNG_COPY_EXE, picture.toStdString(), data.Scratch("copied.png").toStdString()});
    RegisterBenchmark("PeakMemory", PeakMemory, std::cref(runner), std::cref(data))
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);

    TRatioReporter reporter({
        {"Load of 1,000,000 hues", "Load", "LoadFloor", 1.5},
        {"Save of 1,000,000 hues", "Save", "SaveFloor", 2.0},
        {"Find over 1,000,000 names, the match last", "FindLast", "FindFloor", 2.0},
        {"Copy and paste of 100,000 hues, both forms, against copying their finished bytes and splitting the "
         "text",
            "CopyPaste100k", "CopyPasteFloor", 3.0},
        {"Copy's text of 1,000,000 hues, against writing its bytes into a fresh buffer", "FormatText1M",
            "WriteTextFloor", 3.0},
        {"Copy's text of 1,000,000 hues, against writing its bytes into a buffer written before",
            "FormatText1M", "WriteTextWarmFloor", 0},
        {"Paste's reading of 1,000,000 text lines, against splitting them into lines and words",
            "ParseText1M", "SplitTextFloor", 3.0},
        {"Grid paint, 1,000,000 against 1,000 hues", "GridPaint1M", "GridPaint1k", 1.2},
        {"Triangle paint 128 x 128", "TrianglePaint", "ImageFill", 10.0},
        {"Preview of a 4096 x 4096 picture painted again after a hue change, against filling the image once",
            "PictureRepaint4096", "PictureFill4096", 2.0},
        {"The same repaint within one 16 ms frame", "PictureRepaint4096", "PictureFill4096", 0, 16e-3},
        {"tintbench-cli apply on a 4096 x 4096 PNG, against reading and writing the PNG alone",
            "CliApply4096", "PngCopyFloor", 2.0},
        {"Start-up to the first painted grid (3,000 hues), against a bare window that shows one line of text",
            "Startup", "StartupBareQtText", 1.25},
        {"Start-up, against an empty bare window", "Startup", "StartupBareQt", 0},
        {"tintbench-cli info, 1,000,000 hues, against a process that reads the file", "CliInfo", "ReadFloor",
            1.5},
        {"tintbench-cli check of the file's own problems, 1,000,000 hues, against a process that reads the "
         "file",
            "CliCheck", "ReadFloor", 1.5},
        {"tintbench-cli check with every kind, 1,000,000 ramps, against a process that reads the file",
            "CliCheckAll", "ReadFloorRamps", 4.0},
        {"tintbench-cli check with every kind, 1,000,000 hues of random bytes, against a process that reads "
         "the file",
            "CliCheckAllRandom", "ReadFloor", 4.0},
        {"tintbench-cli check with every kind, 1,000,000 simple ramps, against a process that reads the file",
            "CliCheckAllLines", "ReadFloorLines", 4.0},
        {"tintbench-cli fix --even-lightness of 1,000,000 simple ramps on 2 cores, against fixing one hue; "
         "within 60 s",
            "FixEven1M", "FixEvenOne", 0, FixTargetSeconds},
        {"Re-check of one edited hue of 1,000,000 ramps, against checking its steps alone; within 1 ms",
            "Recheck1M", "RecheckFloor", 0, 1e-3},
        {"Find Colour over 1,000,000 hues, against one pass over the colours with the float OKLab table",
            "FindColour1M", "FindColourFloatPass", 2.0},
        {"Find Colour over 1,000,000 hues, against one pass looking up each colour's float distance",
            "FindColour1M", "FindColourFloor", 0},
        {"An edit of one hue re-checked and painted with the Problems dock shown, 1,000,000 hues of random "
         "bytes, against the same without the dock; within 2 ms",
            "DockEdit", "DockEditFloor", 0, 2e-3},
        {"Undo of a Clear of every hue with the Problems dock shown, 1,000,000 hues of random bytes, against "
         "the dock's first check",
            "DockUndoClear", "DockFirstCheck", 2.0},
        {"tintbench-cli info, against a read in runs in this process", "CliInfo", "ReadInRunsFloor", 0},
        {"tintbench-cli start-up alone (--version), against a process that only starts and writes a line",
            "CliStartup", "ProcessFloor", 0},
        {"tintbench-cli diff, one hue apart, against a process that reads both files and compares them",
            "CliDiff", "CompareFloor", 2.0},
        {"tintbench-cli export --format hex, against one write", "CliExportHex", "HexWriteFloor", 3.0},
        {"Range Builder drag that spreads at each swatch, with the preview against without",
            "RangeDragWithPreview", "RangeDrag", 1.2},
        {"Making one ramp (ideal + best snap), against a plain rounding of the same ideals; within one 16 ms "
         "frame",
            "MakeRamp", "RoundRampFloor", 0, 16e-3},
        {"Import of a 256-colour palette as one ramp per colour into a new table, with its save, against "
         "256 ramps and one write",
            "ImportRamps256", "Ramps256Floor", 1.1},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
