/*
 * Fills a character from its files and answers hit tests on it. LoadModelData stores the model and
 * builds its matrix, and comes before LoadTexture and GetHitAreaBounds, which work on that model.
 * The motion, expression, physics and pose loaders share one path: LoadBytes logs and reads, a
 * parser turns the bytes into an object, and the result goes into a map or a field. HitTestSimple
 * joins both halves by taking a view point back through the matrix into the canvas units of the
 * drawable's box.
 */
#include "Scripts/CharacterModel/Framework/ModelBase.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"

#include <string>

using calvex::Ref;

namespace Puppet
{
namespace
{
// The manager is asked for on each call and not cached here, so a load uses whichever one
// GetManager returns at that moment.
IPlatformManager& Platform()
{
    const Ref<IPlatformManager> manager = ModelPlatform::GetManager();
    return *manager;
}

// A null path yields the prefix alone, so a log line or raise about a missing path does not itself
// dereference null.
Ref<calvex::String> Prefixed(const char* prefix, const Ref<calvex::String>& path)
{
    return calvex::NewString(std::string(prefix) + (path.IsNull() ? std::string() : path->ToUtf8()));
}
} // namespace

void ModelBase::Reflect(calvex::ClassBuilder<ModelBase>& r)
{
    using calvex::FA::Public;
    r.Field("model", &ModelBase::model, Public);
    r.Field("modelMatrix", &ModelBase::modelMatrix, Public);
    r.Field("expressions", &ModelBase::expressions, Public);
    r.Field("motions", &ModelBase::motions, Public);
    r.Field("mainMotionManager", &ModelBase::mainMotionManager, Public);
    r.Field("expressionManager", &ModelBase::expressionManager, Public);
    r.Field("eyeBlink", &ModelBase::eyeBlink, Public);
    r.Field("physics", &ModelBase::physics, Public);
    r.Field("pose", &ModelBase::pose, Public);
    r.Field("debugMode", &ModelBase::debugMode, Public);
    r.Field("initialized", &ModelBase::initialized, Public);
    r.Field("updating", &ModelBase::updating, Public);
    r.Field("lipSync", &ModelBase::lipSync, Public);
    r.Field("lipSyncValue", &ModelBase::lipSyncValue, Public);
    r.Field("accelX", &ModelBase::accelX, Public);
    r.Field("accelY", &ModelBase::accelY, Public);
    r.Field("accelZ", &ModelBase::accelZ, Public);
    r.Field("dragX", &ModelBase::dragX, Public);
    r.Field("dragY", &ModelBase::dragY, Public);
    r.Method(".ctor", &ModelBase::Ctor);
    r.Method("GetModel", &ModelBase::GetModel);
    r.Method("GetModelMatrix", &ModelBase::GetModelMatrix);
    r.Method("IsInitialized", &ModelBase::IsInitialized);
    r.Method("SetInitialized", &ModelBase::SetInitialized);
    r.Method("IsUpdating", &ModelBase::IsUpdating);
    r.Method("SetUpdating", &ModelBase::SetUpdating);
    r.Method("SetLipSync", &ModelBase::SetLipSync);
    r.Method("SetLipSyncValue", &ModelBase::SetLipSyncValue);
    r.Method("SetAcceleration", &ModelBase::SetAcceleration);
    r.Method("SetDrag", &ModelBase::SetDrag);
    r.Method("GetMainMotionManager", &ModelBase::GetMainMotionManager);
    r.Method("GetExpressionManager", &ModelBase::GetExpressionManager);
    r.Method("LoadModelData", &ModelBase::LoadModelData);
    r.Method("LoadTexture", &ModelBase::LoadTexture);
    r.Method("LoadMotion", &ModelBase::LoadMotion);
    r.Method("LoadExpression", &ModelBase::LoadExpression);
    r.Method("LoadPhysics", &ModelBase::LoadPhysics);
    r.Method("LoadPose", &ModelBase::LoadPose);
    // Out positions count from drawableId at 0, so 1 to 4 are minX, maxX, minY and maxY.
    r.Method("GetHitAreaBounds", &ModelBase::GetHitAreaBounds).Out(1).Out(2).Out(3).Out(4);
    r.Method("HitTestSimple", &ModelBase::HitTestSimple);
}

// Only the maps and queues are created here. The model, its matrix, physics and pose are set by
// the loaders, so code that uses them must allow for their absence.
void ModelBase::Ctor()
{
    motions = OrderedMap::New();
    expressions = OrderedMap::New();
    mainMotionManager = calvex::New<PriorityMotionQueue>();
    expressionManager = calvex::New<PriorityMotionQueue>();
}

void ModelBase::SetAcceleration(float x, float y, float z)
{
    accelX = x;
    accelY = y;
    accelZ = z;
}

void ModelBase::SetDrag(float x, float y)
{
    dragX = x;
    dragY = y;
}

void ModelBase::DebugLog(const char* prefix, const Text& path)
{
    if (debugMode)
        Platform().Log(Prefixed(prefix, path));
}

// Logging comes before the read, so in debug mode the path is already in the log when the read
// raises.
Ref<calvex::Array<uint8_t>> ModelBase::LoadBytes(const char* debugPrefix, const Text& path)
{
    DebugLog(debugPrefix, path);
    return Platform().LoadBytes(path);
}

void ModelBase::LoadModelData(Text path)
{
    DebugLog(kLoadModelPrefix, path);
    // Only a model update sets the runtime's code: one left by another
    // model's frame says nothing of this file.
    PuppetRuntime::TakeErrorCode();
    model = Platform().LoadModel(path);
    if (model.IsNull())
        calvex::RaiseNullReference(Prefixed(kModelRejectedPrefix, path)->ToUtf8().c_str());
    model->SaveParam();
    // Cleared before the checks, so that a rejected model does not keep the matrix of the one
    // loaded before it.
    modelMatrix = nullptr;
    // A file with error flags loads no data (and no canvas), so it is
    // rejected as a code would reject it.
    if (PuppetRuntime::TakeErrorCode() != 0 || model->errorFlags != 0 || model->data.IsNull())
    {
        Platform().Log(Prefixed(kModelRejectedPrefix, path));
        return;
    }
    const float width = model->get_CanvasWidth();
    const float height = model->get_CanvasHeight();
    modelMatrix = calvex::New<ModelMatrix>(width, height);
    // The longer side decides. A 1000 × 2000 canvas gets 2 / 2000 = 0.001, so it spans 2 units in
    // height and 1 in width, and the shorter side never exceeds the view.
    const float scale = width > height ? 2.0f / width : 2.0f / height;
    modelMatrix->Scale(scale, -scale);
    // Must follow Scale, since centring multiplies the canvas size by the current scale. For 1000
    // × 2000 it sets the translation to (−0.5, 1), which puts canvas y = 0 at 1 and y = 2000 at
    // −1.
    modelMatrix->SetCenterPosition(0.0f, 0.0f);
}

void ModelBase::LoadTexture(int32_t index, Text path)
{
    DebugLog(kLoadTexturePrefix, path);
    Platform().LoadTexture(model, index, path);
}

Ref<PuppetMotion> ModelBase::LoadMotion(Text name, Text path)
{
    const Ref<PuppetMotion> motion = KeyframeMotion::Load(LoadBytes(kLoadMotionPrefix, path));
    if (!name.IsNull())
        motions->Set(name, motion);
    return motion;
}

// The file is read and parsed before Set runs, so a raise on the way leaves an expression already
// held under this name in place.
void ModelBase::LoadExpression(Text name, Text path)
{
    expressions->Set(name, ExpressionMotion::Load(LoadBytes(kLoadExpressionPrefix, path)));
}

// The path is passed on a second time so that the reader can name the file in its error line.
void ModelBase::LoadPhysics(Text path)
{
    physics = ModelPhysics::Load(LoadBytes(kLoadPhysicsPrefix, path), path);
}

void ModelBase::LoadPose(Text path)
{
    pose = ModelPose::Load(LoadBytes(kLoadPosePrefix, path), path);
}

bool ModelBase::GetHitAreaBounds(Text drawableId, float& minX, float& maxX, float& minY, float& maxY)
{
    // The outputs are set before any early return, so the caller never reads uninitialised bounds.
    minX = maxX = minY = maxY = 0.0f;
    const int32_t index = model->GetDrawableIndex(drawableId);
    const Ref<calvex::Array<float>> points = index < 0 ? nullptr : model->GetTransformedPoints(index);
    if (points.IsNull())
        return false;
    // Points can only lower the minima and raise the maxima from these starts. On a canvas 1000
    // wide, points with x from 100 to 300 give 100 and 300, but points from 1100 to 1200 give 1000
    // and 1200.
    minX = model->get_CanvasWidth();
    minY = model->get_CanvasHeight();
    // Points are x, y pairs. Testing i + 1 skips an unpaired last value, and avoids Length() − 1,
    // which would wrap around for an unsigned 0.
    for (uint32_t i = 0; i + 1 < points->Length(); i += 2)
    {
        const float x = (*points)[i];
        const float y = (*points)[i + 1];
        if (y < minY)
            minY = y;
        if (x > maxX)
            maxX = x;
        if (x < minX)
            minX = x;
        if (y > maxY)
            maxY = y;
    }
    return true;
}

bool ModelBase::HitTestSimple(Text drawableId, float x, float y)
{
    if (modelMatrix.IsNull())
        return false;
    float minX, maxX, minY, maxY;
    if (!GetHitAreaBounds(drawableId, minX, maxX, minY, maxY))
        return false;
    // The point goes to canvas units, not the box to view units, because the flipped y would swap
    // the box's minimum and maximum. With the 1000 × 2000 canvas above, view (0, 0) becomes (0.5 /
    // 0.001, −1 / −0.001) = (500, 1000), the canvas centre. Points on the box's edge count as
    // hits.
    const float tx = modelMatrix->InvertTransformX(x);
    const float ty = modelMatrix->InvertTransformY(y);
    return minX <= tx && tx <= maxX && minY <= ty && ty <= maxY;
}
} // namespace Puppet
