#pragma once

#include <QObject>

#include <functional>

namespace tint {

// Ends the event loop right after the watched widget's first paint once `ready` holds. It lets a
// benchmark time the program from start to its first painted grid.
class TFirstPaintQuit : public QObject
{
    Q_OBJECT
public:
    TFirstPaintQuit(QWidget *watched, std::function<bool()> ready);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool()> m_ready;
};

} // namespace tint
