#pragma once

#include <cstdint>

class GfxDevice;
class SharedLightData;
struct ActiveLight;
struct ForwardLightsBlock;
struct GfxRect;
struct Matrix4x4f;
struct Rectf;
struct ShaderPassContext;
struct Vector4f;
struct VertexLightRecord;

// The shader values of lights: keywords, built-in vectors and matrices, the
// cookie texture and the light scissor. Main thread, inside camera rendering;
// the built-ins go to the current device (nothing without one).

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

// What a light's render mode adds to its importance for an object: 0 for
// automatic, +1000 for important, -1000 for not important.
float GetLightImportanceBias(int32_t renderMode);
// 1 / (1 + (25 / range^2) x squared distance).
float LightAttenuationForDistance(float squaredDistance, float range);

// "_LightColor0" = the light's vertex colour x multiplier; "_LightTexture0"
// of the context's sheet = its cookie, or for a point light without one the
// built-in attenuation texture, for a spot light without one the render
// settings' spot cookie. A texture that does not resolve leaves it as it was.
void SetLightColorAndCookie(const SharedLightData& light, ShaderPassContext& context, float multiplier);
// The world-to-cookie matrix of "_LightMatrix0": point and spot lights scale
// by 1 / range (spot lights then project), a directional light with a cookie
// maps its cookie size to 0..1 around (0.5, 0.5). Other lights leave out as it was.
void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// Everything the forward base pass reads: up to four vertex lights as the
// four-light vectors ("VERTEXLIGHT_ON" on), the main light's direction,
// matrix, keyword, colour and cookie; "_LightColor0" zero without one.
void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context);
// The values of one additional-light pass, its colour scaled by multiplier.
void SetupForwardAddLight(const SharedLightData& light, ShaderPassContext& context, float multiplier);

// The eight vertex-lit light slots from at most eight records, in view space
// (the current "orvel_MatrixV"): unused slots go dark, "orvel_VertexLightParams"
// holds the count, and "SPOT" or "POINT" is set when such a light is among them.
void SetupVertexLightArrays(int32_t count, const VertexLightRecord* records, ShaderPassContext& context);
// The same from the first eight active lights, their colours scaled by their fades.
void SetupVertexLightsFromActiveLights(int32_t count, const ActiveLight* const* lights,
                                       ShaderPassContext& context);

// Scissors to a light's rectangle (viewport fractions) within the viewport
// (pixels; flag bit 0 keeps the rectangle relative to the viewport's origin).
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, uint32_t flags, GfxDevice& device);
// Restores a saved scissor: the rectangle when enabled, else none.
void SetOrDisableScissor(bool enable, const GfxRect& rect, GfxDevice& device);
