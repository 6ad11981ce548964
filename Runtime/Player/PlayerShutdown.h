#pragma once

// The player's shutdown, in two stages, and the engine clean-up it runs.
// Main thread only; every step tolerates a start-up that stopped early.

// Pause state 2, "OnApplicationQuit", the shutdown callbacks, then the
// preload manager, the preferences, the engine, the touch input, the
// persistent manager and the asynchronous read manager go. True.
bool PlayerShutdown(bool force);
// Every object, the class registry, the modules, the built-in resources and
// the engine's threads: the batch deleter, the background workers and the
// job queue; then the screen manager and the graphics device.
void CleanupEngine();
// Destroys every registered object in a fixed order: scene objects first,
// assets next, the global managers last (slot 26 down to 1, then the rest).
void CleanupAllObjects();
// The registered clean-ups in reverse order, the file system and the current
// directory; the memory manager's allocators retire unless the engine may
// start again in this process. Once per PlayerPreInitialize.
void PlayerFinalShutdown();
// In-process restarts (tests, tools) keep the allocators at the final shutdown.
void SetEngineRestartable(bool restartable);

// Tools that started only the object model and the persistent manager:
// every object, the class registry, then the persistent manager; the current
// directory is reset.
void PlayerCleanupEngine();
