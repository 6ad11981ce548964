#pragma once

// Focus and quit as the scripts see them: "OnApplicationFocus" (with the
// flag) and "OnApplicationQuit" to every active game object. Main thread.

// Dropped before the build settings are loaded. Content built with engine
// version 2.6.1f3 or older receives no focus messages (decided once per run).
void SendApplicationFocus(bool focus);
// Marks the quit as requested and sends "OnApplicationQuit", then stops
// audio output, disconnects networking, frees the cursor and lets the
// loading thread finish. Without player settings nothing is sent. The quit
// always goes on: true.
bool SendApplicationQuit(bool force);
