#include "Scripts/EngineAPI/EngineAPI.h"

#include "Scripts/EngineAPI/Application.h"
#include "Scripts/EngineAPI/AssetBundle.h"
#include "Scripts/EngineAPI/AttributeHelperEngine.h"
#include "Scripts/EngineAPI/Attributes.h"
#include "Scripts/EngineAPI/Camera.h"
#include "Scripts/EngineAPI/CullingGroup.h"
#include "Scripts/EngineAPI/Debug.h"
#include "Scripts/EngineAPI/DebugLogHandler.h"
#include "Scripts/EngineAPI/GL.h"
#include "Scripts/EngineAPI/GUILayer.h"
#include "Scripts/EngineAPI/GameCenterPlatform.h"
#include "Scripts/EngineAPI/Graphics.h"
#include "Scripts/EngineAPI/Input.h"
#include "Scripts/EngineAPI/Light.h"
#include "Scripts/EngineAPI/LocalNotification.h"
#include "Scripts/EngineAPI/Material.h"
#include "Scripts/EngineAPI/Mathf.h"
#include "Scripts/EngineAPI/Mesh.h"
#include "Scripts/EngineAPI/PlayerPrefs.h"
#include "Scripts/EngineAPI/QualitySettings.h"
#include "Scripts/EngineAPI/Random.h"
#include "Scripts/EngineAPI/RectTransform.h"
#include "Scripts/EngineAPI/RemoteNotification.h"
#include "Scripts/EngineAPI/RenderTexture.h"
#include "Scripts/EngineAPI/Renderer.h"
#include "Scripts/EngineAPI/Resources.h"
#include "Scripts/EngineAPI/Screen.h"
#include "Scripts/EngineAPI/ScriptLogger.h"
#include "Scripts/EngineAPI/Shader.h"
#include "Scripts/EngineAPI/SortingLayer.h"
#include "Scripts/EngineAPI/Sprite.h"
#include "Scripts/EngineAPI/StackTraceUtility.h"
#include "Scripts/EngineAPI/SystemInfo.h"
#include "Scripts/EngineAPI/TextAsset.h"
#include "Scripts/EngineAPI/Texture.h"
#include "Scripts/EngineAPI/Texture2D.h"
#include "Scripts/EngineAPI/Time.h"
#include "Scripts/EngineAPI/TouchScreenKeyboard.h"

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
    Declare<Declared<4>>(a, kEngine, "BitStream");
    Declare<Declared<6>>(a, kEngine, "HostData");
    Declare<Declared<9>>(a, kEngine, "NetworkMessageInfo");
    Declare<Declared<10>>(a, kEngine, "NetworkPlayer");
    Declare<Declared<11>>(a, kEngine, "NetworkViewID");
    Declare<Declared<13>>(a, kEngine, "RPC");
    Declare<Declared<14>>(a, kEngine, "SharedBetweenAnimatorsAttribute");
    Declare<Declared<15, E::ScriptableObject>>(a, kEngine, "StateMachineBehaviour");
    Declare<Declared<16>>(a, "OrvelEngine.Experimental.Director", "Playable");
    a.Class<E::LocalNotification>(kIOS, "LocalNotification");
    a.Class<E::RemoteNotification>(kIOS, "RemoteNotification");
    a.Class<E::GcAchievementData>(kGameCenter, "GcAchievementData");
    a.Class<E::GcAchievementDescriptionData>(kGameCenter, "GcAchievementDescriptionData");
    a.Class<E::GcScoreData>(kGameCenter, "GcScoreData");
    a.Class<E::GcUserProfileData>(kGameCenter, "GcUserProfileData");
    a.Class<E::GcLeaderboard>(kGameCenter, "GcLeaderboard");
    Declare<Declared<24>>(a, kEngine, "_AndroidJNIHelper");
    Declare<Declared<25>>(a, kEngine, "AndroidJNIHelper");
    Declare<Declared<26, E::Behaviour>>(a, kEngine, "Animator");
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
    Declare<Declared<51>>(a, kEngine, "WWW");
    Declare<Declared<52, E::AsyncOperation>>(a, kIOS, "OnDemandResourcesRequest");
    Declare<Declared<53>>(a, kRendering, "CommandBuffer");
    Declare<Declared<54>>(a, kRendering, "GraphicsDeviceType");
    Declare<Declared<55>>(a, kRendering, "ReflectionProbeBlendInfo");
    Declare<Declared<56>>(a, kRendering, "SphericalHarmonicsL2");
    DeclareWithMethods<2>(a, kEngine, "Display", {"FireDisplaysUpdated", "RecreateDisplayList"});
    DeclareWithMethods<4>(a, kEngine, "AudioSettings", {"InvokeOnAudioConfigurationChanged"});
    DeclareWithMethods<7>(a, kEngine, "SendMouseEvents", {"DoSendMouseEvents", "SetMouseMoved"});
    DeclareWithMethods<8, E::Behaviour>(
        a, kIOS, "ADBannerView", {"FireBannerFailedToLoad", "FireBannerWasClicked", "FireBannerWasLoaded"});
    DeclareWithMethods<9>(a, kIOS, "ADInterstitialAd",
                          {"FireInterstitialWasLoaded", "FireInterstitialWasViewed"});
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
    a.Class<E::YieldInstruction>(kEngine, "YieldInstruction");
    a.Class<E::WaitForSeconds>(kEngine, "WaitForSeconds");
    a.Class<E::WaitForFixedUpdate>(kEngine, "WaitForFixedUpdate");
    a.Class<E::WaitForEndOfFrame>(kEngine, "WaitForEndOfFrame");
    a.Class<E::AsyncOperation>(kEngine, "AsyncOperation");
    a.Class<E::AssetBundleCreateRequest>(kEngine, "AssetBundleCreateRequest");
    a.Class<E::OrvelException>(kEngine, "OrvelException");
    a.Class<E::SetupCoroutine>(kEngine, "SetupCoroutine");
    a.Class<E::StackTraceUtility>(kEngine, "StackTraceUtility");
    a.Class<E::UnhandledExceptionHandler>(kEngine, "UnhandledExceptionHandler");
    a.Class<E::AttributeHelperEngine>(kEngine, "AttributeHelperEngine");
    E::RegisterAttributeClasses(a);
    a.Class<E::Application>(kEngine, "Application");
    a.Enum<E::LogType>(kEngine, "LogType");
    a.Interface<E::IScriptLogHandler>(kEngine, "IScriptLogHandler");
    a.Interface<E::IScriptLogger>(kEngine, "IScriptLogger");
    a.Class<E::ScriptLogger>(kEngine, "ScriptLogger");
    a.Class<E::Debug>(kEngine, "Debug");
    a.Class<E::DebugLogHandler>(kEngine, "DebugLogHandler");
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
    a.Class<E::GUIElement>(kEngine, "GUIElement");
    a.Class<E::GUITexture>(kEngine, "GUITexture");
    a.Class<E::GUILayer>(kEngine, "GUILayer");
    a.Class<E::Light>(kEngine, "Light");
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
    a.Class<E::Resources>(kEngine, "Resources");
    a.Class<E::AssetBundleRequest>(kEngine, "AssetBundleRequest");
    a.Class<E::ResourceRequest>(kEngine, "ResourceRequest");
    DeclareRest(a);
}

calvex::AssemblyEntry GetEngineAPIAssemblyEntry()
{
    return calvex::AssemblyEntry{"OrvelEngine.dll", &RegisterEngineAPIAssembly};
}
