#pragma once

class Behaviour;
struct MessageData;
struct MessageDescriptor;

// Scene-wide messages and object queries for the player loop and the
// scripting API. (The queries about scripts are in
// `Runtime/Mono/ScriptSceneQueries.h`.) Main thread only.

// Sends a native message to every game object that is active in its hierarchy.
void SendMessageToAllGameObjects(const MessageDescriptor& message, const MessageData& data);

// The first active game object tagged "MainCamera" whose camera (class 20
// exactly) is enabled; null when there is none.
Behaviour* FindMainCamera();
