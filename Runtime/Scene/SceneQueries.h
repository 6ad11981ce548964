#pragma once

class Behaviour;

// Scene-wide object queries for the player loop and the scripting API. (The
// broadcast of a native message to every active game object is
// SendMessageToAllGameObjects of the player's scene clean-up; the queries
// about scripts are in `Runtime/Mono/ScriptSceneQueries.h`.) Main thread only.

// The first active game object tagged "MainCamera" whose camera (class 20
// exactly) is enabled; null when there is none.
Behaviour* FindMainCamera();
