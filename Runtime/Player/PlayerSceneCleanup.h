#pragma once

struct MessageData;
struct MessageDescriptor;

// The player's steps around a single-scene activation. Main thread.

// Destroys every game object that is neither persistent nor marked to be
// kept, drops the previous scenes and runs the scene-unloaded callbacks;
// prints the time it took.
void CleanupSceneObjects();
// After a scene's objects were awakened: the level-loaded callbacks, the
// log-once set emptied, the physics manager refreshed, the delayed calls
// waiting for a load run and the current quality level applied again.
void PostLevelLoadCleanup();
// Both, as the scene load operation runs them around a single activation.
struct SceneActivationSteps;
const SceneActivationSteps& GetPlayerSceneActivationSteps();
