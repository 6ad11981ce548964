#pragma once

// Whether a debugger is attached; fatal-error paths ask before they stop the
// process. The Linux layer answers false, so those paths always stop.
bool IsDebuggerPresent();
