#pragma once

namespace tint {

class TQuitSignals;
class TfrmHues;

// Closes window when a signal asks the program to end, as a close from the user would: a running
// job is cancelled first, then the window closes through its close check (through
// CloseForTermination for SIGTERM). A request that leaves the window open arms the signals again
// once no question is up.
void CloseOnQuitSignals(TQuitSignals &requests, TfrmHues &window);

} // namespace tint
