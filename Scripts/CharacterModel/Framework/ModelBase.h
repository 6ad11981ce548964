#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Framework/PriorityMotionQueue.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetMotion.h"

#include <cstdint>

// A loaded character as the framework holds it: the model and its model
// matrix, the motions (by cache key) and expressions (by name), the main and
// expression queues, the eye blink, physics and pose, and the small per-frame
// inputs (lip sync, tilt, drag) its subclass drives. Every loader reads through the
// registered platform manager and lets a missing file's raise reach the
// caller.
//
// The model matrix maps the canvas's longer side to -1..1 about the view's
// origin, y up. A model the runtime rejects (an error code after its load,
// error flags, or no data) is kept without a matrix, after one log line:
// hit tests are then false and the character does not draw it.
namespace Puppet
{
class ModelBase : public calvex::MObject
{
    CALVEX_CLASS(ModelBase, calvex::MObject);

public:
    using Text = calvex::Ref<calvex::String>;

    calvex::Ref<PuppetModel> model;
    calvex::Ref<ModelMatrix> modelMatrix;
    calvex::Ref<OrderedMap> expressions;
    calvex::Ref<OrderedMap> motions;
    calvex::Ref<PriorityMotionQueue> mainMotionManager;
    calvex::Ref<PriorityMotionQueue> expressionManager;
    calvex::Ref<EyeBlinkMotion> eyeBlink;
    calvex::Ref<ModelPhysics> physics;
    calvex::Ref<ModelPose> pose;
    // While set, every loader logs its path through the platform.
    bool debugMode;
    bool initialized;
    bool updating;
    bool lipSync;
    float lipSyncValue;
    float accelX;
    float accelY;
    float accelZ;
    float dragX;
    float dragY;

    void Ctor();

    calvex::Ref<PuppetModel> GetModel() const { return model; }
    calvex::Ref<ModelMatrix> GetModelMatrix() const { return modelMatrix; }
    bool IsInitialized() const { return initialized; }
    void SetInitialized(bool value) { initialized = value; }
    bool IsUpdating() const { return updating; }
    void SetUpdating(bool value) { updating = value; }
    void SetLipSync(bool value) { lipSync = value; }
    void SetLipSyncValue(float value) { lipSyncValue = value; }
    void SetAcceleration(float x, float y, float z);
    void SetDrag(float x, float y);
    calvex::Ref<PriorityMotionQueue> GetMainMotionManager() const { return mainMotionManager; }
    calvex::Ref<PriorityMotionQueue> GetExpressionManager() const { return expressionManager; }

    // A null model from the platform raises NullReferenceException.
    void LoadModelData(Text path);
    void LoadTexture(int32_t index, Text path);
    // The motion, also kept under name (replacing an older one) unless name is null.
    calvex::Ref<PuppetMotion> LoadMotion(Text name, Text path);
    void LoadExpression(Text name, Text path);
    // A file the reader refuses leaves physics (or pose) null, after its reader's one error line.
    void LoadPhysics(Text path);
    void LoadPose(Text path);

    // The box of a drawable's model-space points, in canvas units, started
    // at (canvas width, canvas height) for the minima and 0 for the maxima;
    // false with all four 0 for a drawable the model lacks or that has no
    // points.
    bool GetHitAreaBounds(Text drawableId, float& minX, float& maxX, float& minY, float& maxY);
    // Whether the view point (x, y) lies in the drawable's box.
    bool HitTestSimple(Text drawableId, float x, float y);

protected:
    // The bytes at path through the platform, after the debug line.
    calvex::Ref<calvex::Array<uint8_t>> LoadBytes(const char* debugPrefix, const Text& path);
    void DebugLog(const char* prefix, const Text& path);
};
} // namespace Puppet
