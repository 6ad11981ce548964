#pragma once

// The call plugins and the shell use to send a script message with a text
// argument to a game object by its path (the members of that name on
// GameObject and Component send engine messages instead). Queued at once,
// from any thread; delivered on the main thread during the next frame
// (NativeMessageQueue.h). Null names are taken as empty.
void SendNativeMessage(const char* objectName, const char* methodName, const char* message);
