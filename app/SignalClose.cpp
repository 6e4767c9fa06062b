#include "SignalClose.h"

#include "Hues.h"
#include "platform/ProgressRun.h"
#include "platform/QuitSignals.h"

namespace tint {

void CloseOnQuitSignals(TQuitSignals &requests, TfrmHues &window)
{
    QObject::connect(
        &requests, &TQuitSignals::QuitRequested, &window, [&requests, &window](TQuitRequest request) {
            CancelWorkFor(&window);
            // The close waits until the cancelled work has stopped, as every command does.
            RunWhenNoWork(&window, [&requests, &window, request] {
                if (request == TQuitRequest::Terminate)
                    window.CloseForTermination();
                else
                    window.close();
                requests.Rearm();
            });
        });
}

} // namespace tint
