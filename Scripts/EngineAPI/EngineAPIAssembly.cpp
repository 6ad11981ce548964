#include "Scripts/EngineAPI/EngineAPI.h"

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationClip.h"
#include "Scripts/EngineAPI/Animation/AnimationEvent.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Animation/Motion.h"
#include "Scripts/EngineAPI/Animation/Playable.h"
#include "Scripts/EngineAPI/Animation/StateMachineBehaviour.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Audio/AudioSettings.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/CloudService.h"
#include "Scripts/EngineAPI/Core/AttributeHelperEngine.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/DebugLogHandler.h"
#include "Scripts/EngineAPI/Core/EpochTime.h"
#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/InertAttributes.h"
#include "Scripts/EngineAPI/Core/PointerReference.h"
#include "Scripts/EngineAPI/Core/ScriptLogger.h"
#include "Scripts/EngineAPI/Core/StackTraceUtility.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUIScrollLayoutGroup.h"
#include "Scripts/EngineAPI/GUI/GUISettings.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Scripts/EngineAPI/GUI/GUIStyleState.h"
#include "Scripts/EngineAPI/GUI/GUITargetAttribute.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/GUI/GUIWordWrapEntry.h"
#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineAPI/GUI/ObjectStack.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/GUI/SliderState.h"
#include "Scripts/EngineAPI/GUI/TextEditor.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/SendMouseEvents.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Loading/WWW.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collision.h"
#include "Scripts/EngineAPI/Physics/Collision2D.h"
#include "Scripts/EngineAPI/Physics/ContactPoint.h"
#include "Scripts/EngineAPI/Physics/ControllerColliderHit.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/EngineAPI/Physics/Physics2D.h"
#include "Scripts/EngineAPI/Physics/QueryTriggerInteraction.h"
#include "Scripts/EngineAPI/Physics/RaycastHit.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/EngineAPI/Platform/AdvertisementViews.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineAPI/Platform/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Platform/JavaBridgeClasses.h"
#include "Scripts/EngineAPI/Platform/LocalNotification.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/EngineAPI/Platform/RemoteNotification.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Platform/SocialPlatformRecords.h"
#include "Scripts/EngineAPI/Platform/SystemInfo.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/CullingGroup.h"
#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/GUILayer.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Scripts/EngineAPI/Rendering/Light.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/SortingLayer.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Scripting/Bindings/GraphicsBindings.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace
{
// Engine API classes that native code looks up but whose members belong to
// later parts of the API: declared so that every lookup finds them.
template <int kIndex, class Base = calvex::MObject> class Declared : public Base
{
public:
    using Super = Base;
    explicit Declared(calvex::NoInit tag) noexcept : Base(tag) {}
    static void Reflect(calvex::ClassBuilder<Declared>&) {}
};

// A declared class with static methods that the engine calls by name and that do nothing yet.
template <int kIndex, class Base = calvex::MObject> class DeclaredWithMethods : public Base
{
public:
    using Super = Base;
    explicit DeclaredWithMethods(calvex::NoInit tag) noexcept : Base(tag) {}
    static void Reflect(calvex::ClassBuilder<DeclaredWithMethods>& r)
    {
        for (const char* name : s_Methods)
            if (name != nullptr)
                r.Method(name, &DeclaredWithMethods::Nothing, Public | Static);
    }
    static void Nothing() {}
    static inline const char* s_Methods[24] = {};
};

template <class T> void Declare(calvex::AssemblyBuilder& a, const char* nameSpace, const char* name)
{
    a.Class<T>(nameSpace, name);
}

template <int kIndex, class Base = calvex::MObject>
void DeclareWithMethods(calvex::AssemblyBuilder& a, const char* nameSpace, const char* name,
                        std::initializer_list<const char*> methods)
{
    using T = DeclaredWithMethods<kIndex, Base>;
    size_t i = 0;
    for (const char* method : methods)
        T::s_Methods[i++] = method;
    a.Class<T>(nameSpace, name);
}

constexpr const char* kEngine = "OrvelEngine";
constexpr const char* kIOS = "OrvelEngine.iOS";
constexpr const char* kGameCenter = "OrvelEngine.SocialPlatforms.GameCenter";
constexpr const char* kRendering = "OrvelEngine.Rendering";

void DeclareRest(calvex::AssemblyBuilder& a)
{
    namespace E = OrvelEngine;
    RegisterEngineValueTypes(a);
    Declare<Declared<1>>(a, kEngine, "AssemblyIsEditorAssembly");
    a.Class<E::SharedBetweenAnimatorsAttribute>(kEngine, "SharedBetweenAnimatorsAttribute");
    a.Class<E::StateMachineBehaviour>(kEngine, "StateMachineBehaviour");
    Declare<Declared<16>>(a, "OrvelEngine.Experimental.Director", "Playable");
    a.Class<E::LocalNotification>(kIOS, "LocalNotification");
    a.Class<E::RemoteNotification>(kIOS, "RemoteNotification");
    a.Class<E::GcAchievementData>(kGameCenter, "GcAchievementData");
    a.Class<E::GcAchievementDescriptionData>(kGameCenter, "GcAchievementDescriptionData");
    a.Class<E::GcScoreData>(kGameCenter, "GcScoreData");
    a.Class<E::GcUserProfileData>(kGameCenter, "GcUserProfileData");
    a.Class<E::GcLeaderboard>(kGameCenter, "GcLeaderboard");
    E::RegisterJavaBridgeClasses(a);
    a.Struct<E::AnimatorStateInfo>(kEngine, "AnimatorStateInfo", &E::ReflectAnimatorStateInfo);
    a.Struct<E::AnimatorTransitionInfo>(kEngine, "AnimatorTransitionInfo", &E::ReflectAnimatorTransitionInfo);
    a.Struct<E::AnimatorClipInfo>(kEngine, "AnimatorClipInfo", &E::ReflectAnimatorClipInfo);
    a.Struct<E::HumanLimit>(kEngine, "HumanLimit", &E::ReflectHumanLimit);
    a.Struct<E::HumanBone>(kEngine, "HumanBone", &E::ReflectHumanBone);
    a.Struct<E::SkeletonBone>(kEngine, "SkeletonBone", &E::ReflectSkeletonBone);
    a.Class<E::Animator>(kEngine, "Animator");
    a.Enum<E::PlayMode>(kEngine, "PlayMode");
    a.Class<E::Animation>(kEngine, "Animation");
    Declare<Declared<27>>(a, kEngine, "BoneWeight");
    Declare<Declared<29>>(a, kEngine, "CacheIndex");
    Declare<Declared<32>>(a, kEngine, "GradientAlphaKey");
    Declare<Declared<33>>(a, kEngine, "GradientColorKey");
    Declare<Declared<34>>(a, kEngine, "HideInInspector");
    Declare<Declared<35>>(a, kEngine, "ImageEffectOpaque");
    Declare<Declared<36>>(a, kEngine, "ImageEffectTransformsToLDR");
    Declare<Declared<38>>(a, kEngine, "LOD");
    Declare<Declared<40>>(a, kEngine, "ProceduralPropertyDescription");
    Declare<Declared<45>>(a, kEngine, "Resolution");
    Declare<Declared<47>>(a, kEngine, "SerializePrivateVariables");
    a.Class<E::WWW>(kEngine, "WWW");
    a.Enum<E::CloudServiceType>("OrvelEngine.Cloud.Service", "CloudServiceType");
    a.Enum<E::CloudEventFlags>("OrvelEngine.Cloud.Service", "CloudEventFlags");
    a.Class<E::CloudServiceConfig>("OrvelEngine.Cloud.Service", "CloudServiceConfig");
    a.Class<E::CloudService>("OrvelEngine.Cloud.Service", "CloudService");
    a.Class<E::OrvelAnalyticsManager>("OrvelEngine.Analytics", "OrvelAnalyticsManager");
    a.Class<E::OrvelAnalyticsSettings>("OrvelEngine.Connect", "OrvelAnalyticsSettings");
    Declare<Declared<52, E::AsyncOperation>>(a, kIOS, "OnDemandResourcesRequest");
    Declare<Declared<53>>(a, kRendering, "CommandBuffer");
    Declare<Declared<54>>(a, kRendering, "GraphicsDeviceType");
    Declare<Declared<55>>(a, kRendering, "ReflectionProbeBlendInfo");
    Declare<Declared<56>>(a, kRendering, "SphericalHarmonicsL2");
    a.Class<E::AudioSettings>(kEngine, "AudioSettings");
    a.Class<E::ADBannerView>(kIOS, "ADBannerView");
    a.Class<E::ADInterstitialAd>(kIOS, "ADInterstitialAd");
    a.Class<E::GameCenterPlatform>(kGameCenter, "GameCenterPlatform");
}
} // namespace

void RegisterEngineAPIAssembly(calvex::AssemblyBuilder& a)
{
    namespace E = OrvelEngine;
    a.Enum<E::HideFlags>(kEngine, "HideFlags");
    a.Class<E::Object>(kEngine, "Object");
    a.Class<E::GameObject>(kEngine, "GameObject");
    a.Class<E::Component>(kEngine, "Component");
    const calvex::ClassInfo* transform = a.Class<E::Transform>(kEngine, "Transform");
    a.Class<E::Transform::ChildEnumerator>("", "ChildEnumerator", calvex::TA::NestedPublic, transform);
    a.Class<E::RectTransform>(kEngine, "RectTransform");
    a.Class<E::Behaviour>(kEngine, "Behaviour");
    a.Class<E::MonoBehaviour>(kEngine, "MonoBehaviour");
    a.Class<E::ScriptableObject>(kEngine, "ScriptableObject");
    a.Class<E::Coroutine>(kEngine, "Coroutine");
    a.Class<E::WaitInstruction>(kEngine, "WaitInstruction");
    a.Class<E::WaitForSeconds>(kEngine, "WaitForSeconds");
    a.Class<E::WaitForFixedUpdate>(kEngine, "WaitForFixedUpdate");
    a.Class<E::WaitForEndOfFrame>(kEngine, "WaitForEndOfFrame");
    a.Class<E::FrameWaitInstruction>(kEngine, "FrameWaitInstruction");
    a.Class<E::AsyncOperation>(kEngine, "AsyncOperation");
    a.Class<E::AssetBundleCreateRequest>(kEngine, "AssetBundleCreateRequest");
    a.Class<E::OrvelException>(kEngine, "OrvelException");
    a.Class<E::SetupCoroutine>(kEngine, "SetupCoroutine");
    a.Class<E::StackTraceUtility>(kEngine, "StackTraceUtility");
    a.Class<E::UnhandledExceptionHandler>(kEngine, "UnhandledExceptionHandler");
    a.Class<E::AttributeHelperEngine>(kEngine, "AttributeHelperEngine");
    E::RegisterAttributeClasses(a);
    E::RegisterInertAttributeClasses(a);
    a.Class<E::PointerReference>(kEngine, "PointerReference");
    a.Class<E::EpochTime>(kEngine, "EpochTime");
    a.Class<E::ObjectStack>(kEngine, "ObjectStack");
    a.Class<E::Application>(kEngine, "Application");
    a.Enum<E::LogType>(kEngine, "LogType");
    a.Interface<E::IScriptLogHandler>(kEngine, "IScriptLogHandler");
    a.Interface<E::IScriptLogger>(kEngine, "IScriptLogger");
    a.Class<E::ScriptLogger>(kEngine, "ScriptLogger");
    a.Class<E::Debug>(kEngine, "Debug");
    a.Class<E::DebugLogHandler>(kEngine, "DebugLogHandler");
    a.Struct<E::Touch>(kEngine, "Touch", &E::ReflectTouch);
    a.Class<E::Input>(kEngine, "Input");
    a.Class<E::Time>(kEngine, "Time");
    a.Class<E::Mathf>(kEngine, "Mathf");
    a.Class<E::Random>(kEngine, "Random");
    a.Class<E::GL>(kEngine, "GL");
    a.Class<E::Shader>(kEngine, "Shader");
    a.Class<E::Material>(kEngine, "Material");
    a.Class<E::Texture>(kEngine, "Texture");
    a.Class<E::Texture2D>(kEngine, "Texture2D");
    a.Class<E::RenderTexture>(kEngine, "RenderTexture");
    a.Class<E::Mesh>(kEngine, "Mesh");
    a.Struct<E::CombineInstance>(kEngine, "CombineInstance", &E::ReflectCombineInstance);
    a.Struct<E::Internal_DrawMeshMatrixArguments>(kEngine, "Internal_DrawMeshMatrixArguments",
                                                  &E::ReflectInternalDrawMeshMatrixArguments);
    a.Class<E::MaterialPropertyBlock>(kEngine, "MaterialPropertyBlock");
    a.Class<E::SortingLayer>(kEngine, "SortingLayer");
    a.Struct<E::CullingGroupEvent>(kEngine, "CullingGroupEvent", &E::ReflectCullingGroupEvent);
    a.Class<E::CullingGroup>(kEngine, "CullingGroup");
    a.Class<E::QualitySettings>(kEngine, "QualitySettings");
    a.Class<E::Sprite>(kEngine, "Sprite");
    a.Class<E::Sprites::DataUtility>("OrvelEngine.Sprites", "DataUtility");
    a.Class<E::AssetBundle>(kEngine, "AssetBundle");
    a.Class<E::Screen>(kEngine, "Screen");
    a.Class<E::Camera>(kEngine, "Camera");
    a.Class<E::Display>(kEngine, "Display");
    a.Class<E::GUIElement>(kEngine, "GUIElement");
    a.Class<E::GUITexture>(kEngine, "GUITexture");
    a.Class<E::GUILayer>(kEngine, "GUILayer");
    a.Class<E::SendMouseEvents>(kEngine, "SendMouseEvents");
    a.Class<E::Light>(kEngine, "Light");
    E::DeclareNetworkClasses(a);
    a.Class<E::AudioClip>(kEngine, "AudioClip");
    a.Class<E::AudioListener>(kEngine, "AudioListener");
    a.Class<E::Rigidbody>(kEngine, "Rigidbody");
    a.Class<E::Collider>(kEngine, "Collider");
    a.Class<E::BoxCollider>(kEngine, "BoxCollider");
    a.Enum<E::QueryTriggerInteraction>(kEngine, "QueryTriggerInteraction");
    a.Struct<E::RaycastHit>(kEngine, "RaycastHit", &E::ReflectRaycastHit);
    a.Struct<E::ContactPoint>(kEngine, "ContactPoint", &E::ReflectContactPoint);
    const calvex::ClassInfo* collision = a.Class<E::Collision>(kEngine, "Collision");
    a.Class<E::Collision::ContactEnumerator>("", "ContactEnumerator", calvex::TA::NestedPublic, collision);
    a.Class<E::ControllerColliderHit>(kEngine, "ControllerColliderHit");
    a.Class<E::Physics>(kEngine, "Physics");
    a.Class<E::Renderer>(kEngine, "Renderer");
    a.Class<E::MeshRenderer>(kEngine, "MeshRenderer");
    a.Class<E::SpriteRenderer>(kEngine, "SpriteRenderer");
    a.Class<E::MeshFilter>(kEngine, "MeshFilter");
    a.Class<E::Graphics>(kEngine, "Graphics");
    a.Enum<E::TouchScreenKeyboardType>(kEngine, "TouchScreenKeyboardType");
    a.Class<E::TouchScreenKeyboard>(kEngine, "TouchScreenKeyboard");
    a.Class<E::PreferenceWriteException>(kEngine, "PreferenceWriteException");
    a.Class<E::PlayerPrefs>(kEngine, "PlayerPrefs");
    a.Class<E::SystemInfo>(kEngine, "SystemInfo");
    a.Class<E::TextAsset>(kEngine, "TextAsset");
    a.Class<E::Motion>(kEngine, "Motion");
    a.Class<E::AnimationClip>(kEngine, "AnimationClip");
    a.Class<E::AnimationState>(kEngine, "AnimationState");
    a.Class<E::AnimationStateEnumerator>(kEngine, "AnimationStateEnumerator");
    a.Class<E::AnimationEvent>(kEngine, "AnimationEvent");
    a.Class<E::RuntimeAnimatorController>(kEngine, "RuntimeAnimatorController");
    a.Class<E::Resources>(kEngine, "Resources");
    a.Class<E::AssetBundleRequest>(kEngine, "AssetBundleRequest");
    a.Class<E::ResourceRequest>(kEngine, "ResourceRequest");
    constexpr const char* kSceneManagement = "OrvelEngine.SceneManagement";
    a.Enum<E::SceneManagement::LoadSceneMode>(kSceneManagement, "LoadSceneMode");
    a.Struct<E::SceneManagement::Scene>(kSceneManagement, "Scene", &E::SceneManagement::ReflectScene);
    a.Class<E::SceneManagement::SceneManager>(kSceneManagement, "SceneManager");
    a.Enum<E::FontStyle>(kEngine, "FontStyle");
    a.Enum<E::TextAnchor>(kEngine, "TextAnchor");
    a.Struct<E::CharacterInfo>(kEngine, "CharacterInfo", &E::ReflectCharacterInfo);
    a.Class<E::Font>(kEngine, "Font");
    a.Struct<E::UIVertex>(kEngine, "UIVertex", &E::ReflectUIVertex);
    a.Struct<E::UICharInfo>(kEngine, "UICharInfo", &E::ReflectUICharInfo);
    a.Struct<E::UILineInfo>(kEngine, "UILineInfo", &E::ReflectUILineInfo);
    a.Struct<E::TextGeneratorSettings>(kEngine, "TextGeneratorSettings", &E::ReflectTextGeneratorSettings);
    a.Class<E::TextGenerator>(kEngine, "TextGenerator");
    a.Class<E::Rigidbody2D>(kEngine, "Rigidbody2D");
    a.Class<E::Collider2D>(kEngine, "Collider2D");
    a.Class<E::BoxCollider2D>(kEngine, "BoxCollider2D");
    a.Struct<E::RaycastHit2D>(kEngine, "RaycastHit2D", &E::ReflectRaycastHit2D);
    a.Struct<E::ContactPoint2D>(kEngine, "ContactPoint2D", &E::ReflectContactPoint2D);
    a.Class<E::Collision2D>(kEngine, "Collision2D");
    a.Class<E::Physics2D>(kEngine, "Physics2D");
    a.Class<E::AudioSource>(kEngine, "AudioSource");
    a.Interface<E::ICanvasRaycastFilter>(kEngine, "ICanvasRaycastFilter");
    a.Class<E::Canvas>(kEngine, "Canvas");
    a.Class<E::CanvasGroup>(kEngine, "CanvasGroup");
    a.Class<E::CanvasRenderer>(kEngine, "CanvasRenderer");
    a.Class<E::RectTransformUtility>(kEngine, "RectTransformUtility");
    a.Class<E::Event>(kEngine, "Event");
    a.Class<E::GUIStyleState>(kEngine, "GUIStyleState", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<E::GUISettings>(kEngine, "GUISettings", calvex::TA::Public | calvex::TA::Serializable);
    a.Enum<E::ImagePosition>(kEngine, "ImagePosition");
    a.Enum<E::TextClipping>(kEngine, "TextClipping");
    a.Class<E::GUIUtility>(kEngine, "GUIUtility");
    a.Class<E::ExitGUIException>(kEngine, "ExitGUIException");
    a.Class<E::GUIContent>(kEngine, "GUIContent", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<E::GUI>(kEngine, "GUI");
    a.Class<E::GUISkin>(kEngine, "GUISkin");
    a.Class<E::GUITargetAttribute>(kEngine, "GUITargetAttribute");
    a.Class<E::SliderState>(kEngine, "SliderState");
    a.Class<E::GUILayoutOption>(kEngine, "GUILayoutOption", calvex::TA::Public | calvex::TA::Sealed);
    a.Class<E::GUILayoutEntry>(kEngine, "GUILayoutEntry", 0);
    a.Class<E::GUIWordWrapEntry>(kEngine, "GUIWordWrapEntry", 0);
    a.Class<E::GUILayoutGroup>(kEngine, "GUILayoutGroup", 0);
    a.Class<E::GUIScrollLayoutGroup>(kEngine, "GUIScrollLayoutGroup", 0);
    a.Class<E::GUILayoutCache>(kEngine, "GUILayoutCache", 0);
    a.Class<E::GUILayoutUtility>(kEngine, "GUILayoutUtility");
    a.Class<E::GUILayout>(kEngine, "GUILayout");
    a.Class<E::TextEditor>(kEngine, "TextEditor");
    DeclareRest(a);
    E::RegisterScriptEventClasses(a);
    E::RegisterSocialPlatformClasses(a);
    E::Experimental::Director::RegisterDirectorClasses(a);
}

calvex::AssemblyEntry GetEngineAPIAssemblyEntry()
{
    return calvex::AssemblyEntry{"OrvelEngine.dll", &RegisterEngineAPIAssembly};
}
