#pragma once

#include <QApplication>

namespace tint {

// The application object. Its event delivery is the last line that catches an exception escaping a
// handler, so that nothing unwinds into the event loop; commands are normally caught earlier by
// Guarded.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tint
