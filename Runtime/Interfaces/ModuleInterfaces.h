#pragma once

// The process-wide registry of optional engine modules. Each module publishes its
// implementation with the setter when it starts and stores null when it shuts down;
// every user asks the getter and skips its work while the answer is null. The registry
// owns nothing. Set on the main thread at start-up and shutdown; getters take no lock.

class IAnimation;
class IAnimationStateNetworkProvider;
class IAudio;
class IEnlighten;
class IIMGUI;
class IPhysics;
class IPhysics2D;
class IRaycast;
namespace TextRendering
{
class ITextRendering;
}

// Modules no part of this engine provides: their getters always answer null.
class ITerrainManager;
class ICullingModule;
class IVRDevice;
class IAudioPauseQuery;
class IFrameTimeHook;
class IPostRenderHook;

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);

ITerrainManager* GetITerrainManager();
ICullingModule* GetICullingModule();
IVRDevice* GetIVRDevice();
IAudioPauseQuery* GetIAudioPauseQuery();
IFrameTimeHook* GetIFrameTimeHook();
IPostRenderHook* GetIPostRenderHook();
