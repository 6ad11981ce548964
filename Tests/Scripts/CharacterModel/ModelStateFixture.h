#pragma once

#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"

#include "Scripts/CharacterModel/Runtime/ClipContextBuilder.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <string>
#include <vector>

// Renderer settings that write every call they get, one line each, into the
// test's list ("CharacterModelTests.dll"): "BeginDraw", "EndDraw",
// "SetDrawable <id>", "Clip <set|none>", "DrawTexture <texture> <opacity>
// <blend> <index count> <x> <y> …".
class RecordingSettings : public Puppet::DrawSettings
{
    CALVEX_CLASS(RecordingSettings, Puppet::DrawSettings);

public:
    std::vector<std::string>* calls;

    void Ctor(std::vector<std::string>* into);
    void BeginDraw() override;
    void DrawTexture(int32_t textureNumber, int32_t indexCount,
                     const calvex::Ref<calvex::Array<uint16_t>>& indices,
                     const calvex::Ref<calvex::Array<float>>& points,
                     const calvex::Ref<calvex::Array<float>>& uvs, float opacity, int32_t blendMode) override;
    void EndDraw() override;
    void SetDrawable(const calvex::Ref<Puppet::DrawableId>& id) override;
    void SetDrawClipContext(const calvex::Ref<calvex::MObject>& clipContext) override;
};

// The model-file fixture with models made from writer records, loaded and
// drawn through recording settings. Parameter "p" on [-1, 1] at 0 unless a
// test declares others.
class ModelStateFixture : public ModelFileFixture
{
protected:
    void SetUp() override;

    // Loads the description; the load must raise nothing.
    calvex::Ref<Puppet::PuppetModel> Make(const PuppetWriter::PuppetData& data);
    // A draw of the model's state; the calls it made.
    std::vector<std::string> Drawn(const calvex::Ref<Puppet::PuppetModel>& model);
    // The drawable ids the draw handed over, in order.
    std::vector<std::string> DrawnIds(const calvex::Ref<Puppet::PuppetModel>& model);

    static PuppetWriter::PuppetData OnePart(std::vector<PuppetWriter::Deformer> deformers,
                                            std::vector<PuppetWriter::MeshDrawable> meshes);
    // A triangle (0, 0), (1, 0), (0, 1) keyed on nothing.
    static PuppetWriter::MeshDrawable Triangle(const std::string& id, const std::string& target,
                                               int32_t order = 500, float opacity = 1.0f);
    // An affine deformer keyed on nothing.
    static PuppetWriter::Deformer Affine(const std::string& id, const std::string& target,
                                         PuppetWriter::AffineFrame frame = {});
    // The grid of one axis over "p" with these keys.
    static PuppetWriter::KeyGrid OnP(std::vector<float> keys);

    calvex::Ref<RecordingSettings> settings;
    std::vector<std::string> calls;
};
