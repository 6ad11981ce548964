#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Shaders/Vesperine/ShaderState.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include <cstdint>
#include <string>
#include <vector>

class ChannelAssigns;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace Vesperine
{
class RuntimeShader;

enum PassType : int32_t
{
    kPassNormal = 0,
    // Stands for a pass by name that found nothing: never supported or applied.
    kPassUse = 1,
    kPassGrab = 2,
};

// One pass of a subshader: render state and programs, tags and light mode.
// Reference-counted (count 1 at creation): every subshader that lists it,
// fallback copies and passes taken by name included, holds one reference and
// releases it with Release.
class Pass : public ThreadSharedObject
{
public:
    explicit Pass(int32_t type);

    void Release() { ReleaseWithLabel(kMemShader); }

    // Sets the chosen program variants and the pass's state objects on the
    // current device for the context's keywords; answers the vertex variant's
    // channel assignments (null without one). A grab pass copies the screen
    // into its grab texture (see GrabPass.h); grab and placeholder passes
    // answer null.
    const ChannelAssigns* ApplyPass(int32_t stateKey, const ShaderPropertySheet& drawSheet,
                                    ShaderPassContext& context, const RuntimeShader* shader);
    // Adds a dynamic property identifier to the sorted list unless listed.
    void AddProperty(int32_t name);
    // Whether a program of the pass has variants for shadow keywords.
    bool ProgramsUseShadowKeywords() const;

    ShaderState state;
    std::string name;
    int32_t type;
    int32_t lightMode = kLightModeAlways;
    bool requiresSoftVegetation = false;
    ShaderTagMap tags;
    // -1: the unnamed grab texture.
    int32_t grabTextureName = -1;
    // Dynamic property identifiers the programs and the stencil reference use.
    std::vector<int32_t> properties;

private:
    ~Pass() override;
};

// Whether the current device can run the pass. A normal pass without a
// vertex or a fragment program prints "WARNING: Shader Unsupported: '<shader>'
// - Pass '<pass>' has no vertex shader" (or "fragment shader").
bool IsPassSupported(const Pass& pass);
// Told when applying a pass had to do without programs of the shader's own:
// variantsStripped when unusable variants were stripped (the shader's
// subshaders want checking again), false when no variant could be chosen
// (the shader wants demoting). The shader asset layer installs it; null uninstalls.
using PassFallbackHook = void (*)(const RuntimeShader* shader, bool variantsStripped);
void SetPassFallbackHook(PassFallbackHook hook);

} // namespace Vesperine
