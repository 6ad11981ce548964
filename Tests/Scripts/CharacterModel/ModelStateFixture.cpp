/*
 * Turns the drawing of a puppet model into a list of text lines that tests can compare.
 * RecordingSettings stands in for the draw settings and appends one line per call to the fixture's
 * list, and Drawn runs a draw with it and returns that list. The remaining functions build small
 * puppet data, which Make encodes and loads into a model.
 */
#include "Tests/Scripts/CharacterModel/ModelStateFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace W = PuppetWriter;
using calvex::Ref;

void RecordingSettings::Reflect(calvex::ClassBuilder<RecordingSettings>&)
{
}

// Keeps only the pointer, so the vector must outlive this object; every recording method writes
// through it.
void RecordingSettings::Ctor(std::vector<std::string>* into)
{
    DrawSettings::Ctor();
    calls = into;
}

void RecordingSettings::BeginDraw()
{
    calls->push_back("BeginDraw");
}

void RecordingSettings::DrawTexture(int32_t textureNumber, int32_t indexCount,
                                    const Ref<calvex::Array<uint16_t>>&,
                                    const Ref<calvex::Array<float>>& points, const Ref<calvex::Array<float>>&,
                                    float opacity, int32_t blendMode)
{
    // The line's order is texture, opacity, blend mode, index count, then the point coordinates;
    // for example "DrawTexture 0 0.5 0 3 0 0 1 0 0 1". Six significant digits hide float noise, so
    // 0.1f prints as 0.1. The indices and uvs are not recorded.
    char head[96];
    std::snprintf(head, sizeof head, "DrawTexture %d %.6g %d %d", textureNumber, opacity, blendMode,
                  indexCount);
    std::string line = head;
    for (uint32_t i = 0; i < points->Length(); ++i)
    {
        char value[32];
        std::snprintf(value, sizeof value, " %.6g", (*points)[i]);
        line += value;
    }
    calls->push_back(line);
}

void RecordingSettings::EndDraw()
{
    calls->push_back("EndDraw");
}

void RecordingSettings::SetDrawable(const Ref<Puppet::DrawableId>& id)
{
    calls->push_back("SetDrawable " + id->text->ToUtf8());
}

void RecordingSettings::SetDrawClipContext(const Ref<calvex::MObject>& clipContext)
{
    // Only the presence of a context is recorded, not which one it is.
    calls->push_back(clipContext.IsNull() ? "Clip none" : "Clip set");
}

void ModelStateFixture::SetUp()
{
    ModelFileFixture::SetUp();
    settings = calvex::New<RecordingSettings>(&calls);
}

Ref<Puppet::PuppetModel> ModelStateFixture::Make(const W::PuppetData& data)
{
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    // ASSERT cannot be used in a function that returns a value, so a failed load is reported and
    // the model is returned anyway.
    EXPECT_EQ(Load(model, W::EncodeModel(data)), "<nothing raised>");
    return model;
}

std::vector<std::string> ModelStateFixture::Drawn(const Ref<Puppet::PuppetModel>& model)
{
    // Clearing first limits the result to this one draw; the returned copy survives later draws.
    calls.clear();
    model->state->Draw(settings);
    return calls;
}

std::vector<std::string> ModelStateFixture::DrawnIds(const Ref<Puppet::PuppetModel>& model)
{
    std::vector<std::string> ids;
    // Runs a full draw and keeps the ids in call order. 12 is the length of "SetDrawable ", so a
    // change to that prefix has to be made here too.
    for (const std::string& call : Drawn(model))
        if (call.rfind("SetDrawable ", 0) == 0)
            ids.push_back(call.substr(12));
    return ids;
}

W::PuppetData ModelStateFixture::OnePart(std::vector<W::Deformer> deformers,
                                         std::vector<W::MeshDrawable> meshes)
{
    W::PuppetData data;
    // This is the parameter that OnP puts its keys on; its default 0 lies midway between keys at
    // -1 and 1.
    data.parameters = {{"p", -1.0f, 1.0f, 0.0f}};
    W::PuppetPart part;
    part.id = "part";
    part.deformers = std::move(deformers);
    part.drawables = std::move(meshes);
    data.parts = {part};
    return data;
}

W::MeshDrawable ModelStateFixture::Triangle(const std::string& id, const std::string& target, int32_t order,
                                            float opacity)
{
    W::MeshDrawable mesh;
    mesh.id = id;
    mesh.target = target;
    mesh.baseOrder = order;
    // The mesh has no key axes, so the orders, opacities and point lists hold one entry each. A
    // test that adds keys with OnP must supply one entry per key.
    mesh.orders = {order};
    mesh.opacities = {opacity};
    mesh.pointCount = 3;
    mesh.triangleCount = 1;
    mesh.indices = {0, 1, 2};
    mesh.points = {{0, 0, 1, 0, 0, 1}};
    mesh.uvs = {0, 0, 1, 0, 0, 1};
    return mesh;
}

W::Deformer ModelStateFixture::Affine(const std::string& id, const std::string& target, W::AffineFrame frame)
{
    W::Deformer affine;
    affine.id = id;
    affine.target = target;
    affine.frames = {frame};
    affine.opacities = {1.0f};
    return affine;
}

W::KeyGrid ModelStateFixture::OnP(std::vector<float> keys)
{
    return W::KeyGrid{{{"p", static_cast<int32_t>(keys.size()), keys}}};
}
