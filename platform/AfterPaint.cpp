#include "AfterPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace tint {

namespace {

// Sees every event of the GUI thread until the next paint, then hands the job to the event loop:
// it runs once that paint has been flushed, and the watch goes.
class TNextPaintWatch : public QObject
{
public:
    TNextPaintWatch(QObject *context, std::function<void()> job)
        : QObject(context)
        , m_job(std::move(job))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_job) {
            QCoreApplication::instance()->removeEventFilter(this);
            // A timer rather than a posted call: a zero timer waits until the events queued
            // meanwhile, the paint's own among them, have all been handled.
            auto *timer = new QTimer(parent());
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, parent(), [timer, job = std::move(m_job)] {
                timer->deleteLater();
                job();
            });
            timer->start(0);
            m_job = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_job;
};

} // namespace

void RunAfterNextPaint(QObject *context, std::function<void()> job)
{
    new TNextPaintWatch(context, std::move(job));
}

} // namespace tint
