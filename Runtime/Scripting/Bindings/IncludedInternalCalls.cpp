/*
 * Runs the registration functions that bind the engine API's internal calls: first the fixed table
 * of core groups, then the groups that other code has added to a list.
 * RegisterIncludedInternalCalls walks that list once, so a group has to be added before it runs.
 * The run starts by clearing the registration counts and ends by checking them against the
 * internal-call table.
 */
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/IMGUIBindings.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <vector>

namespace
{
// The engine API's own classes, always part of the build.
constexpr InternalCallRegistration kScriptingInterfaceBindings[] = {
    &RegisterObjectBindings,         &RegisterGameObjectBindings,
    &RegisterTransformBindings,      &RegisterBehaviourBindings,
    &RegisterTimeBindings,           &RegisterInputBindings,
    &RegisterApplicationBindings,    &RegisterDebugBindings,
    &RegisterQuaternionBindings,     &RegisterGLBindings,
    &RegisterScreenBindings,         &RegisterTouchScreenKeyboardBindings,
    &RegisterNotificationBindings,   &RegisterShaderBindings,
    &RegisterGameCenterBindings,     &RegisterCameraBindings,
    &RegisterAssetBundleBindings,    &RegisterTexture2DBindings,
    &RegisterMeshBindings,           &RegisterSpriteBindings,
    &RegisterRendererBindings,       &RegisterRenderTextureBindings,
    &RegisterGUILayerBindings,       &RegisterGraphicsBindings,
    &RegisterLayerMaskBindings,      &RegisterMathfBindings,
    &RegisterMatrix4x4Bindings,      &RegisterRandomBindings,
    &RegisterAnimationCurveBindings, &RegisterRectOffsetBindings,
    &RegisterRectTransformBindings,  &RegisterLightBindings,
    &RegisterPlayerPrefsBindings,    &RegisterSystemInfoBindings,
    &RegisterAsyncOperationBindings, &RegisterTextAssetBindings,
    &RegisterResourcesBindings,      &RegisterMaterialPropertyBlockBindings,
    &RegisterCullingGroupBindings,   &RegisterQualitySettingsBindings,
    &RegisterAudioBindings,          &RegisterSceneManagerBindings,
    &RegisterTextBindings,           &RegisterPhysicsBindings,
    &RegisterPhysics2DBindings,      &RegisterCanvasBindings,
    &RegisterIMGUIBindings,          &RegisterAdvertisementBindings,
    &RegisterAndroidJNIBindings,     &RegisterPlayableBindings,
    &RegisterAnimationBindings,      &RegisterWWWBindings,
    &RegisterOfferBindings,
};

std::vector<InternalCallRegistration>& Registrations()
{
    // A function-local static is built on first use, so a group can be added during static
    // initialisation of another source file, whatever the order in which files are initialised.
    static std::vector<InternalCallRegistration> s_Registrations;
    return s_Registrations;
}
} // namespace

void AddInternalCallRegistration(InternalCallRegistration registration)
{
    // Adding the same function twice leaves one entry, which keeps its calls from being counted
    // twice. Only the added list is searched, so a group that is already in the fixed table must
    // not be added here.
    for (InternalCallRegistration existing : Registrations())
        if (existing == registration)
            return;
    Registrations().push_back(registration);
}

void RegisterIncludedInternalCalls()
{
    // Counted afresh, so the check sees this run's registrations only.
    ForgetRegisteredBindings();
    for (InternalCallRegistration registration : kScriptingInterfaceBindings)
        registration();
    // The loop walks the live list, so a registration function must not add groups: growing the
    // vector would invalidate the iteration.
    for (InternalCallRegistration registration : Registrations())
        registration();
    // Comes after both loops, as a bound row whose group had not run yet would be reported as
    // registered 0 times.
    CheckInternalCallTableAtStartup();
}
