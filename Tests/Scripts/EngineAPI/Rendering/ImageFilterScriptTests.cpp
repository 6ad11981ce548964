/*
 * Checks how a script that has an OnRenderImage method becomes an image filter of the camera on
 * its game object. The tests build objects through the shared script fixture, then read the
 * camera's two filter lists, one for the final image and one for after the opaque geometry.
 * Enabling a script makes it join and disabling or destroying it makes it leave, so the tests
 * toggle scripts and read the same ImageFilters reference again. A filter entry carries the
 * component, a render function and an LDR flag, and one test calls that function directly.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"

#include <string>
#include <vector>

namespace
{
class ImageFilterScripts : public ScriptFixture
{
protected:
    // The scripts leave their cameras while their game objects still exist:
    // the fixture's own clean-up destroys objects in no particular order.
    void TearDown() override
    {
        dynamic_array<Object*> behaviours(kMemTempAlloc);
        Object::FindObjectsOfType(MonoBehaviour::kClassID, behaviours, false);
        for (Object* behaviour : behaviours)
            DestroyObjectImmediate(behaviour, true);
        // The render manager is emptied before the base clean-up destroys the objects whose
        // cameras it may still list.
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
    }
    // Uses EXPECT because googletest's fatal assertions need a function that returns void. After a
    // failure the caller gets a null pointer.
    Camera* MakeCamera(Orvel::GameObject& gameObject)
    {
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponentByName(gameObject, "Camera", &error));
        EXPECT_NE(camera, nullptr) << error;
        return camera;
    }
    // Turns filters into the component indices on their game objects, keeping list order, so one
    // comparison checks both membership and sorting.
    static std::vector<int32_t> Indices(const std::vector<ImageFilter>& filters)
    {
        std::vector<int32_t> indices;
        for (const ImageFilter& filter : filters)
            indices.push_back(filter.component->GetGameObject()->GetComponentIndex(filter.component));
        return indices;
    }
};

TEST_F(ImageFilterScripts, FiltersJoinTheirCameraInComponentOrderWhileEnabled)
{
    Orvel::GameObject* eye = MakeObject("Eye");
    Camera* camera = MakeCamera(*eye);
    MonoScript* filter = MakeScript("ImageFilterScript");
    MonoBehaviour* second = AddScript(*eye, filter);
    AddScript(*eye, MakeScript("CameraMessages")); // no "OnRenderImage": no filter
    AddScript(*eye, MakeScript("Renders"));
    MonoBehaviour* fifth = AddScript(*eye, filter);
    // The four scripts take indices 2 to 5 in the order they were added, so the two filters sit at
    // 2 and 5 with two scripts that are no filters between them.
    ASSERT_EQ(eye->GetComponentIndex(second), 2);
    ASSERT_EQ(eye->GetComponentIndex(fifth), 5);
    // Held by reference, so the reads after each toggle below see the current lists.
    const ImageFilters& filters = camera->GetImageFilters();
    EXPECT_EQ(Indices(filters.GetFinalFilters()), (std::vector<int32_t>{2, 5}));
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());

    second->SetEnabled(false);
    fifth->SetEnabled(false);
    EXPECT_TRUE(filters.IsEmpty()) << "disabled scripts leave";
    // Enabled in reverse on purpose: a list that merely appended would now read {5, 2}, while
    // sorting by component index gives {2, 5}.
    fifth->SetEnabled(true);
    second->SetEnabled(true);
    EXPECT_EQ(Indices(filters.GetFinalFilters()), (std::vector<int32_t>{2, 5})) << "registered 5, then 2";
    for (const ImageFilter& entry : filters.GetFinalFilters())
        EXPECT_FALSE(entry.transformsToLDR);

    DestroyObjectImmediate(second, true);
    // A fatal check, because the next line indexes element 0.
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].component, fifth);
}

TEST_F(ImageFilterScripts, TheClassAttributesChooseTheListAndTheLDRFlag)
{
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    ASSERT_NE(engine.imageEffectOpaque, nullptr);
    ASSERT_NE(engine.imageEffectTransformsToLDR, nullptr);
    // The test class carries both attributes for this test only.
    auto& attributes = const_cast<calvex::ClassInfo*>(TestClass("", "ImageFilterScript"))->attributes;
    attributes.push_back(engine.imageEffectOpaque);
    attributes.push_back(engine.imageEffectTransformsToLDR);
    Orvel::GameObject* eye = MakeObject("Eye");
    Camera* camera = MakeCamera(*eye);
    MonoBehaviour* script = AddScript(*eye, MakeScript("ImageFilterScript"));
    // Takes the two attributes off again before the first assertion that can end the test early,
    // so the shared class is restored even then. The checks below therefore see what was decided
    // while the script was being added.
    attributes.resize(attributes.size() - 2);
    const ImageFilters& filters = camera->GetImageFilters();
    ASSERT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
    EXPECT_TRUE(filters.GetFinalFilters().empty());
    EXPECT_EQ(filters.GetAfterOpaqueFilters()[0].component, script);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters()[0].transformsToLDR);
    // The script must leave the after-opaque list although its class no longer carries the
    // attribute that put it there.
    script->SetEnabled(false);
    EXPECT_TRUE(filters.IsEmpty());
}

TEST_F(ImageFilterScripts, RunningAFilterCallsTheScriptWithBothTextures)
{
    Orvel::GameObject* eye = MakeObject("Eye");
    Camera* camera = MakeCamera(*eye);
    AddScript(*eye, MakeScript("ImageFilterScript"));
    auto* source =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(source);
    source->SetName("Source");
    ASSERT_EQ(camera->GetImageFilters().GetFinalFilters().size(), 1u);
    // A copy of the entry, used to call the script without rendering a frame.
    const ImageFilter filter = camera->GetImageFilters().GetFinalFilters()[0];
    // Drops the calls recorded during set-up, so that the comparison below sees the two render
    // calls alone.
    TakeCalls();
    filter.render(filter.component, source, nullptr);
    filter.render(filter.component, nullptr, source);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"Eye:OnRenderImage Source->null", "Eye:OnRenderImage null->Source"}));
    DestroyObjectInstance(source);
}

TEST_F(ImageFilterScripts, WithoutACameraNothingIsRegisteredAndNothingBreaks)
{
    Orvel::GameObject* plain = MakeObject("Plain");
    MonoBehaviour* lone = AddScript(*plain, MakeScript("ImageFilterScript"));
    // With no camera on the object, leaving and joining again both have to pass quietly.
    lone->SetEnabled(false);
    lone->SetEnabled(true);
    Orvel::GameObject* eye = MakeObject("Eye");
    Camera* camera = MakeCamera(*eye);
    MonoBehaviour* script = AddScript(*eye, MakeScript("ImageFilterScript"));
    EXPECT_EQ(camera->GetImageFilters().GetFinalFilters().size(), 1u);
    // The camera goes first: the script's later leaving finds no camera.
    DestroyObjectImmediate(camera, true);
    // Toggling after the camera is gone covers both directions: leaving a camera that no longer
    // exists, and joining when there is none.
    script->SetEnabled(false);
    script->SetEnabled(true);
}
} // namespace
