/*
 * Loads a character from its setting file and runs its frame in two halves, leaving the caller
 * room to set parameters in between. The initialized and updating flags link the two jobs:
 * LoadSetting changes them around the load, and StartFrame refuses to run until they show it has
 * finished. Call FinishFrame only after StartFrame has returned true, since it uses the model
 * without checking it.
 */
#include "SampleModel.h"

#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"

using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
Puppet::ModelBase::Text Join(const Puppet::ModelBase::Text& directory, const Puppet::ModelBase::Text& name)
{
    // Adds no separator, so directory must end with one; neither text may be null.
    return calvex::NewString(directory->ToUtf8() + name->ToUtf8());
}

bool Named(const Puppet::ModelBase::Text& name)
{
    return !name.IsNull() && name->Length() > 0;
}
} // namespace

void SampleModel::Reflect(calvex::ClassBuilder<SampleModel>& r)
{
    r.Method(".ctor", &SampleModel::Ctor);
}

void SampleModel::LoadSetting(const Text& directory, const Text& file)
{
    const Text text = Puppet::ModelPlatform::GetManager()->LoadText(Join(directory, file));
    // Closes StartFrame while the parts are replaced. If a later step throws, the flags stay like
    // this and no frame runs on a half-loaded character.
    SetInitialized(false);
    SetUpdating(true);
    const Ref<Puppet::JsonModelSetting> setting = Puppet::JsonModelSetting::New(text->View());
    if (Named(setting->GetModelFile()))
    {
        LoadModelData(Join(directory, setting->GetModelFile()));
        for (int32_t i = 0; i < setting->GetTextureNum(); ++i)
            LoadTexture(i, Join(directory, setting->GetTextureFile(i)));
    }
    for (int32_t i = 0; i < setting->GetExpressionNum(); ++i)
        LoadExpression(setting->GetExpressionName(i), Join(directory, setting->GetExpressionFile(i)));
    if (Named(setting->GetPhysicsFile()))
        LoadPhysics(Join(directory, setting->GetPhysicsFile()));
    if (Named(setting->GetPoseFile()))
        LoadPose(Join(directory, setting->GetPoseFile()));
    for (int32_t i = 0; i < setting->GetInitParamNum(); ++i)
        model->SetParamFloat(setting->GetInitParamID(i), setting->GetInitParamValue(i));
    for (int32_t i = 0; i < setting->GetInitPartsVisibleNum(); ++i)
        model->SetPartOpacity(setting->GetInitPartsVisibleID(i), setting->GetInitPartsVisibleValue(i));
    eyeBlink = calvex::New<Puppet::EyeBlinkMotion>();
    SetInitialized(true);
    SetUpdating(false);
}

bool SampleModel::StartFrame()
{
    // The model is tested as well because a setting that names no model file loads none.
    if (!IsInitialized() || IsUpdating() || model.IsNull())
        return false;
    model->LoadParam();
    if (!mainMotionManager->UpdateParam(model))
        eyeBlink->UpdateParam(model);
    return true;
}

void SampleModel::FinishFrame()
{
    // Saved before the expressions, physics and pose, so that their changes are not restored as
    // the next frame's starting values.
    model->SaveParam();
    expressionManager->UpdateParam(model);
    // Comes after the expressions, so the physics works from parameters they have already changed.
    // A character without physics or pose skips that step.
    if (!physics.IsNull())
        physics->UpdateParam(model);
    if (!pose.IsNull())
        pose->UpdateParam(model);
    model->Update();
}
} // namespace CharacterModelSample
