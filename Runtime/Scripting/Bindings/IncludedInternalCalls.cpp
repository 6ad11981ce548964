#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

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
    &RegisterRectTransformBindings,  &RegisterMaterialPropertyBlockBindings,
    &RegisterCullingGroupBindings,   &RegisterQualitySettingsBindings,
};

std::vector<InternalCallRegistration>& Registrations()
{
    static std::vector<InternalCallRegistration> s_Registrations;
    return s_Registrations;
}
} // namespace

void AddInternalCallRegistration(InternalCallRegistration registration)
{
    for (InternalCallRegistration existing : Registrations())
        if (existing == registration)
            return;
    Registrations().push_back(registration);
}

void RegisterIncludedInternalCalls()
{
    for (InternalCallRegistration registration : kScriptingInterfaceBindings)
        registration();
    for (InternalCallRegistration registration : Registrations())
        registration();
}
