#pragma once

// The player's start-up and shutdown as far as the object model, the
// persistent manager and the global managers need them. Each step answers
// false (after printing why) when the start must stop.

// Once, on the main thread, before any other engine call: memory, file
// system, the initialise-and-clean-up table. A second call does nothing.
void PlayerPreInitialize();
// Data folder becomes the current directory; the persistent manager, the
// class registry, the asynchronous read manager and the manager table come
// up; the data archive is mounted; the first global managers load from
// "globalgamemanagers".
bool PlayerInitEngineNoGraphics(const char* dataFolder);
// Class post-initializers and the message dispatch table.
void InitializeEngineGraphics();
// Every global manager and the preload data of "globalgamemanagers.assets".
bool PlayerInitEngineGraphics();
// Clears the manager table, destroys the remaining objects and the class
// registry, then the persistent manager; the current directory is reset.
void PlayerCleanupEngine();

// The two built-in resource paths, remapped into the data folder.
void RegisterBuiltinResourceFiles(const char* dataFolder);
