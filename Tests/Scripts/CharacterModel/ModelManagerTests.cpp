/*
 * Exercises the shared ModelManager and the character components that join it: registration,
 * switching, start-up, per-frame update and drawing. A test first adds a model's files with
 * AddCharacter and then calls MakeCharacter, during which the component loads its model and
 * registers with the manager held in ModelManager::instance. Because that instance is static, the
 * switching test clears it before each case. Effects are read from the recorders of the fixture,
 * such as TakeServiceCalls and TakeSpeech, which hand over what was recorded since the last take.
 */
#include "Tests/Scripts/CharacterModel/CharacterFixture.h"

#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::CharacterModelComponent;
using Puppet::ModelManager;

using CharacterManager = CharacterFixture;

// One digit per component in the order of the vector, so "01" means that the second alone is
// active.
std::string ActiveOnes(const std::vector<Ref<CharacterModelComponent>>& components)
{
    std::string active;
    for (const Ref<CharacterModelComponent>& component : components)
        active += component->IsActive() ? "1" : "0";
    return active;
}

TEST_F(CharacterManager, ChangingSwitchesThroughTheIndexesInUseAndWrapsToZero)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    struct Case
    {
        int32_t second;
        std::vector<std::string> after; // the two components' active flags after each change
    } cases[] = {
        {1, {"01", "10", "01"}}, {2, {"10", "10"}}, // from 0 to 1, which no component has: back to 0
    };
    // With indexes 0 and 1 the changes go 0 to 1, then 2 is unused and wraps to 0, then 1 again:
    // "01", "10", "01". With indexes 0 and 2 the step from 0 reaches the unused 1 and wraps at
    // once, so the component with index 2 is never shown.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        // Without a new manager the components of the previous case would still be registered and
        // the count of 2 below would fail.
        ModelManager::instance = nullptr;
        const std::vector<Ref<CharacterModelComponent>> components = {MakeCharacter(0, 0),
                                                                      MakeCharacter(0, c.second)};
        const Ref<ModelManager> manager = ModelManager::GetInstance();
        ASSERT_EQ(manager->components->Count(), 2);
        for (const std::string& expected : c.after)
        {
            manager->ChangeModel();
            EXPECT_EQ(ActiveOnes(components), expected);
        }
    }
}

TEST_F(CharacterManager, TheFirstUseRegistersTheResourcePlatformAndAnEmptyPathMakesNoModel)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    const Ref<CharacterModelComponent> empty = MakeCharacter(0, 0, "");
    EXPECT_TRUE(empty->GetModel().IsNull());
    EXPECT_TRUE(ModelManager::instance.IsNull()) << "an empty path does not even reach the manager";
    const Ref<CharacterModelComponent> loaded = MakeCharacter(0, 0);
    ASSERT_FALSE(loaded->GetModel().IsNull());
    // Only the loaded component counts; the one with the empty path has not joined.
    EXPECT_EQ(ModelManager::GetInstance()->components->Count(), 1);
    EXPECT_TRUE(calvex::IsInstanceOf(Puppet::ModelPlatform::GetManager().Object(),
                                     calvex::ClassOf<Puppet::ResourcePlatformManager>()));
}

TEST_F(CharacterManager, EachActivationMakesItsComponentTheGamesCurrentCharacter)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    // Two different values, so that a swapped season and day period would show in the recorded
    // calls.
    services->season = 2;
    services->dayPeriod = 3;
    const Ref<CharacterModelComponent> first = MakeCharacter(0, 0);
    const std::vector<std::string> activation = {"first stage false", "second stage false", "character 0",
                                                 "season 2", "day period 3"};
    EXPECT_EQ(TakeServiceCalls(), activation);
    const Ref<CharacterModelComponent> second = MakeCharacter(1, 1);
    // The second activation repeats the same five calls in the same order; only the character
    // number differs.
    std::vector<std::string> again = activation;
    again[2] = "character 1";
    EXPECT_EQ(TakeServiceCalls(), again);
    EXPECT_EQ(services->component.Get(), static_cast<OrvelEngine::Component*>(second.Get()));
    EXPECT_TRUE(first->IsActive()) << "activation alone does not deactivate the first";
}

TEST_F(CharacterManager, CharacterZeroGreetsOnceAtStart)
{
    AddCharacter({{"greet", "greet.mtn", ""}, {"idle", "idle.mtn", ""}});
    services->greetingPending = 1;
    const Ref<CharacterModelComponent> first = MakeCharacter(0, 0);
    EXPECT_EQ(first->GetModel()->GetMainMotionManager()->GetCurrentPriority(), 3);
    EXPECT_EQ(services->greetingPending, 0);
    // Also character 0, so only the pending flag, which the first start reset to 0, can keep this
    // one from greeting.
    const Ref<CharacterModelComponent> second = MakeCharacter(0, 1);
    EXPECT_EQ(second->GetModel()->GetMainMotionManager()->GetCurrentPriority(), 0)
        << "the greeting is consumed";
}

TEST_F(CharacterManager, TheRenderMessageUpdatesOncePerFrameAndDrawsAtEach)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    const Ref<CharacterModelComponent> component =
        MakeCharacter(5, 0); // no idle rules: the queue stays empty
    // Drops what was recorded while the character was made, so that only the lines of the two
    // frames are counted.
    TakeSpeech();
    for (int frame = 0; frame < 2; ++frame)
    {
        RunFrame();
        component->OnRenderObject(); // two cameras render the object
        component->OnRenderObject();
    }
    EXPECT_EQ(TakeSpeech(), (std::vector<std::string>{"", ""})) << "one update (one empty line) per frame";
    component->SetActive(false);
    RunFrame();
    component->OnRenderObject();
    EXPECT_TRUE(TakeSpeech().empty()) << "an inactive character is neither updated nor drawn";
}

// The object's mesh is 10 x 10 about its origin and the transform the identity, so the
// 400 x 400 canvas covers x and z from -5 to 5, its top edge at z = 5.
TEST_F(CharacterManager, TheDrawMatrixLaysTheCanvasOnTheMeshsXZPlaneAndAModelWithoutMatrixIsNotDrawn)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    Puppet::CharacterModel& model = *MakeCharacter(5, 0)->GetModel();
    model.Draw();
    struct Case
    {
        float canvasX, canvasY, x, z;
    } cases[] = {{200, 200, 0, 0}, {0, 0, -5, 5}, {400, 0, 5, 5}, {0, 400, -5, -5}, {300, 100, 2.5f, 2.5f}};
    // 400 canvas pixels over 10 units make 40 pixels a unit, with canvas y running against z: x =
    // canvasX / 40 - 5 and z = 5 - canvasY / 40. The point (300, 100) thus lands on x = 2.5, z =
    // 2.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.canvasX << ", " << c.canvasY);
        const OrvelEngine::Vector3 world = model.drawMatrix.MultiplyPointAffine({c.canvasX, c.canvasY, 0});
        EXPECT_NEAR(world.x, c.x, 1e-5);
        EXPECT_NEAR(world.y, 0.0f, 1e-5);
        EXPECT_NEAR(world.z, c.z, 1e-5);
    }
    const OrvelEngine::Matrix4x4 last = model.drawMatrix;
    model.modelMatrix = nullptr;
    // The object moves so that a draw would give another matrix; had it stayed in place, an
    // unchanged matrix would prove nothing.
    model.component->get_transform()->set_position({1, 2, 3});
    model.Draw();
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(model.drawMatrix.m[i], last.m[i]) << "not drawn: the last draw's matrix stays";
}
} // namespace

namespace
{
TEST_F(CharacterManager, AnObjectWithoutAMeshFailsTheStartWithANullReference)
{
    AddCharacter({{"idle", "idle.mtn", ""}});
    // The last argument leaves out the mesh. The exception ends up in the fixture's list instead
    // of reaching the test, and it comes before the component has a model or a place in the
    // manager.
    const Ref<CharacterModelComponent> component = MakeCharacter(0, 0, "chars/c/setting.json", false);
    EXPECT_TRUE(component->GetModel().IsNull());
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].message.find("NullReferenceException"), std::string::npos)
        << Exceptions()[0].message;
    EXPECT_TRUE(ModelManager::instance.IsNull()) << "not registered";
}
} // namespace
