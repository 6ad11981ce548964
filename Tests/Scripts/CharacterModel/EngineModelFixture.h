#pragma once

#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <cstdint>

// The model-state fixture with engine-bound models on a recording device
// that renders into textures, a fresh temporary pool, and the mask checks of
// the process saved, made pending and restored; the back buffer is the target
// again at the end, the mask texture pool is emptied and queued draws are dropped.
class EngineModelFixture : public ModelStateFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the description into an engine-bound model of the render type;
    // the load must raise nothing.
    calvex::Ref<Puppet::EnginePuppetModel>
    MakeEngine(const PuppetWriter::PuppetData& data, int32_t renderType = Puppet::EnginePuppetModel::kQueued);
    // A triangle (0, 0), (1, 0), (0, 1) moved by (x, y), clipped by the masks given.
    static PuppetWriter::MeshDrawable Clipped(const std::string& id, std::vector<std::string> masks,
                                              float x = 0.0f, float y = 0.0f);

    ScopedRenderTextureCaps m_Caps;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x};

private:
    bool m_WarnPending = true;
    int32_t m_Supported = -1;
};
