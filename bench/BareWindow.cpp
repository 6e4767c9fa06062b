// The start-up floor: a bare Qt program that shows one empty window and quits after its first paint.
// With --with-text the window shows one line of text, which brings in the font machinery too.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

class TQuitOnPaint : public QObject
{
public:
    explicit TQuitOnPaint(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    new TQuitOnPaint(&window);
    window.resize(561, 265);
    if (QCoreApplication::arguments().contains(QStringLiteral("--with-text")))
        new QLabel(QStringLiteral("0 (0x0)"), &window);
    window.show();
    return app.exec();
}
