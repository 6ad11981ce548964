/*
 * Prepares the shared graphics state around each model test, and builds the models and clipped
 * triangles the tests draw. SetUp saves the process-wide mask flags before it overwrites them, and
 * TearDown puts the saved values back, so one test does not decide what the next one sees.
 */
#include "Tests/Scripts/CharacterModel/EngineModelFixture.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Drawing/MaskTexturePool.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>

namespace W = PuppetWriter;
using calvex::Ref;

void EngineModelFixture::SetUp()
{
    ModelStateFixture::SetUp();
    CreateRenderSurfaceMap();
    CreateRenderBufferManager();
    m_WarnPending = Puppet::MaskManager::s_WarnPending;
    m_Supported = Puppet::MaskManager::s_Supported;
    Puppet::MaskManager::s_WarnPending = true;
    Puppet::MaskManager::s_Supported = -1;
}

void EngineModelFixture::TearDown()
{
    // Queued draws stay in the scene until a camera renders them, by then with their meshes and materials
    // gone.
    GetRendererScene().ClearIntermediateRenderers();
    // The pool is emptied and the active target reset while the render buffer manager still
    // exists; the manager is destroyed after both.
    Puppet::MaskTexturePool::ReleaseAll();
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager()->Cleanup();
    DestroyRenderBufferManager();
    Puppet::MaskManager::s_WarnPending = m_WarnPending;
    Puppet::MaskManager::s_Supported = m_Supported;
    ModelStateFixture::TearDown();
}

Ref<Puppet::EnginePuppetModel> EngineModelFixture::MakeEngine(const W::PuppetData& data, int32_t renderType)
{
    Ref<Puppet::EnginePuppetModel> model = calvex::New<Puppet::EnginePuppetModel>(renderType);
    // EXPECT records a failed load but lets the function go on, since ASSERT cannot be used where
    // a value is returned.
    EXPECT_EQ(Load(model, W::EncodeModel(data)), "<nothing raised>");
    return model;
}

W::MeshDrawable EngineModelFixture::Clipped(const std::string& id, std::vector<std::string> masks, float x,
                                            float y)
{
    W::MeshDrawable mesh = Triangle(id, Puppet::kRootDeformerName);
    // One inner list holds the x, y pairs in turn: x = 2, y = 3 gives (2, 3), (3, 3), (2, 4).
    mesh.points = {{x, y, x + 1, y, x, y + 1}};
    mesh.clip = std::move(masks);
    return mesh;
}
