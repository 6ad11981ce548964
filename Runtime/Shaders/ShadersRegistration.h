#pragma once

// Adds the registration of the shader and material classes (Shader,
// Material, ScriptMapper); start-up calls it once, before the class registry
// is set up.
void RegisterShadersSubsystem();
