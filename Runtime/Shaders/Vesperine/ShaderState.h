#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <vector>

class ShaderPropertySheet;
struct GraphicsCaps;
struct ShaderPassContext;

namespace Vesperine
{
class Program;

constexpr int32_t kProgramSlotCount = 6;

// A render-state number: a literal, or (property not -1) the float shader
// property of that identifier, looked up in the draw's sheet, then the
// global sheet, then the built-in block.
struct FloatOrProperty
{
    float value = 0.0f;
    int32_t property = -1;

    float Evaluate(const ShaderPropertySheet* draw, const ShaderPropertySheet* global) const;
    bool IsLiteral() const { return property == -1; }
};

// Compare function, then pass, fail and depth-fail operations. Unset while
// it is the literal Always/Keep/Keep/Keep.
struct StencilBlock
{
    FloatOrProperty compare{8.0f, -1};
    FloatOrProperty pass;
    FloatOrProperty fail;
    FloatOrProperty zFail;

    bool IsUnset() const;
};

enum StencilBlockIndex : int32_t
{
    kStencilGeneral = 0,
    kStencilFront = 1,
    kStencilBack = 2,
};

// The render state of one pass (blend, depth, raster, stencil; each number
// literal or property-driven), the device state objects made from it per
// combination of referenced property values (keyed by ComputeStateKey of
// those values; entry 0 holds the values the global sheet had at load), and
// the pass's six program slots. Out-of-range values are clamped, never
// refused. Main thread; the device objects it points at are immutable.
class ShaderState
{
public:
    ShaderState() = default;
    // Drops the reference held on each program.
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // The descriptors for the given sheets. The stencil form reads the
    // evaluated cull to choose each face's block.
    void EvaluateBlendState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                            GfxBlendState& out) const;
    void EvaluateDepthState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                            GfxDepthState& out) const;
    void EvaluateRasterState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                             GfxRasterState& out) const;
    void EvaluateStencilState(const ShaderPropertySheet* draw, const ShaderPropertySheet* global,
                              const GfxRasterState& raster, GfxStencilState& out) const;

    // Makes the state objects of key from the sheets unless an entry for
    // key exists (blend, depth, raster, stencil, in that order, on the
    // current device). The loader calls it with key 0 and the global sheet
    // as both sheets.
    void EnsureStateObjects(int32_t key, const ShaderPropertySheet* draw, const ShaderPropertySheet* global);

    // Fills the referenced-property list (sorted, once each; built-ins and
    // the stencil reference left out) and the undeclared-reference flag
    // (a reference that is no float of defaults), and adds each referenced
    // identifier once to shaderProperties.
    void CollectStateProperties(const ShaderPropertySheet& defaults, std::vector<int32_t>& shaderProperties);

    // Stores a usable program in the stage's slot with one more reference
    // and joins its unusable keyword sets; an unusable one only marks the
    // state as having an unusable program.
    void AddProgram(int32_t stage, Program* program);
    // Removes the unusable variants of every program; a program left
    // without variants marks the state as having an unusable program.
    void StripUnusableVariants();

    // False with an unusable program or a blend state the device cannot do.
    bool IsStateSupported(const GraphicsCaps& caps) const;

    // Sets blend, depth and raster objects of key (entry 0 when key has
    // none; recomputed first when a reference is undeclared), then the
    // stencil object with its reference, or only the reference when the
    // context does not set stencil state.
    void ApplyStateObjects(int32_t key, const ShaderPropertySheet* draw, const ShaderPassContext& context);

    // The hash a material keeps for a pass: the pass's address, the keyword
    // set and the parameter values of the variant each stage picks for it.
    int32_t ComputePassValuesHash(const void* pass, const ShaderKeywordSet& keywords,
                                  const ShaderPropertySheet* draw, const ShaderPropertySheet* global);

    Program* GetProgram(int32_t stage) const { return m_Programs[stage]; }
    const std::vector<int32_t>& GetReferencedProperties() const { return m_ReferencedProperties; }
    bool HasUndeclaredReference() const { return m_UndeclaredReference; }
    bool HasUnusableProgram() const { return m_UnusableProgram; }
    const std::vector<ShaderKeywordSet>& GetUnusableKeywordSets() const { return m_Unusable; }
    size_t GetStateObjectEntryCount() const { return m_Entries.size(); }

    // Render values, defaults as a pass without state commands has them.
    FloatOrProperty srcBlend{1.0f, -1};
    FloatOrProperty dstBlend{0.0f, -1};
    FloatOrProperty srcBlendAlpha{1.0f, -1};
    FloatOrProperty dstBlendAlpha{0.0f, -1};
    FloatOrProperty blendOp;
    FloatOrProperty blendOpAlpha;
    FloatOrProperty colorMask{15.0f, -1};
    FloatOrProperty alphaToMask;
    FloatOrProperty zWrite{1.0f, -1};
    FloatOrProperty zTest{4.0f, -1};
    FloatOrProperty cull{2.0f, -1};
    FloatOrProperty offsetUnits;
    FloatOrProperty offsetFactor;
    FloatOrProperty stencilReadMask{255.0f, -1};
    FloatOrProperty stencilWriteMask{255.0f, -1};
    StencilBlock stencil[3];
    FloatOrProperty stencilRef;
    // The pass's program identifier, -1 when it declares none.
    int32_t programID = -1;

private:
    struct StateObjects
    {
        int32_t key = 0;
        const DeviceBlendState* blend = nullptr;
        const DeviceDepthState* depth = nullptr;
        const DeviceStencilState* stencil = nullptr;
        const DeviceRasterState* raster = nullptr;
    };
    const StateObjects& FindEntry(int32_t key) const;

    dynamic_array<StateObjects> m_Entries{kMemShader};
    std::vector<int32_t> m_ReferencedProperties;
    bool m_UndeclaredReference = false;
    bool m_UnusableProgram = false;
    Program* m_Programs[kProgramSlotCount] = {};
    std::vector<ShaderKeywordSet> m_Unusable;
};

// 0 for no properties; else the hash of their float values (draw sheet,
// then global sheet, then built-ins) in list order.
int32_t ComputeStateKey(const std::vector<int32_t>& properties, const ShaderPropertySheet* draw,
                        const ShaderPropertySheet* global);
} // namespace Vesperine
