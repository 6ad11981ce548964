#pragma once

struct ShaderPassContext;
struct Vector4f;
class SharedLightData;

// Writes a built-in vector of the current device by its canonical name
// (nothing without a device). The index is found from the fixed name list,
// so no name table needs to be built first.
void SetBuiltinVectorByName(const char* name, const Vector4f& value);

// The attenuation of a light at normalised squared distance x (0 at the
// light, 1 at its range): 1 / (1 + 25 x), fading linearly to 0 over the last
// fifth of the range; 0 beyond. The built-in attenuation texture and the GI
// falloff table are filled from it.
float AttenuationRampValue(float x);

// Switches on the light-type keyword of a light ("SPOT", "DIRECTIONAL",
// "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"), the other four off; a type
// the real-time paths do not light leaves all five off.
void SetLightKeyword(const SharedLightData& light, ShaderPassContext& context);
// A pass drawn without lights: light-type keywords and "VERTEXLIGHT_ON" off,
// "_LightColor0" zero.
void SetupNoLights(ShaderPassContext& context);
// Light-type keywords, "VERTEXLIGHT_ON" and the shadow keywords off.
void ResetLightAndShadowKeywords(ShaderPassContext& context);
