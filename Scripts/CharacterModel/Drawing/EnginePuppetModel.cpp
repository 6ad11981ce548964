/*
 * Binds a puppet model to the engine: it picks the drawing settings for the render type and hands
 * them to the model state for preparing and drawing. The setters and both frame calls go through
 * GetDrawSettings, which creates the settings on first use, so textures, matrix and culling can be
 * set in any order after loading. Within a frame, Update comes before Draw.
 */
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"

#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

namespace Puppet
{
void EnginePuppetModel::Reflect(calvex::ClassBuilder<EnginePuppetModel>& r)
{
    r.Field("renderType", &EnginePuppetModel::renderType, calvex::FA::Private);
    r.Field("drawSettings", &EnginePuppetModel::drawSettings, calvex::FA::Private);
    using Plain = void (EnginePuppetModel::*)();
    using OfType = void (EnginePuppetModel::*)(int32_t);
    using Bytes = calvex::Ref<calvex::Array<uint8_t>>;
    using FromBytes = calvex::Ref<EnginePuppetModel> (*)(const Bytes&);
    using FromBytesOfType = calvex::Ref<EnginePuppetModel> (*)(const Bytes&, int32_t);
    using FromReader = calvex::Ref<EnginePuppetModel> (*)(const calvex::Ref<ByteReader>&, int32_t);
    // The casts pick one overload each; the three Load entries share a name and differ only in
    // their parameters.
    r.Method(".ctor", static_cast<Plain>(&EnginePuppetModel::Ctor));
    r.Method(".ctor", static_cast<OfType>(&EnginePuppetModel::Ctor));
    r.Method("Load", static_cast<FromBytes>(&EnginePuppetModel::Load));
    r.Method("Load", static_cast<FromBytesOfType>(&EnginePuppetModel::Load));
    r.Method("Load", static_cast<FromReader>(&EnginePuppetModel::Load));
    r.Method("GetDrawSettings", &EnginePuppetModel::GetDrawSettings);
    r.Method("GetRenderMode", &EnginePuppetModel::GetRenderMode);
    r.Method("SetTexture", &EnginePuppetModel::SetTexture);
    r.Method("SetMatrix", &EnginePuppetModel::SetMatrix);
    r.Method("SetCulling", &EnginePuppetModel::SetCulling);
    r.Method("Update", &EnginePuppetModel::Update, calvex::MA::Public | calvex::MA::Virtual);
    r.Method("Draw", &EnginePuppetModel::Draw, calvex::MA::Public | calvex::MA::Virtual);
}

void EnginePuppetModel::Ctor()
{
    PuppetModel::Ctor();
    renderType = kImmediate;
}

void EnginePuppetModel::Ctor(int32_t type)
{
    // The plain constructor sets renderType to kImmediate, so the requested type has to be
    // assigned after it.
    Ctor();
    renderType = type;
}

calvex::Ref<EnginePuppetModel> EnginePuppetModel::Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes)
{
    return Load(bytes, kImmediate);
}

calvex::Ref<EnginePuppetModel> EnginePuppetModel::Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                                       int32_t type)
{
    return Load(ByteReader::New(bytes), type);
}

// The other two Load overloads end up here: bytes are wrapped in a reader and, with no type given,
// kImmediate is used. The base Load is then given the new model together with the reader.
calvex::Ref<EnginePuppetModel> EnginePuppetModel::Load(const calvex::Ref<ByteReader>& input, int32_t type)
{
    calvex::Ref<EnginePuppetModel> model = calvex::New<EnginePuppetModel>(type);
    PuppetModel::Load(model, input);
    return model;
}

calvex::Ref<EngineDrawSettings> EnginePuppetModel::GetDrawSettings()
{
    if (!drawSettings.IsNull())
        return drawSettings;
    // The type is read only once, at creation, so changing renderType later has no effect on
    // existing settings. A value other than kQueued gives the immediate context.
    if (renderType == kQueued)
        drawSettings = calvex::New<QueuedDrawContext>();
    else
        drawSettings = calvex::New<ImmediateDrawContext>(false);
    drawSettings->SetCulling(false);
    drawSettings->SetCullingLocked(true);
    return drawSettings;
}

void EnginePuppetModel::SetTexture(int32_t textureNumber, const calvex::Ref<OrvelEngine::Texture>& texture)
{
    GetDrawSettings()->SetTexture(textureNumber, texture);
}

void EnginePuppetModel::SetMatrix(const OrvelEngine::Matrix4x4& matrix)
{
    GetDrawSettings()->SetMatrix(matrix);
}

void EnginePuppetModel::SetCulling(bool on)
{
    const calvex::Ref<EngineDrawSettings> settings = GetDrawSettings();
    // Lifts the lock that GetDrawSettings put on, for this one change, and sets it again
    // afterwards.
    settings->SetCullingLocked(false);
    settings->SetCulling(on);
    settings->SetCullingLocked(true);
}

void EnginePuppetModel::Update()
{
    if (skipUpdate)
        return;
    PuppetModel::Update();
    // Runs after the base update, so it works from the state which that update leaves.
    state->PrepareDraw(GetDrawSettings());
}

void EnginePuppetModel::Draw()
{
    // Tests the same flag as Update, so a model that is not being prepared is not drawn either.
    if (!skipUpdate)
        state->Draw(GetDrawSettings());
}
} // namespace Puppet
