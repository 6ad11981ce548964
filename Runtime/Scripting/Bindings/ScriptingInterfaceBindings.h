#pragma once

// The internal calls of the engine API's core classes, one registration
// function per class group; RegisterIncludedInternalCalls runs them all.
void RegisterObjectBindings();
void RegisterGameObjectBindings();
void RegisterTransformBindings();
void RegisterBehaviourBindings();
void RegisterTimeBindings();
void RegisterInputBindings();
void RegisterApplicationBindings();
void RegisterDebugBindings();
void RegisterQuaternionBindings();
void RegisterGLBindings();
void RegisterScreenBindings();
void RegisterTouchScreenKeyboardBindings();
void RegisterNotificationBindings();
void RegisterGameCenterBindings();
// The game's offer client over the platform's offer service.
void RegisterOfferBindings();
void RegisterShaderBindings();
void RegisterTexture2DBindings();
void RegisterMeshBindings();
void RegisterRendererBindings();
void RegisterRenderTextureBindings();
void RegisterSpriteBindings();
void RegisterCameraBindings();
void RegisterGUILayerBindings();
void RegisterAssetBundleBindings();
void RegisterGraphicsBindings();
void RegisterLayerMaskBindings();
void RegisterMathfBindings();
void RegisterMatrix4x4Bindings();
void RegisterRandomBindings();
void RegisterAnimationCurveBindings();
void RegisterRectOffsetBindings();
void RegisterRectTransformBindings();
void RegisterLightBindings();
void RegisterCanvasBindings();
void RegisterAdvertisementBindings();
// The Java bridge, which answers zero: the player has no Java machine.
void RegisterAndroidJNIBindings();
void RegisterPhysicsBindings();
void RegisterPhysics2DBindings();
void RegisterPlayerPrefsBindings();
void RegisterSystemInfoBindings();
void RegisterAsyncOperationBindings();
void RegisterWWWBindings();
void RegisterTextAssetBindings();
void RegisterResourcesBindings();
void RegisterSceneManagerBindings();
void RegisterMaterialPropertyBlockBindings();
void RegisterCullingGroupBindings();
void RegisterQualitySettingsBindings();
void RegisterAudioBindings();
// Displays; run by RegisterCameraBindings.
void RegisterDisplayBindings();
void RegisterTextBindings();
void RegisterPlayableBindings();
void RegisterAnimationBindings();
