#pragma once

#include <functional>

class QObject;

namespace tint {

// Runs job from the event loop once a widget has next been painted, unless context has gone by
// then. Work that a window need not wait for, such as its icon, is started this way at start-up,
// so that the first paint comes as early as it can.
void RunAfterNextPaint(QObject *context, std::function<void()> job);

} // namespace tint
