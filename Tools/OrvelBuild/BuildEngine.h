#pragma once

// The part of the engine the builder runs: file system, object classes,
// persistent manager, read manager and (unless already running) the scripting
// runtime over the assemblies the executable listed. Start answers false
// when the engine did not start; Stop undoes what Start did, either way.
bool StartBuildEngine();
void StopBuildEngine();
