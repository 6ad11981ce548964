/*
 * Keeps one global pointer per module that can be registered, where a getter returns its slot as
 * it stands and a setter overwrites it unchecked. A second registration therefore replaces the
 * first, and storing null puts callers back on their path without the module. The getters at the
 * end have neither slot nor setter.
 */
#include "Runtime/Interfaces/ModuleInterfaces.h"

namespace
{
// Null is a constant initializer, so the slots are set before any constructor of a global runs; a
// getter called that early answers null.
IAnimation* s_Animation = nullptr;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = nullptr;
IAudio* s_Audio = nullptr;
IEnlighten* s_Enlighten = nullptr;
IIMGUI* s_IMGUI = nullptr;
IPhysics* s_Physics = nullptr;
IPhysics2D* s_Physics2D = nullptr;
IRaycast* s_Raycast = nullptr;
TextRendering::ITextRendering* s_TextRendering = nullptr;
} // namespace

IAnimation* GetIAnimation()
{
    return s_Animation;
}

void SetIAnimation(IAnimation* module)
{
    s_Animation = module;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return s_AnimationStateNetworkProvider;
}

void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module)
{
    s_AnimationStateNetworkProvider = module;
}

IAudio* GetIAudio()
{
    return s_Audio;
}

void SetIAudio(IAudio* module)
{
    s_Audio = module;
}

IEnlighten* GetIEnlighten()
{
    return s_Enlighten;
}

void SetIEnlighten(IEnlighten* module)
{
    s_Enlighten = module;
}

IIMGUI* GetIIMGUI()
{
    return s_IMGUI;
}

void SetIIMGUI(IIMGUI* module)
{
    s_IMGUI = module;
}

IPhysics* GetIPhysics()
{
    return s_Physics;
}

void SetIPhysics(IPhysics* module)
{
    s_Physics = module;
}

IPhysics2D* GetIPhysics2D()
{
    return s_Physics2D;
}

void SetIPhysics2D(IPhysics2D* module)
{
    s_Physics2D = module;
}

IRaycast* GetIRaycast()
{
    return s_Raycast;
}

void SetIRaycast(IRaycast* module)
{
    s_Raycast = module;
}

TextRendering::ITextRendering* GetITextRendering()
{
    return s_TextRendering;
}

void SetITextRendering(TextRendering::ITextRendering* module)
{
    s_TextRendering = module;
}

// From here on the answer is fixed: with no slot behind these getters, callers take their path
// without the module.
ITerrainManager* GetITerrainManager()
{
    return nullptr;
}

ICullingModule* GetICullingModule()
{
    return nullptr;
}

IVRDevice* GetIVRDevice()
{
    return nullptr;
}

IAudioPauseQuery* GetIAudioPauseQuery()
{
    return nullptr;
}

IFrameTimeHook* GetIFrameTimeHook()
{
    return nullptr;
}

IPostRenderHook* GetIPostRenderHook()
{
    return nullptr;
}
