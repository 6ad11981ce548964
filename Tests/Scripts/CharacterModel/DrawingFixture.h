#pragma once

#include "Tests/Scripts/CharacterModel/EngineModelFixture.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

#include <cstdint>
#include <vector>

class Object;
class ScriptMapper;

// The engine-model fixture whose device makes a program of every GL ES
// sub-program, with the library's 22 shaders compiled and listed by a script
// mapper (so the materials find them), a fresh shared material
// set (the process's one saved and restored, this test's materials destroyed
// after it, queued draws dropped), and helpers that hand meshes to draw settings directly.
class DrawingFixture : public EngineModelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A 4 × 4 render texture, destroyed after the test.
    calvex::Ref<OrvelEngine::Texture> Texture();
    // A clip context of its own manager, dealt a cell of a channel.
    calvex::Ref<Puppet::ClipContext> Context(int32_t channel, float x, float y, float width, float height);
    // One drawable's mesh: a triangle fan over the points (x, y pairs) with
    // texture coordinates (u, v pairs; zero when none are given).
    static void Draw(Puppet::EngineDrawSettings& settings, const char* drawable, std::vector<float> points,
                     float opacity = 1.0f, int32_t texture = 0, int32_t blend = 0,
                     std::vector<float> uvs = {});

private:
    GraphicsCapsGLES m_Facts;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<::Object*> m_Produced;
    std::vector<calvex::Ref<OrvelEngine::Texture>> m_Textures;
    calvex::Ref<calvex::MObject> m_Materials;
};
