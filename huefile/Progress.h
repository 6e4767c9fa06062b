#pragma once

#include <QtGlobal>

#include <atomic>

namespace tint {

// How far a load or save running on another thread has come, and the user's wish to stop it. The
// worker writes Done and Total and reads Cancel between chunks; the GUI thread reads the counts and
// sets Cancel. A cancelled operation throws TintCancelled and leaves nothing half done.
struct TProgress
{
    std::atomic<qint64> Done {0};
    std::atomic<qint64> Total {0};
    std::atomic<bool> Cancel {false};
};

} // namespace tint
