// The managed engine classes and methods native code uses, as
// (field, logged when missing, namespace, class[, method]). Included by
// EngineScriptingClasses.h and .cpp with the two macros defined.
#define ORVEL_ENGINE "OrvelEngine"
// The four names live only as long as one inclusion. This list has no include guard on purpose:
// the header expands it into members and Fill expands it again into assignments, so with a guard
// the second pass would be empty and the fields would stay null. The undefs at the end let the
// next inclusion define the names afresh. Each name is a complete namespace string and none builds
// on ORVEL_ENGINE, so a change of the root namespace has to be made in all four, and in the
// Director and Serialization entries, which spell theirs out.
#define ORVEL_IOS "OrvelEngine.iOS"
// The method entries under this namespace all name the class GameCenterPlatform, although their
// fields start with gameCenter_ and the class's own field is gameCenterPlatform. The field is just
// a C++ member name and takes no part in the lookup; only the strings do. A field can therefore be
// renamed together with its users without touching the managed side, while a changed string still
// compiles and shows up only at run time, as an entry that is not found. No platform condition
// surrounds these entries or the iOS ones, so they are looked up in whatever build includes the
// list.
#define ORVEL_GAMECENTER "OrvelEngine.SocialPlatforms.GameCenter"
// Used by class entries alone, and each of them passes false: when CommandBuffer is absent, for
// example, commandBuffer is left null with no message, so code reading these fields has to test
// them first.
#define ORVEL_RENDERING "OrvelEngine.Rendering"

// One entry both declares and fills a field. This one becomes "ScriptingClassPtr animationCurve =
// nullptr;" in the struct, and in Fill an assignment from FindScriptingClassOrLog with
// "OrvelEngine.dll", "OrvelEngine" and "AnimationCurve"; false as second argument picks
// FindScriptingClass instead. The macros bring their own semicolons. Class and method fields share
// one struct, so no field name may occur twice. Entries don't depend on each other or on their
// order: a method is found through its class name, not through a class field, so
// AttributeHelperEngine needs no class entry, and Camera is optional as a class while its Fire
// methods are logged.
ENGINE_CLASS(animationCurve, true, ORVEL_ENGINE, "AnimationCurve")
ENGINE_CLASS(assemblyIsEditorAssembly, true, ORVEL_ENGINE, "AssemblyIsEditorAssembly")
ENGINE_CLASS(assetBundleCreateRequest, true, ORVEL_ENGINE, "AssetBundleCreateRequest")
ENGINE_CLASS(assetBundleRequest, true, ORVEL_ENGINE, "AssetBundleRequest")
ENGINE_CLASS(asyncOperation, true, ORVEL_ENGINE, "AsyncOperation")
ENGINE_CLASS(bitStream, true, ORVEL_ENGINE, "BitStream")
ENGINE_CLASS(component, true, ORVEL_ENGINE, "Component")
ENGINE_CLASS(coroutine, true, ORVEL_ENGINE, "Coroutine")
ENGINE_CLASS(gradient, true, ORVEL_ENGINE, "Gradient")
ENGINE_CLASS(hostData, true, ORVEL_ENGINE, "HostData")
ENGINE_CLASS(iSerializationCallbackReceiver, true, ORVEL_ENGINE, "ISerializationCallbackReceiver")
ENGINE_CLASS(keyframe, true, ORVEL_ENGINE, "Keyframe")
ENGINE_CLASS(monoBehaviour, true, ORVEL_ENGINE, "MonoBehaviour")
ENGINE_CLASS(networkMessageInfo, true, ORVEL_ENGINE, "NetworkMessageInfo")
ENGINE_CLASS(networkPlayer, true, ORVEL_ENGINE, "NetworkPlayer")
ENGINE_CLASS(networkViewID, true, ORVEL_ENGINE, "NetworkViewID")
ENGINE_CLASS(object, true, ORVEL_ENGINE, "Object")
ENGINE_CLASS(resourceRequest, true, ORVEL_ENGINE, "ResourceRequest")
ENGINE_CLASS(rpc, true, ORVEL_ENGINE, "RPC")
ENGINE_CLASS(scriptableObject, true, ORVEL_ENGINE, "ScriptableObject")
ENGINE_CLASS(setupCoroutine, true, ORVEL_ENGINE, "SetupCoroutine")
ENGINE_CLASS(sharedBetweenAnimatorsAttribute, true, ORVEL_ENGINE, "SharedBetweenAnimatorsAttribute")
ENGINE_CLASS(stateMachineBehaviour, true, ORVEL_ENGINE, "StateMachineBehaviour")
ENGINE_CLASS(orvelException, true, ORVEL_ENGINE, "OrvelException")
ENGINE_CLASS(waitForEndOfFrame, true, ORVEL_ENGINE, "WaitForEndOfFrame")
ENGINE_CLASS(waitForFixedUpdate, true, ORVEL_ENGINE, "WaitForFixedUpdate")
ENGINE_CLASS(waitForSeconds, true, ORVEL_ENGINE, "WaitForSeconds")
ENGINE_CLASS(playable, true, "OrvelEngine.Experimental.Director", "Playable")
ENGINE_CLASS(adBannerView, true, ORVEL_IOS, "ADBannerView")
ENGINE_CLASS(adInterstitialAd, true, ORVEL_IOS, "ADInterstitialAd")
ENGINE_CLASS(localNotification, true, ORVEL_IOS, "LocalNotification")
ENGINE_CLASS(remoteNotification, true, ORVEL_IOS, "RemoteNotification")
ENGINE_CLASS(formerlySerializedAsAttribute, true, "OrvelEngine.Serialization",
             "FormerlySerializedAsAttribute")
ENGINE_CLASS(gameCenterPlatform, true, ORVEL_GAMECENTER, "GameCenterPlatform")
ENGINE_CLASS(gcAchievementData, true, ORVEL_GAMECENTER, "GcAchievementData")
ENGINE_CLASS(gcAchievementDescriptionData, true, ORVEL_GAMECENTER, "GcAchievementDescriptionData")
ENGINE_CLASS(gcScoreData, true, ORVEL_GAMECENTER, "GcScoreData")
ENGINE_CLASS(gcUserProfileData, true, ORVEL_GAMECENTER, "GcUserProfileData")
ENGINE_CLASS(collision2D, true, ORVEL_ENGINE, "Collision2D")
ENGINE_CLASS(contactPoint2D, false, ORVEL_ENGINE, "ContactPoint2D")
ENGINE_CLASS(raycastHit2D, false, ORVEL_ENGINE, "RaycastHit2D")
ENGINE_CLASS(androidJNIHelperInternal, false, ORVEL_ENGINE, "_AndroidJNIHelper")
ENGINE_CLASS(androidJNIHelper, false, ORVEL_ENGINE, "AndroidJNIHelper")
ENGINE_CLASS(animator, false, ORVEL_ENGINE, "Animator")
ENGINE_CLASS(boneWeight, false, ORVEL_ENGINE, "BoneWeight")
ENGINE_CLASS(bounds, false, ORVEL_ENGINE, "Bounds")
ENGINE_CLASS(cacheIndex, false, ORVEL_ENGINE, "CacheIndex")
ENGINE_CLASS(camera, false, ORVEL_ENGINE, "Camera")
ENGINE_CLASS(color, false, ORVEL_ENGINE, "Color")
ENGINE_CLASS(color32, false, ORVEL_ENGINE, "Color32")
ENGINE_CLASS(display, false, ORVEL_ENGINE, "Display")
ENGINE_CLASS(gradientAlphaKey, false, ORVEL_ENGINE, "GradientAlphaKey")
ENGINE_CLASS(gradientColorKey, false, ORVEL_ENGINE, "GradientColorKey")
ENGINE_CLASS(hideInInspector, false, ORVEL_ENGINE, "HideInInspector")
ENGINE_CLASS(imageEffectOpaque, false, ORVEL_ENGINE, "ImageEffectOpaque")
ENGINE_CLASS(imageEffectTransformsToLDR, false, ORVEL_ENGINE, "ImageEffectTransformsToLDR")
ENGINE_CLASS(layerMask, false, ORVEL_ENGINE, "LayerMask")
ENGINE_CLASS(lod, false, ORVEL_ENGINE, "LOD")
ENGINE_CLASS(matrix4x4, false, ORVEL_ENGINE, "Matrix4x4")
ENGINE_CLASS(proceduralPropertyDescription, false, ORVEL_ENGINE, "ProceduralPropertyDescription")
ENGINE_CLASS(quaternion, false, ORVEL_ENGINE, "Quaternion")
ENGINE_CLASS(rect, false, ORVEL_ENGINE, "Rect")
ENGINE_CLASS(rectOffset, false, ORVEL_ENGINE, "RectOffset")
ENGINE_CLASS(renderTexture, false, ORVEL_ENGINE, "RenderTexture")
ENGINE_CLASS(resolution, false, ORVEL_ENGINE, "Resolution")
ENGINE_CLASS(serializeField, false, ORVEL_ENGINE, "SerializeField")
ENGINE_CLASS(serializePrivateVariables, false, ORVEL_ENGINE, "SerializePrivateVariables")
ENGINE_CLASS(vector2, false, ORVEL_ENGINE, "Vector2")
ENGINE_CLASS(vector3, false, ORVEL_ENGINE, "Vector3")
ENGINE_CLASS(vector4, false, ORVEL_ENGINE, "Vector4")
ENGINE_CLASS(www, false, ORVEL_ENGINE, "WWW")
ENGINE_CLASS(onDemandResourcesRequest, false, ORVEL_IOS, "OnDemandResourcesRequest")
ENGINE_CLASS(commandBuffer, false, ORVEL_RENDERING, "CommandBuffer")
ENGINE_CLASS(graphicsDeviceType, false, ORVEL_RENDERING, "GraphicsDeviceType")
ENGINE_CLASS(reflectionProbeBlendInfo, false, ORVEL_RENDERING, "ReflectionProbeBlendInfo")
ENGINE_CLASS(sphericalHarmonicsL2, false, ORVEL_RENDERING, "SphericalHarmonicsL2")

ENGINE_METHOD(application_CallLogCallback, true, ORVEL_ENGINE, "Application", "CallLogCallback")
ENGINE_METHOD(attributeHelperEngine_CheckIsEditorScript, true, ORVEL_ENGINE, "AttributeHelperEngine",
              "CheckIsEditorScript")
ENGINE_METHOD(attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, true, ORVEL_ENGINE,
              "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion")
ENGINE_METHOD(attributeHelperEngine_GetRequiredComponents, true, ORVEL_ENGINE, "AttributeHelperEngine",
              "GetRequiredComponents")
ENGINE_METHOD(audioClip_InvokePCMReaderCallback_Internal, true, ORVEL_ENGINE, "AudioClip",
              "InvokePCMReaderCallback_Internal")
ENGINE_METHOD(audioClip_InvokePCMSetPositionCallback_Internal, true, ORVEL_ENGINE, "AudioClip",
              "InvokePCMSetPositionCallback_Internal")
ENGINE_METHOD(audioSettings_InvokeOnAudioConfigurationChanged, true, ORVEL_ENGINE, "AudioSettings",
              "InvokeOnAudioConfigurationChanged")
ENGINE_METHOD(camera_FireOnPostRender, true, ORVEL_ENGINE, "Camera", "FireOnPostRender")
ENGINE_METHOD(camera_FireOnPreCull, true, ORVEL_ENGINE, "Camera", "FireOnPreCull")
ENGINE_METHOD(camera_FireOnPreRender, true, ORVEL_ENGINE, "Camera", "FireOnPreRender")
ENGINE_METHOD(cullingGroup_SendEvents, true, ORVEL_ENGINE, "CullingGroup", "SendEvents")
ENGINE_METHOD(display_FireDisplaysUpdated, true, ORVEL_ENGINE, "Display", "FireDisplaysUpdated")
ENGINE_METHOD(display_RecreateDisplayList, true, ORVEL_ENGINE, "Display", "RecreateDisplayList")
ENGINE_METHOD(rectTransform_SendReapplyDrivenProperties, true, ORVEL_ENGINE, "RectTransform",
              "SendReapplyDrivenProperties")
ENGINE_METHOD(sendMouseEvents_DoSendMouseEvents, true, ORVEL_ENGINE, "SendMouseEvents", "DoSendMouseEvents")
ENGINE_METHOD(sendMouseEvents_SetMouseMoved, true, ORVEL_ENGINE, "SendMouseEvents", "SetMouseMoved")
ENGINE_METHOD(setupCoroutine_InvokeMember, true, ORVEL_ENGINE, "SetupCoroutine", "InvokeMember")
ENGINE_METHOD(stackTraceUtility_ExtractStackTrace, true, ORVEL_ENGINE, "StackTraceUtility",
              "ExtractStackTrace")
ENGINE_METHOD(stackTraceUtility_PostprocessStacktrace, true, ORVEL_ENGINE, "StackTraceUtility",
              "PostprocessStacktrace")
ENGINE_METHOD(stackTraceUtility_ExtractStringFromExceptionInternal, true, ORVEL_ENGINE, "StackTraceUtility",
              "ExtractStringFromExceptionInternal")
ENGINE_METHOD(stackTraceUtility_SetProjectFolder, true, ORVEL_ENGINE, "StackTraceUtility", "SetProjectFolder")
ENGINE_METHOD(unhandledExceptionHandler_RegisterUECatcher, true, ORVEL_ENGINE, "UnhandledExceptionHandler",
              "RegisterUECatcher")
ENGINE_METHOD(adBannerView_FireBannerFailedToLoad, true, ORVEL_IOS, "ADBannerView", "FireBannerFailedToLoad")
ENGINE_METHOD(adBannerView_FireBannerWasClicked, true, ORVEL_IOS, "ADBannerView", "FireBannerWasClicked")
ENGINE_METHOD(adBannerView_FireBannerWasLoaded, true, ORVEL_IOS, "ADBannerView", "FireBannerWasLoaded")
ENGINE_METHOD(adInterstitialAd_FireInterstitialWasLoaded, true, ORVEL_IOS, "ADInterstitialAd",
              "FireInterstitialWasLoaded")
ENGINE_METHOD(adInterstitialAd_FireInterstitialWasViewed, true, ORVEL_IOS, "ADInterstitialAd",
              "FireInterstitialWasViewed")
ENGINE_METHOD(gameCenter_AchievementCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "AchievementCallbackWrapper")
ENGINE_METHOD(gameCenter_AuthenticateCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "AuthenticateCallbackWrapper")
ENGINE_METHOD(gameCenter_ClearAchievementDescriptions, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "ClearAchievementDescriptions")
ENGINE_METHOD(gameCenter_ClearFriends, true, ORVEL_GAMECENTER, "GameCenterPlatform", "ClearFriends")
ENGINE_METHOD(gameCenter_ClearUsers, true, ORVEL_GAMECENTER, "GameCenterPlatform", "ClearUsers")
ENGINE_METHOD(gameCenter_LeaderboardCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "LeaderboardCallbackWrapper")
ENGINE_METHOD(gameCenter_PopulateLocalUser, true, ORVEL_GAMECENTER, "GameCenterPlatform", "PopulateLocalUser")
ENGINE_METHOD(gameCenter_ProgressCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "ProgressCallbackWrapper")
ENGINE_METHOD(gameCenter_SafeSetUserImage, true, ORVEL_GAMECENTER, "GameCenterPlatform", "SafeSetUserImage")
ENGINE_METHOD(gameCenter_ScoreCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "ScoreCallbackWrapper")
ENGINE_METHOD(gameCenter_ScoreLoaderCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "ScoreLoaderCallbackWrapper")
ENGINE_METHOD(gameCenter_SetAchievementDescription, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "SetAchievementDescription")
ENGINE_METHOD(gameCenter_SetAchievementDescriptionImage, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "SetAchievementDescriptionImage")
ENGINE_METHOD(gameCenter_SetFriendImage, true, ORVEL_GAMECENTER, "GameCenterPlatform", "SetFriendImage")
ENGINE_METHOD(gameCenter_SetFriends, true, ORVEL_GAMECENTER, "GameCenterPlatform", "SetFriends")
ENGINE_METHOD(gameCenter_SetUser, true, ORVEL_GAMECENTER, "GameCenterPlatform", "SetUser")
ENGINE_METHOD(gameCenter_SetUserImage, true, ORVEL_GAMECENTER, "GameCenterPlatform", "SetUserImage")
ENGINE_METHOD(gameCenter_TriggerAchievementDescriptionCallback, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "TriggerAchievementDescriptionCallback")
ENGINE_METHOD(gameCenter_TriggerFriendsCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "TriggerFriendsCallbackWrapper")
ENGINE_METHOD(gameCenter_TriggerResetAchievementCallback, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "TriggerResetAchievementCallback")
ENGINE_METHOD(gameCenter_TriggerUsersCallbackWrapper, true, ORVEL_GAMECENTER, "GameCenterPlatform",
              "TriggerUsersCallbackWrapper")
ENGINE_METHOD(iSerializationCallbackReceiver_OnAfterDeserialize, false, ORVEL_ENGINE,
              "ISerializationCallbackReceiver", "OnAfterDeserialize")
ENGINE_METHOD(iSerializationCallbackReceiver_OnBeforeSerialize, false, ORVEL_ENGINE,
              "ISerializationCallbackReceiver", "OnBeforeSerialize")

#undef ORVEL_ENGINE
#undef ORVEL_IOS
#undef ORVEL_GAMECENTER
#undef ORVEL_RENDERING
