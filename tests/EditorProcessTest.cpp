// The editor run as a process: its command line, and what it does without a display. None of these
// runs shows a window on a real screen.

#include "TestFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace tint::test;

namespace {

struct EditorResult
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The environment of a session without any display; `display` names one when not empty.
QProcessEnvironment SessionWithoutDisplay(const QString &display = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

EditorResult RunProgram(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (!finished)
        process.kill();
    const bool exited = finished && process.exitStatus() == QProcess::NormalExit;
    return {
        exited ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

EditorResult RunEditor(const QStringList &arguments, const QProcessEnvironment &environment)
{
    return RunProgram(QStringLiteral(TINTBENCH_EXE), arguments, environment);
}

} // namespace

// The usage and the version come without a display and without starting a window, also when Qt's
// own options ask for a platform that would need one.
TEST(Editor, AnswersHelpAndVersionWithoutADisplay)
{
    const QList<QStringList> helps {{"--help"}, {"-h"}, {"-platform", "xcb", "--help"}, {"--help-all"},
        {"-platform", "xcb", "--help-all"}};
    for (const QStringList &help : helps) {
        const EditorResult result = RunEditor(help, SessionWithoutDisplay());
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains("Usage: ")) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("[options] [FILE]")) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("--version"));
        EXPECT_FALSE(result.out.contains("quit-after-first-paint"));
        EXPECT_EQ(result.err, "");
    }
    const EditorResult version = RunEditor({"--version"}, SessionWithoutDisplay());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Tintbench 0.1\n");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Without a display, or with one that cannot be reached, the editor says so in one line and ends
// with status 2, in place of Qt's abort.
TEST(Editor, WithoutADisplaySaysSoInOneLine)
{
    for (const QString &display : {QString(), QStringLiteral(":4711")}) {
        const EditorResult result = RunEditor({}, SessionWithoutDisplay(display));
        EXPECT_EQ(result.status, 2) << display.toStdString();
        EXPECT_TRUE(result.err.startsWith("tintbench: no display found")) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_EQ(result.out, "");
    }
}
#endif

// A start-up that fails for another reason than the display says what Qt says, and is not taken
// for a missing display: here a platform that does not exist, whose fatal message Qt aborts after.
TEST(Editor, AFatalStartUpErrorIsPrintedAsItIs)
{
    const EditorResult result = RunEditor({"-platform", "no-such-platform"}, SessionWithoutDisplay(":4711"));
    EXPECT_EQ(result.status, -1) << "ended by Qt's abort";
    EXPECT_TRUE(result.err.contains("no Qt platform plugin could be initialized"))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("no display found")) << result.err.toStdString();
}

// FILE is opened at start: the run quits only once the grid has been painted with the file's rows.
// Qt's own options are taken and count neither as a FILE nor as letters of -h or -v.
TEST(Editor, OpensTheFileNamedOnTheCommandLine)
{
    const ScratchDir dir;
    const QString path = dir.Path("HUES.MUL");
    WriteAll(path, SoundHueFile(2));
    const QString sheet = dir.Path("big.qss");
    WriteAll(sheet, "* { font-size: 14pt; }");
    const QList<QStringList> qtOptions {{}, {"-stylesheet", sheet}, {"-reverse"}, {"-style", "fusion"}};
    for (const QStringList &options : qtOptions) {
        const EditorResult result = RunEditor(
            QStringList {"-platform", "offscreen"} + options + QStringList {"--quit-after-first-paint", path},
            SessionWithoutDisplay());
        EXPECT_EQ(result.status, 0) << options.join(' ').toStdString() << result.err.toStdString();
        EXPECT_EQ(result.out, "") << options.join(' ').toStdString();
    }
}

TEST(Editor, RefusesBadUsageWithStatus2)
{
    QProcessEnvironment offscreen = SessionWithoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const struct
    {
        QStringList arguments;
        QByteArray err;
    } cases[] = {
        {{"--bogus"}, "tintbench: Unknown option 'bogus'."},
        {{"a.mul", "b.mul"}, "tintbench: one FILE at most"},
    };
    for (const auto &c : cases) {
        const EditorResult result = RunEditor(c.arguments, offscreen);
        EXPECT_EQ(result.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    }
}

namespace {

// The editor started on the offscreen platform with these arguments, given as bytes: a name that is
// not valid UTF-8 reaches it as a file manager's %f passes it, which QProcess's text cannot.
EditorResult RunEditorOnBytes(const QList<QByteArray> &arguments)
{
    QProcessEnvironment offscreen = SessionWithoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The shell is handed each argument as printf's escapes of its bytes, and hands on the bytes.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &argument : arguments) {
        QString octal;
        for (const char byte : argument)
            octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
        script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
    }
    return RunProgram(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(TINTBENCH_EXE)}, offscreen);
}

} // namespace

// The FILE is taken as the bytes it was given: a name that is not valid UTF-8 opens the file of that
// name, as one that truly holds U+FFFD opens its own. The run quits once the grid shows the file's
// rows, which it never would after a refusal.
TEST(Editor, OpensAFileWhoseNameIsNotText)
{
    const ScratchDir dir;
    const QByteArray folder = QFile::encodeName(dir.Path(""));
    for (const QByteArray &name : {QByteArray("caf\xe9.mul"), QByteArray("\xef\xbf\xbd.mul")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray path = folder + '/' + name;
        std::FILE *file = std::fopen(path.constData(), "wb");
        ASSERT_NE(file, nullptr);
        const QByteArray content = SoundHueFile(2);
        ASSERT_EQ(std::fwrite(content.constData(), 1, std::size_t(content.size()), file),
            std::size_t(content.size()));
        std::fclose(file);
        const EditorResult result = RunEditorOnBytes({"--quit-after-first-paint", path});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
    }
}

// A file named at start that is plainly no hue file is not opened: the editor says what it is, on
// stderr for the shell and in the error box, and leaves the file as it was.
TEST(Editor, SaysWhatAFileNamedAtStartIsWhenItIsNoHueFile)
{
    const ScratchDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString png = dir.Path("sprite.png");
    ASSERT_TRUE(picture.save(png));
    const QString gpl = dir.Path("sunsets.gpl");
    WriteAll(gpl, "GIMP Palette\nName: sunsets\n0 0 0\tblack\n");
    const struct
    {
        QString path;
        QByteArray line;
    } cases[] = {
        {png, "tintbench: " + png.toUtf8() + " is a PNG picture, not a hue file\n"},
        {gpl, "tintbench: " + gpl.toUtf8() + " is a GIMP palette, not a hue file\n"},
    };
    QProcessEnvironment offscreen = SessionWithoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = ReadAll(c.path);
        QProcess process;
        process.setProcessEnvironment(offscreen);
        process.start(QStringLiteral(TINTBENCH_EXE), {c.path});
        ASSERT_TRUE(process.waitForStarted());
        // The error box waits for its OK; the line on stderr comes before it.
        QByteArray err;
        const QDeadlineTimer deadline(30000);
        while (!err.contains('\n') && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            err += process.readAllStandardError();
        }
        process.kill();
        process.waitForFinished();
        err += process.readAllStandardError();
        EXPECT_TRUE(err.contains(c.line)) << err.toStdString();
        EXPECT_EQ(ReadAll(c.path), before);
    }
}

#ifdef Q_OS_LINUX
// The editor ignores SIGXFSZ, so that a save past the file-size limit fails with a message (see the
// main window's tests) instead of ending the editor and the unsaved edits with it: the running
// process's ignored signals, as the system lists them, include it.
TEST(Editor, IgnoresTheFileSizeSignal)
{
    QProcess editor;
    editor.setProcessEnvironment(SessionWithoutDisplay());
    editor.start(QStringLiteral(TINTBENCH_EXE), {"-platform", "offscreen"});
    ASSERT_TRUE(editor.waitForStarted());
    // Read until the bit shows, since right after the start the process may not have reached main.
    const quint64 bit = quint64(1) << (SIGXFSZ - 1);
    quint64 ignored = 0;
    for (int attempt = 0; attempt < 300 && !(ignored & bit); ++attempt) {
        editor.waitForFinished(10);
        QFile status(QStringLiteral("/proc/%1/status").arg(editor.processId()));
        if (!status.open(QIODevice::ReadOnly))
            break;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
        }
    }
    editor.kill();
    editor.waitForFinished();
    EXPECT_TRUE(ignored & bit) << "ignored signals " << std::hex << ignored;
}
#endif
