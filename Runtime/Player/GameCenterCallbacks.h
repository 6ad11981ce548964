#pragma once

#include <cstddef>
#include <cstdint>

// Game-centre answers that scripts must receive on the main thread, one per
// frame: any thread queues a named method of the script's game-centre
// platform class, and the player loop delivers the oldest each frame. A
// callback may queue another; it arrives in a later frame.

// Means a call without argument.
inline constexpr int32_t kGameCenterNoArgument = -1000;

// Any thread. The name must outlive its delivery (a literal).
void QueueGameCenterCallback(const char* methodName, int32_t argument = kGameCenterNoArgument);
// Main thread, once per frame: the oldest queued callback, if any, is taken
// out and then invoked, with the queue unlocked.
void DispatchGameCenterCallbacks();
// Callbacks still queued.
size_t GetQueuedGameCenterCallbackCount();

// How callbacks reach scripts: the scripting layer installs a function that
// invokes the static method of the game-centre platform class with the
// argument (none for kGameCenterNoArgument) and handles what it throws.
// Without one, callbacks are dropped when delivered. Also used for the calls
// made at once, from the answering thread.
using GameCenterScriptInvoker = void (*)(const char* methodName, int32_t argument);
void SetGameCenterScriptInvoker(GameCenterScriptInvoker invoker);
void CallGameCenterPlatform(const char* methodName, int32_t argument = kGameCenterNoArgument);
