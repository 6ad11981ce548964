#pragma once

#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>

// What a pass is applied with: the keywords switched on and the properties
// that stand behind every draw's own sheet. The stencil flag set means pass
// application sets the pass's stencil state; clear, it only stores the
// reference (render paths that drive the stencil buffer clear it meanwhile).
struct ShaderPassContext
{
    explicit ShaderPassContext(int32_t label) : properties(label) {}

    // Copies value, keywords and properties; the stencil flag stays.
    void CopyFrom(const ShaderPassContext& other);

    uint32_t value = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    bool setsStencilState = true;
};

// The engine's one context; its sheet holds the global shader properties.
// Exists from the shader module's start-up to its shutdown (made on first use
// outside that span). Main thread.
ShaderPassContext& GetGlobalPassContext();
void CreateGlobalPassContext();
void DestroyGlobalPassContext();
