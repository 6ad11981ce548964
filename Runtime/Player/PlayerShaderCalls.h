#pragma once

// The shader and material services start-up and shutdown call. The shaders
// subsystem installs the table at class registration; with nothing installed
// the steps do nothing (no shader can be drawn then either). Main thread.
struct PlayerShaderCalls
{
    // Graphics start-up: the shader level limit starts at the largest level,
    // once per process.
    void (*initializeShaderLevelLimit)();
    // Graphics start-up: loads the built-in error shader, whose runtime form
    // every shader that cannot run draws with.
    void (*loadErrorShader)();
    // The built-in time values of the shaders; a negative time takes the time manager's.
    void (*setShaderTimeParams)(float time);
    // Object clean-up: the grab textures are dropped, the pool goes with them.
    void (*forgetGrabPassTextures)();
    // Object clean-up: every remaining material drops its built property sheet.
    void (*releaseMaterialCachedData)();
    // Built-in resource clean-up: the shared error runtime form goes.
    void (*releaseBuiltinShaders)();
};

// Null uninstalls.
void SetPlayerShaderCalls(const PlayerShaderCalls* calls);
const PlayerShaderCalls* GetPlayerShaderCalls();
