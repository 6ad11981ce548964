#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Logging/LogString.h"

#include <cstdint>

class AfterLoadQueue;
class Camera;
struct CameraCullingOutput;
class SceneRecord;
struct GarbageCollectorState;

// The process-wide callback lists through which modules hook into each other
// without direct calls. The lists keep their fixed numbering (noted on
// each member); each is invoked by the owner named beside it. Lists marked
// "not invoked" are filled by their registrants but nothing calls them; the
// empty slots have no user yet.
struct GlobalCallbacks
{
    CallbackArray sceneLoadIntegrated;                                  // 0: main thread, end of a scene load
    CallbackArray notInvoked1;                                          // 1: not invoked
    CallbackArrayOf<int32_t> beforeSceneUnload;                         // 2: scene handle
    CallbackArray previousScenesDestroyed;                              // 3: level load, after destruction
    CallbackArray preloadThreadWake;                                    // 4: preload thread, per wake
    CallbackArrayOf<int32_t, AfterLoadQueue&, int32_t> beforeAfterLoad; // 5: scene handle, objects, mode
    CallbackArrayOf<int32_t, AfterLoadQueue&, int32_t> afterAfterLoad;  // 6: scene handle, objects, mode
    CallbackArrayOf<GarbageCollectorState&> garbageCollectMarked;       // 7: unused-asset collection
    CallbackArray postLevelLoadCleanup;                                 // 8: before render textures go
    CallbackArray emptySlot9;                                           // 9
    CallbackArray initializedEngineNoGraphics;                          // 10
    CallbackArray beforeGfxDeviceCreated;                               // 11: device creation, in order
    CallbackArray initializedEngineGraphics;                            // 12
    CallbackArray beforeDestroyRemainingObjects;                        // 13: engine shutdown
    CallbackArrayOf<const CameraCullingOutput&> cullingFinished;        // 14: each camera, its visible lists
    CallbackArray emptySlots15To17[3];                                  // 15-17
    CallbackArrayOf<bool> playerPauseChanged;                           // 18: new pause state
    CallbackArray playerShutdown;                                       // 19: after the quit message
    CallbackArray emptySlots20To21[2];                                  // 20-21
    CallbackArray rendererScenePendingChanges;                          // 22: graphics start-up; not invoked
    CallbackArrayOf<Camera&> cameraRender;                              // 23: each camera render
    CallbackArrayOf<Camera&> cameraRendering;                           // 24: each script-driven render
    CallbackArray renderLoop;                                           // 25: during the render loop
    CallbackArray cameraEvents[11];                                     // 26-36: one per camera event
    CallbackArrayOf<const char*, const char*, LogType, bool> logMessage; // 37: message, stack, type, main
    CallbackArrayOf<SceneRecord*, SceneRecord*> activeSceneChanged;      // 38: previous, new
    CallbackArray notInvoked39;                                          // 39: not invoked
    CallbackArrayOf<int32_t> gfxDeviceEvent;                             // 40: plug-ins; event type
};

// The registry; its lists are zero at static initialisation, so modules may
// register from their static constructors.
GlobalCallbacks& GetCallbackRegistry();
