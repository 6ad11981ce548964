/*
 * Follows animator controllers from manifest text through the build to a running state machine.
 * The first test builds faulty manifests and compares the error for each. The fixture builds one
 * good manifest, opens the result as a game, and its tests load the controller by resource path to
 * read its constant, step its base layer or give it clip overrides. The text pieces are joined in
 * a fixed order (scene, clips, controller), because the expected errors depend on how many rows
 * come before the faulty one.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/LayerStateMachine.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/HumanoidAttributes.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"
#include "Tests/Tools/OrvelBuild/BuiltGameLoading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace trovant;

using buildtest::ToolFolder;

const std::string kScene = "[[scenes]]\npath = \"Assets/A.scene\"\n";
// Old leaves out the legacy key, and the refusal test expects it to count as legacy, so a clip
// must say legacy = false before a state can play it.
const std::string kClips = R"([[animationClips]]
name = "Walk"
legacy = false
position = [{ path = "", keys = [{ time = 0.0, value = [0, 0, 0] }, { time = 1.0, value = [1, 0, 0] }] }]
[[animationClips]]
name = "Run"
legacy = false
position = [{ path = "", keys = [{ time = 0.0, value = [0, 0, 0] }, { time = 0.5, value = [2, 0, 0] }] }]
[[animationClips]]
name = "Old"
position = [{ path = "", keys = [{ time = 0.0, value = [0, 0, 0] }] }]
)";
// The text stops inside the Base layer's table, so whatever keys a test appends next, such as
// states, belong to that layer.
const std::string kController = R"([[animatorControllers]]
name = "Walker"
parameters = [{ name = "Speed", type = "float" }]
[[animatorControllers.layers]]
name = "Base"
)";

// Each case appends one fault to the same base text. The scene takes 2 rows, the clips 11 and the
// controller 5, 18 together, so an appended states key sits on row 19; the duplicate asset's name
// comes one row after its header, on row 20. Adding or removing a row in the shared strings shifts
// all of these numbers.
TEST(AnimatorControllerBuild, BadControllersAreRefusedWithOneErrorAtTheirKey)
{
    ToolFolder folder("controller");
    const std::string base = kScene + kClips + kController;
    const struct
    {
        // The expected text starts at the row number; the loop puts the manifest's path in front
        // of it.
        std::string text, where;
    } cases[] = {
        {base + "states = [{ name = \"A\", motion = \"Jog\" }]\n",
         "19: animatorControllers[0].layers[0].states[0].motion: no clip \"Jog\" under [[animationClips]]"},
        {base + "states = [{ name = \"A\", motion = \"Old\" }]\n",
         "19: animatorControllers[0].layers[0].states[0].motion: clip \"Old\" is legacy"},
        {base + "states = [{ name = \"A\", motion = { type = \"1D\", parameter = \"Speed\", children = [{ "
                "motion = "
                "\"Walk\" }, { motion = \"Nope\" }] } }]\n",
         "19: animatorControllers[0].layers[0].states[0].motion.children[1].motion: no clip \"Nope\""},
        {base + "states = [{ name = \"A\", behaviours = [\"Game.Missing\"] }]\n",
         "19: animatorControllers[0].layers[0].states[0].behaviours[0]: no script \"Game.Missing\""},
        {base + "states = [{ name = \"A\", spped = 1.0 }]\n",
         "19: animatorControllers[0].layers[0].states[0].spped: unknown key (did you mean \"speed\"?)"},
        {base + "[[assets]]\nname = \"Walker\"\nprefab = { name = \"P\" }\n",
         "20: assets[0].name: asset \"Walker\" is listed twice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_EQ(folder.Build(c.text, "Bad", err), 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and an expected text may stop before the end of the message.
        EXPECT_EQ(err.rfind(folder.path + "/manifest.toml:" + c.where, 0), 0u) << err;
        // The first newline must also be the last character. An empty string would pass this
        // comparison, because npos equals size() - 1 when the size is 0; the prefix check above is
        // what rules that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one error line";
        EXPECT_EQ(access((folder.path + "/Bad").c_str(), F_OK), -1)
            << "nothing is written for a refused controller";
    }
}

// The controller orvel-build wrote, loaded by resource path as a player loads it.
class AnimatorControllerBuildLoad : public SettingsTest
{
protected:
    // Builds and opens the game afresh for each test. The folder has to outlive the open game,
    // whose files lie inside it, so it is a member and not a local.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Folder = std::make_unique<ToolFolder>("controller");
        UserDefaultsOpenStore((m_Folder->path + "/PlayerPrefs").c_str());
        std::string err;
        // Two layers on one machine: Top is synced to Base and replaces only Idle's motion, with
        // Run. Idle has a single way out, the exit time 0.75 without conditions, so time alone
        // moves the machine on to Move. The resources entry gives the controller the path under
        // which the tests load it.
        const std::string controller =
            kController +
            "states = [{ name = \"Idle\", motion = \"Walk\", transitions = [{ destination = \"Move\", "
            "exitTime = 0.75 }] }, { name = \"Move\", motion = { type = \"1D\", parameter = \"Speed\", "
            "children = [{ motion = \"Walk\" }, { motion = \"Run\" }] } }]\n"
            "[[animatorControllers.layers]]\nname = \"Top\"\nsyncedLayer = \"Base\"\n"
            "motions = { Idle = \"Run\" }\n"
            "[[resources]]\npath = \"controllers/Walker\"\nasset = \"Walker\"\n";
        ASSERT_EQ(m_Folder->Build(kScene + kClips + controller, "Game", err), 0) << err;
        EXPECT_EQ(err, "");
        InitializeHumanoidAttributes();
        OpenBuiltGame(m_Folder->path + "/Game", true);
    }
    // Undoes SetUp in reverse: the game and the preference store are closed while their folder
    // still exists, and the base fixture goes last.
    void TearDown() override
    {
        CloseBuiltGame();
        UserDefaultsCloseStore();
        m_Folder.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<ToolFolder> m_Folder;
};

// Compares the loaded constant with the manifest by index: state 0 is Idle and state 1 is Move, in
// the order they are listed.
TEST_F(AnimatorControllerBuildLoad, TheLoadedControllerHoldsItsConstantAndClips)
{
    auto* controller = static_cast<AnimatorController*>(
        GetResourceManager().Load("controllers/Walker", AnimatorController::kClassID));
    ASSERT_NE(controller, nullptr);
    const trovant::ControllerConstant* constant = controller->GetAsset();
    ASSERT_NE(constant, nullptr);
    // Both layers are counted here, although Top has no states of its own and shares machine 0.
    EXPECT_EQ(constant->m_LayerCount, 2u);
    const trovant::StateMachineConstant& machine = constant->StateMachine(0);
    ASSERT_EQ(machine.m_StateCount, 2u);
    // A state's path is its layer's name, a dot and its own name; 9 is the length of "Base.Move"
    // without the terminator.
    EXPECT_EQ(machine.State(1).m_LayerPathID, CRC32("Base.Move", 9));
    EXPECT_FLOAT_EQ(machine.State(0).Transition(0).m_ExitAt, 0.75f);
    // Clips in the order the states first name them, each the loaded clip.
    const auto& clips = controller->GetAnimationClips();
    // The motions name Walk twice (Idle and Move) and Run twice (Move and Top), yet each clip has
    // one entry. Old is in the manifest too, but no state plays it, so it has none.
    ASSERT_EQ(clips.size(), 2u);
    ASSERT_NE(clips[0].Dereference(), nullptr);
    EXPECT_STREQ(clips[0]->GetName(), "Walk");
    EXPECT_STREQ(clips[1]->GetName(), "Run");
    // Blend trees are indexed by motion set: 0 is Base and 1 is Top. Top gives Idle the clip Run,
    // which is entry 1 of the clip list, while Base plays Walk there.
    EXPECT_EQ(machine.State(0).m_BlendTrees[1].Get()->Node(0).m_ClipIndex, 1) << "the synced layer's clip";
    ClipTable* table = controller->GetClipTable();
    ASSERT_NE(table, nullptr);
    // The clip table keeps the order of the clip list, so a clip index stored in the constant is
    // good for both.
    EXPECT_EQ(table->entries[1].clip, clips[1].Dereference());
}

// Answers as a controller without behaviours.
class QuietSender final : public StateMachineBehaviourSender
{
public:
    bool HasBehaviours() const override { return false; }
    bool IsControllerAlive() const override { return true; }
    void SendStateMachineMessage(uint32_t, uint32_t, uint32_t) override {}
};

// The loaded controller's base layer stepped at 0.1 s: Idle (the 1 s Walk) leaves by its exit time 0.75 for
// Move, whose tree plays the loaded Walk and Run on the state playable's ports 0 and 1.
TEST_F(AnimatorControllerBuildLoad, TheLoadedControllerWalksItsStatesFrameByFrame)
{
    auto* controller = static_cast<AnimatorController*>(
        GetResourceManager().Load("controllers/Walker", AnimatorController::kClassID));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetAsset(), nullptr);
    const ControllerConstant& constant = *controller->GetAsset();
    // The test runs on a director manager of its own. If there was one before, a new one is
    // created at the end, so later tests find a manager again, though not the same object.
    const bool hadManager = GetDirectorManagerPtr() != nullptr;
    DestroyDirectorManager();
    CreateDirectorManager();
    memory::TrovantAllocator allocator(kMemAnimation);
    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    StateMachineMemory& machineMemory = memory->StateMachine(0);
    StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspaces[0];
    // The state machine is stepped directly here, so the test itself connects the parts it reads:
    // the values' description and the trigger flags that belong to the whole controller.
    machineWorkspace.m_ValueConstant = constant.m_Values.Get();
    machineWorkspace.m_ConsumedTriggers = workspace->m_ConsumedTriggers;
    StateMachineOutput& output = *workspace->m_StateMachineOutputs[0];
    // One mixer for each motion set, since the machine serves both layers. The output only points
    // at this local array, so the array must stay in scope until the state playables are released.
    AnimationMixerPlayable* mixers[2] = {new AnimationMixerPlayable(), new AnimationMixerPlayable()};
    output.m_MotionSetMixers = mixers;
    // Base plays at full weight and Top, the second motion set, at none.
    const float motionSetWeights[2] = {1.0f, 0.0f};
    GotoStateRequest request;
    QuietSender sender;
    StateMachineInput input;
    input.m_Clips = controller->GetClipTable();
    input.m_Values = memory->m_Values.Get();
    input.m_MotionSetWeights = motionSetWeights;
    input.m_GotoRequest = &request;
    input.m_Sender = &sender;
    input.m_FirstEvaluation = 1;
    input.m_DeltaTime = 0.1f;

    std::vector<uint32_t> states;
    for (int frame = 0; frame < 10; ++frame)
    {
        UpdateLayerStateMachine(constant.StateMachine(0), input, output, machineMemory, machineWorkspace);
        input.m_FirstEvaluation = 2;
        // Recorded after the update, so entry 0 is the state at the end of the first step.
        states.push_back(machineMemory.m_CurrentStateIndex);
    }
    // Seven steps of 0.1 s make 0.7 s, still short of 0.75 of the 1 s clip; the eighth makes 0.8 s
    // and passes it. So seven entries hold Idle (0) and the eighth is the first to hold Move (1).
    EXPECT_EQ(states, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    AnimationPlayable* move = GetStatePlayable(output, 0, true);
    ASSERT_NE(move, nullptr);
    // One input for each child of Move's tree, in the order of the manifest.
    ASSERT_EQ(move->GetInputCount(), 2);
    const auto& clips = controller->GetAnimationClips();
    EXPECT_EQ(static_cast<AnimationClipPlayable*>(move->GetInput(0))->GetClip(), clips[0].Dereference());
    EXPECT_EQ(static_cast<AnimationClipPlayable*>(move->GetInput(1))->GetClip(), clips[1].Dereference());
    EXPECT_EQ(move->GetInputWeightAt(0), 1.0f) << "Speed starts at 0: all of Walk";

    // The release needs both the output and the machine's memory, so it comes before the workspace
    // and the memory that own them are destroyed. Those two go back to the allocator that made
    // them, and the director manager goes after everything that was created under it.
    ReleaseStatePlayables(output, machineMemory);
    for (AnimationMixerPlayable* mixer : mixers)
        mixer->DestroyTree();
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    DestroyDirectorManager();
    if (hadManager)
        CreateDirectorManager();
}

// Replaces Walk with Run and checks what the controller then holds: the replaced clip as a bare
// instance ID, the replacement as a reference to the clip.
TEST_F(AnimatorControllerBuildLoad, OverridePairsReachTheStateMachinesByTheReplacedClipsID)
{
    auto* controller = static_cast<AnimatorController*>(
        GetResourceManager().Load("controllers/Walker", AnimatorController::kClassID));
    ASSERT_NE(controller, nullptr);
    const auto& clips = controller->GetAnimationClips();
    dynamic_array<StoredClipOverride> overrides(kMemAnimation);
    // The order within a pair is the original first, then its replacement.
    overrides.push_back({clips[0], clips[1]});
    // The list is moved into the controller, so the checks below read it back from there and not
    // from the local.
    controller->SetClipOverrides(std::move(overrides));
    ASSERT_EQ(controller->GetClipOverrides().size(), 1u);
    EXPECT_EQ(controller->GetClipOverrides()[0].m_OriginalInstanceID, clips[0].GetInstanceID());
    EXPECT_EQ(controller->GetClipOverrides()[0].m_Replacement.GetInstanceID(), clips[1].GetInstanceID());
    EXPECT_NE(controller->GetAsset(), nullptr) << "a change keeps a sound constant";
}
} // namespace
