/*
 * Takes the loading calls one after another and ends the tour. TourLoading::Start is a coroutine:
 * it waits for its start frame, loads two resources, suspends while a bundle loads, then asks for
 * the second scene. There TourSecondScene::Start logs the scene, tries an index with no scene
 * behind it, and quits. A resource or bundle that is not found is logged and does not stop the
 * sequence.
 */
#include "TourLoading.h"
#include "TourLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/SceneManager.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Platform/Application.h"

#include <string>

using calvex::Ref;
using MString = calvex::String;

namespace Tour
{
namespace
{
// A null string becomes "(null)", so callers can pass the result on without a check of their own.
std::string Utf8(const Ref<MString>& text)
{
    return text.IsNull() ? std::string("(null)") : text->ToUtf8();
}

Ref<MString> Text(const char* text)
{
    return Ref<MString>(calvex::NewString(text));
}

const char* YesNo(bool value)
{
    return value ? "true" : "false";
}
} // namespace

calvex::Enumerator TourLoading::Start()
{
    // Gives up control once a frame and checks again: if Start first runs in frame 1, the loop
    // yields through frame 39 and goes on in frame 40.
    while (OrvelEngine::Time::get_frameCount() < kStartFrame)
        co_yield nullptr;
    Ref<OrvelEngine::Transform> prop =
        OrvelEngine::Resources::Load<OrvelEngine::Transform>(Text("Tour/Prop"));
    // Only the chosen branch is evaluated, so a null transform is never dereferenced. The
    // temporary strings behind c_str() last until the whole statement ends, which is long enough
    // for Format to read them.
    Tour::Log(prop.IsNull()
                  ? std::string("tour loading: no transform at Tour/Prop")
                  : Format("tour loading: Tour/Prop gives the transform of %s with %d child",
                           Utf8(prop->get_gameObject()->get_name()).c_str(), prop->get_childCount()));

    Ref<OrvelEngine::TextAsset> notes =
        OrvelEngine::Resources::Load<OrvelEngine::TextAsset>(Text("Tour/Notes"));
    if (notes.IsNull())
        Tour::Log("tour loading: no text asset at Tour/Notes");
    else
        Tour::Log(Format("tour loading: the notes read \"%s\" in %u bytes", Utf8(notes->get_text()).c_str(),
                         notes->get_bytes()->Length()));

    Ref<OrvelEngine::AssetBundleCreateRequest> request =
        OrvelEngine::AssetBundle::LoadFromFileAsync(Text("Bundles/tour"));
    // Logged before the yield, so the done state here can be compared with the one after it.
    Tour::Log(Format("tour loading: the bundle request starts, done %s", YesNo(request->get_isDone())));
    // Suspends the coroutine until the request has finished; the bundle is read only after that.
    co_yield request;
    Ref<OrvelEngine::AssetBundle> bundle = request->get_assetBundle();
    Tour::Log(Format("tour loading: the bundle request ends, done %s, progress %.1f, bundle %s",
                     YesNo(request->get_isDone()), double(request->get_progress()), YesNo(!bundle.IsNull())));
    // A failed load gives a null bundle; the checks are skipped and the scene change below still
    // happens.
    if (!bundle.IsNull())
    {
        // Asks for one asset in two forms, its full path with backslashes and capitals, and its
        // bare name in capitals, to show how names are matched.
        Tour::Log(Format("tour loading: the bundle holds ASSETS\\Tour\\Gem.prefab: %s, GEM: %s",
                         YesNo(bundle->Contains(Text("ASSETS\\Tour\\Gem.prefab"))),
                         YesNo(bundle->Contains(Text("GEM")))));
        // The bundle is let go before the scene change; nothing was loaded out of it, the code
        // only asked about names.
        bundle->Unload(true);
    }

    OrvelEngine::SceneManagement::Scene first = OrvelEngine::SceneManagement::SceneManager::GetSceneAt(0);
    Tour::Log(Format("tour loading: leaving scene %s for Second", Utf8(first.get_name()).c_str()));
    // Kept as the last step, because loading the next scene by name ends this scene's scripts.
    OrvelEngine::Application::LoadScene(Text("Second"));
}

void TourLoading::Reflect(calvex::ClassBuilder<TourLoading>& r)
{
    r.Method("Start", &TourLoading::Start);
}

void TourSecondScene::Start()
{
    using OrvelEngine::SceneManagement::SceneManager;
    const OrvelEngine::SceneManagement::Scene scene = SceneManager::GetSceneAt(0);
    Tour::Log(Format("tour second scene: GetSceneAt(0) is %s, build index %d, of %d in the build",
                     Utf8(scene.get_name()).c_str(), scene.get_buildIndex(),
                     SceneManager::get_sceneCountInBuildSettings()));
    // The single load replaced the first scene: it is the only one loaded.
    try
    {
        // With one scene loaded, 0 is the only valid index, so 1 is one past the end. The scene
        // itself is not used: either the next line logs an answer or the handler logs the
        // exception's class and message, and both ways lead on to Quit.
        SceneManager::GetSceneAt(1);
        Tour::Log("tour second scene: GetSceneAt(1) answers a scene");
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        Tour::Log(Format("tour second scene: GetSceneAt(1) raises %s: %s",
                         calvex::FullNameOf(thrown.exception->GetClass()).c_str(),
                         Utf8(Ref<MString>(thrown.exception->_message.Get())).c_str()));
    }
    // The last stop of the tour.
    OrvelEngine::Application::Quit();
}

void TourSecondScene::Reflect(calvex::ClassBuilder<TourSecondScene>& r)
{
    r.Method("Start", &TourSecondScene::Start);
}
} // namespace Tour
