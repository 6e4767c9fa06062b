// Each figure is measured against a floor that no editor can beat on this machine, in the same run.

#include "BenchData.h"
#include "ChildRunner.h"
#include "RatioReporter.h"

#include "app/Hues.h"
#include "colour/Gradient.h"
#include "colour/TrianglePlanes.h"
#include "dialogs/ColorDlg.h"
#include "dialogs/PreviewWnd.h"
#include "dialogs/RangeDlg.h"
#include "huefile/HueTable.h"
#include "widgets/DrawGrid.h"
#include "widgets/HuePreview.h"
#include "widgets/LightnessPlot.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

using namespace tint;
using namespace tint::bench;

namespace {

void Load(benchmark::State &state, const TBenchData &data)
{
    THueTable table;
    for (auto _ : state) {
        table.Load(data.Hues1M());
        benchmark::DoNotOptimize(table.Bytes());
    }
    state.SetBytesProcessed(state.iterations() * table.ByteSize());
}

// One plain read of the whole file into fresh, uninitialised memory.
void LoadFloor(benchmark::State &state, const TBenchData &data)
{
    const QByteArray path = data.Hues1M().toLocal8Bit();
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
        table.Save(target);
    state.SetBytesProcessed(state.iterations() * table.ByteSize());
}

// One plain write of `size` bytes to a new file, flushed to disk as the atomic save is: the floor
// of the save (the table's size) and of an export (the exported file's size).
void WriteFloor(benchmark::State &state, const QString &target, std::size_t size)
{
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::memset(bytes.get(), 'x', size);
    const QByteArray path = target.toLocal8Bit();
    for (auto _ : state) {
        ::unlink(path.constData());
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.get(), size));
        ::fdatasync(fd);
        ::close(fd);
    }
}

// Repaints one window's worth of grid rows, scrolled to the middle of the table.
void GridPaint(benchmark::State &state, const QString &path)
{
    TfrmHues window;
    window.show();
    window.OpenFile(path);
    window.HuesGrid()->SetRow(window.Blocks().HueCount() / 2);
    QCoreApplication::processEvents();
    for (auto _ : state)
        window.HuesGrid()->viewport()->repaint();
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

void Spread32(benchmark::State &state)
{
    Color15 colours[32] = {};
    colours[31] = MakeColor15(31, 17, 5);
    for (auto _ : state) {
        SpreadColours(colours, 0, 31);
        benchmark::DoNotOptimize(colours);
    }
}

// 32 colours that rise from dark to light, different for each seed.
std::array<Color15, ColorsPerHue> BenchRamp(int seed)
{
    std::array<Color15, ColorsPerHue> colours {};
    for (int i = 0; i < ColorsPerHue; ++i)
        colours[std::size_t(i)] = MakeColor15(i, (i * (seed % 7 + 1)) / 8, (i + seed) % 32);
    return colours;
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
        const auto colours = BenchRamp(seed++);
        samples->SetColours(colours);
        plot->SetColours(colours);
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Forked first, while this process is still small.
    const TChildRunner runner;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const TBenchData data;
    // The preview remembers its place and options: here in the scratch folder, not the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, data.Scratch("settings"));

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("Load", Load, std::cref(data))->Unit(ms);
    RegisterBenchmark("LoadFloor", LoadFloor, std::cref(data))->Unit(ms);
    RegisterBenchmark("ReadInRunsFloor", ReadInRunsFloor, std::cref(data))->Unit(ms);
    RegisterBenchmark("Save", Save, std::cref(data))->Unit(ms);
    const std::size_t tableBytes = 1000000 / 8 * 708;
    RegisterBenchmark("SaveFloor", WriteFloor, data.Scratch("floor.mul"), tableBytes)->Unit(ms);
    RegisterBenchmark("GridPaint1k", GridPaint, data.Hues1k())->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("GridPaint1M", GridPaint, data.Hues1M())->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("TrianglePaint", TrianglePaint)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("TrianglePaintCold", TrianglePaintCold)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("ImageFill", ImageFill)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("HueWheel", HueWheel)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("LoadColorAll", LoadColorAll)->Unit(ms);
    RegisterBenchmark("Spread32", Spread32);
    RegisterBenchmark("PreviewPaint2x", PreviewPaint)->Unit(ms);
    RegisterBenchmark("RangeDrag", RangeDrag, false)->Unit(ms);
    RegisterBenchmark("RangeDragWithPreview", RangeDrag, true)->Unit(ms);
    using Args = std::vector<std::string>;
    const auto process = [&](const char *name, Args argv, int status = 0) {
        RegisterBenchmark(name, ProcessRun, std::cref(runner), std::move(argv), status)
            ->Unit(ms)
            ->UseManualTime();
    };
    process("Startup", {TINTBENCH_EXE, "--quit-after-first-paint", data.Hues3k().toStdString()});
    process("StartupBareQt", {BARE_WINDOW_EXE});
    process("StartupBareQtText", {BARE_WINDOW_EXE, "--with-text"});
    // tintbench-cli on the 1,000,000-hue table: check finds its random colours using bit 15, and
    // diff the one changed hue, so both end with status 1, as cmp does.
    const std::string hues1M = data.Hues1M().toStdString();
    const std::string changed = data.Hues1MLastChanged().toStdString();
    process("CliStartup", {TINTBENCH_CLI_EXE, "--version"});
    process("CliInfo", {TINTBENCH_CLI_EXE, "info", hues1M});
    process("CliCheck", {TINTBENCH_CLI_EXE, "check", hues1M}, 1);
    process("CliDiff", {TINTBENCH_CLI_EXE, "diff", hues1M, changed}, 1);
    process("CmpFloor", {"/usr/bin/cmp", hues1M, changed}, 1);
    const std::string exported = data.Scratch("export.hex").toStdString();
    process("CliExportHex", {TINTBENCH_CLI_EXE, "export", hues1M, "--format", "hex", "-o", exported});
    const std::size_t hexBytes = 1000000 * 32 * 7;
    RegisterBenchmark("HexWriteFloor", WriteFloor, data.Scratch("floor.hex"), hexBytes)->Unit(ms);
    RegisterBenchmark("PeakMemory", PeakMemory, std::cref(runner), std::cref(data))
        ->Unit(ms)
        ->UseManualTime()
        ->Iterations(1);

    TRatioReporter reporter({
        {"Load of 1,000,000 hues", "Load", "LoadFloor", 1.5},
        {"Save of 1,000,000 hues", "Save", "SaveFloor", 2.0},
        {"Grid paint, 1,000,000 against 1,000 hues", "GridPaint1M", "GridPaint1k", 1.2},
        {"Triangle paint 128 x 128", "TrianglePaint", "ImageFill", 10.0},
        {"Start-up to the first painted grid (3,000 hues)", "Startup", "StartupBareQt", 1.5},
        {"Start-up, against a bare window that shows one line of text", "Startup", "StartupBareQtText", 0},
        {"tintbench-cli info, 1,000,000 hues, against one read", "CliInfo", "LoadFloor", 1.5},
        {"tintbench-cli check, 1,000,000 hues, against one read", "CliCheck", "LoadFloor", 1.5},
        {"tintbench-cli info, against a read in runs in this process", "CliInfo", "ReadInRunsFloor", 0},
        {"tintbench-cli start-up alone (--version), against the same read", "CliStartup", "ReadInRunsFloor",
            0},
        {"tintbench-cli diff, one hue apart, against cmp", "CliDiff", "CmpFloor", 2.0},
        {"tintbench-cli export --format hex, against one write", "CliExportHex", "HexWriteFloor", 3.0},
        {"Range Builder drag that spreads at each swatch, with the preview against without",
            "RangeDragWithPreview", "RangeDrag", 1.2},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
