/*
 * Tests the reader that turns one controller table of a manifest into a ControllerSource, without
 * running the build tool. Read parses text and returns the result, while Refusal runs Read and
 * turns a ManifestError into its message. The first two tests read kWalker and compare names,
 * indices, masks and precomputed blend data with values worked out by hand. The last two feed
 * faulty text through Refusal and compare the messages, which begin with the file name and the row
 * of the fault.
 */
#include "Runtime/Core/Services/CRC32.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Gives the ID the reader should store for a name: the CRC32 of its characters, without a
// terminator.
uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// Reads only the first controller in the text, which must therefore contain an
// [[animatorControllers]] table. The file name and key path passed here are what error messages
// start with, so the expected refusals repeat them. Throws ManifestError when the text is refused.
ControllerSource Read(const std::string& text)
{
    const toml::table manifest = ParseManifest(text, "m.toml");
    return ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
}

// "m.toml:line: key: message" of what the reader refuses, "" when it reads.
std::string Refusal(const std::string& text)
{
    // Only a ManifestError counts as a refusal; an exception of another type leaves this function
    // and fails the test.
    try
    {
        Read(text);
    }
    catch (const ManifestError& error)
    {
        return error.Describe();
    }
    return std::string();
}

// Two layers on one machine (the second synced), entry and exit nodes, a 1D tree and a freeform one.
const std::string kWalker = R"([[animatorControllers]]
name = "Walker"
parameters = [
  { name = "Speed", type = "float", default = 0.5 },
  { name = "Turn", type = "float" },
  { name = "Jump", type = "trigger" },
  { name = "Crouched", type = "bool", default = true },
  { name = "Lives", type = "int", default = 3 },
]

[[animatorControllers.layers]]
name = "Base"
defaultState = "Base.Move"
nodes = [{ name = "Enter", transitions = [{ destination = "Idle", conditions = [{ parameter = "Crouched", mode = "ifNot" }] }] },
         { name = "Leave", entry = false }]
anyStateTransitions = [{ destination = "Jump", conditions = [{ parameter = "Jump", mode = "if" }], duration = 0.25, fixedDuration = true }]

[[animatorControllers.layers.states]]
name = "Idle"
tag = "Rest"
motion = "IdleClip"
transitions = [{ destination = "Move", conditions = [{ parameter = "Speed", mode = "greater", threshold = 0.1 }], exitTime = 0.5, interruptionSource = "nextThenCurrent", orderedInterruption = false }]

[[animatorControllers.layers.states]]
name = "Move"
speedParameter = "Speed"
motion = { type = "1D", parameter = "Speed", children = [{ motion = "WalkClip", threshold = 0.0 }, { motion = "RunClip", threshold = 1.0, timeScale = 2.0 }] }
transitions = [{ destination = "Leave", conditions = [{ parameter = "Lives", mode = "equals", threshold = 0 }] }]

[[animatorControllers.layers.states]]
name = "Jump"
behaviours = ["Game.Landing"]
motion = { type = "freeformCartesian", parameter = "Speed", parameterY = "Turn", children = [{ motion = "A", position = [0.0, 0.0] }, { motion = "B", position = [3.0, 4.0] }, { motion = "C", position = [-1.0, 0.0] }] }

[[animatorControllers.layers]]
name = "Upper"
syncedLayer = "Base"
syncedTiming = true
weight = 0.5
blending = "additive"
mask = { human = ["Head", "LeftFingers"], transforms = ["Hips/Spine"] }
motions = { Move = "WaveClip" }
)";

// Walks through kWalker's result in the order of the source: parameters, the shared machine, then
// the layers. References between parts come out as indices, while names that are looked up at run
// time come out as hashes.
TEST(AnimatorControllerManifest, ResolvesNamesKindsAndMotionSets)
{
    const ControllerSource source = Read(kWalker);
    ASSERT_EQ(source.parameters.size(), 5u);
    EXPECT_EQ(source.parameters[0].id, Hash("Speed"));
    EXPECT_EQ(source.parameters[2].kind, ControllerParameterKind::kTrigger);
    // Defaults of all kinds share one numeric field, so the bool's true is stored as 1 and the
    // int's 3 as 3.0.
    EXPECT_EQ(source.parameters[3].defaultValue, 1.0);
    EXPECT_EQ(source.parameters[4].defaultValue, 3.0);

    ASSERT_EQ(source.stateMachines.size(), 1u) << "a synced layer shares its source layer's machine";
    const StateMachineSource& machine = source.stateMachines[0];
    // Base is one set and the synced Upper adds the second; each state then carries one motion for
    // each set.
    EXPECT_EQ(machine.motionSetCount, 2u);
    // The states are listed as Idle, Move, Jump, so Base.Move is index 1.
    EXPECT_EQ(machine.defaultState, 1u) << "\"Layer.State\" addresses a state as its short name does";
    ASSERT_EQ(machine.states.size(), 3u);
    const StateSource& idle = machine.states[0];
    EXPECT_EQ(idle.nameID, Hash("Idle"));
    EXPECT_EQ(idle.pathID, Hash("Base.Idle"));
    // Idle lies directly in its layer, so both of its paths are the same text and have the same
    // hash.
    EXPECT_EQ(idle.fullPathID, Hash("Base.Idle"));
    EXPECT_EQ(idle.tagID, Hash("Rest"));
    ASSERT_EQ(idle.transitions.size(), 1u);
    const TransitionSource& toMove = idle.transitions[0];
    EXPECT_EQ(toMove.destination, 1u);
    // The manifest has no separate switch for this: giving exitTime is what turns it on.
    EXPECT_TRUE(toMove.useExitTime);
    EXPECT_FLOAT_EQ(toMove.exitTime, 0.5f);
    EXPECT_EQ(toMove.interruptionSource, 4u);
    EXPECT_FALSE(toMove.orderedInterruption);
    ASSERT_EQ(toMove.conditions.size(), 1u);
    EXPECT_EQ(toMove.conditions[0].mode, ConditionMode::kGreater);
    // The condition holds Speed's position in the parameter list, not the hash of its name.
    EXPECT_EQ(toMove.conditions[0].parameter, 0);

    const StateSource& move = machine.states[1];
    EXPECT_EQ(move.speedParameter, 0);
    // Leave is entry 1 of the nodes, which gives 30001. States and nodes share the destination
    // field, and a state is stored as its bare index, so the offset is what tells the two apart.
    EXPECT_EQ(move.transitions[0].destination, kFirstNodeDestination + 1) << "a node is 30000 + its index";
    // Entry 0 is the tree from Base and entry 1 is the clip that Upper puts in its place.
    ASSERT_EQ(move.motions.size(), 2u);
    EXPECT_FALSE(move.motions[0].isClip);
    EXPECT_EQ(move.motions[0].children[1].clip, "RunClip");
    // Placements run parallel to children: entry 1 of both belongs to RunClip, one giving the clip
    // and the other its threshold and time scale.
    EXPECT_FLOAT_EQ(move.motions[0].placements[1].threshold, 1.0f);
    EXPECT_FLOAT_EQ(move.motions[0].placements[1].timeScale, 2.0f);
    EXPECT_EQ(move.motions[1].clip, "WaveClip");
    EXPECT_EQ(machine.states[0].motions[1].clip, "")
        << "a state the synced layer leaves out plays nothing there";

    ASSERT_EQ(machine.anyStateTransitions.size(), 1u);
    // The transition goes to the state Jump, index 2. A parameter is called Jump as well, but
    // destinations are looked up among states and nodes only, so the shared name does no harm.
    EXPECT_EQ(machine.anyStateTransitions[0].destination, 2u);
    EXPECT_TRUE(machine.anyStateTransitions[0].fixedDuration);
    ASSERT_EQ(machine.nodes.size(), 2u);
    // Enter leaves out the entry key and is an entry node all the same; Leave has to say entry =
    // false to become an exit.
    EXPECT_TRUE(machine.nodes[0].isEntry);
    EXPECT_FALSE(machine.nodes[1].isEntry);
    EXPECT_EQ(machine.nodes[0].id, Hash("Enter"));
    EXPECT_EQ(machine.nodes[0].transitions[0].conditions[0].mode, ConditionMode::kIfNot);
    // The reader keeps a behaviour's script name as text and does not check that the script
    // exists.
    EXPECT_EQ(machine.states[2].behaviours, std::vector<std::string>{"Game.Landing"});

    ASSERT_EQ(source.layers.size(), 2u);
    const LayerSource& upper = source.layers[1];
    // The synced layer holds the index of its source layer and the motion set it plays in that
    // layer's states.
    EXPECT_EQ(upper.syncedLayer, 0);
    EXPECT_EQ(upper.motionSet, 1u);
    EXPECT_TRUE(upper.syncedTiming);
    EXPECT_EQ(upper.blending, LayerBlending::kAdditive);
    EXPECT_FLOAT_EQ(upper.weight, 0.5f);
    EXPECT_EQ(upper.transformMask, std::vector<std::string>{"Hips/Spine"});
    // The head's muscles (after the six of the body), the jaw among them, and the left hand's bit 57.
    EXPECT_EQ(upper.humanMask[0], 0xFFFu << 7);
    // Bits run on from one 32-bit word to the next, so bit 57 is bit 25 of the second word.
    EXPECT_EQ(upper.humanMask[1], 1u << (57 - 32));
    EXPECT_EQ(upper.humanMask[2], 0u);
    // Base has no mask and gets the full one: 32 + 32 + 2 = 66 bits, so only the lowest two of the
    // third word are set.
    EXPECT_EQ(source.layers[0].humanMask, (std::array<uint32_t, 3>{0xFFFFFFFFu, 0xFFFFFFFFu, 3u}))
        << "no mask: every part";
}

// Checks the per-child and per-pair tables that are computed while reading. Pair tables are flat,
// with the entry for going from child i to child j at j * count + i, so both directions of a pair
// are stored. The freeform Cartesian case comes from the state Jump in kWalker; the directional
// cases call the function directly.
TEST(AnimatorControllerManifest, PrecomputesTheTwoDimensionalData)
{
    const ControllerSource source = Read(kWalker);
    const MotionSource& tree = source.stateMachines[0].states[2].motions[0];
    ASSERT_EQ(tree.kind, BlendTreeKind::kFreeformCartesian);
    const Blend2dPrecomputed& data = tree.blend2d;
    ASSERT_EQ(data.positions.size(), 3u);
    // Child 1 lies at (3, 4), whose distance from the centre is 5.
    EXPECT_FLOAT_EQ(data.magnitudes[1], 5.0f);
    // From child 0 to child 1 (entry 1 * 3 + 0): the vector and the reciprocal of its squared length.
    EXPECT_FLOAT_EQ(data.pairVectors[3][0], 3.0f);
    EXPECT_FLOAT_EQ(data.pairVectors[3][1], 4.0f);
    EXPECT_FLOAT_EQ(data.pairFactors[3], 1.0f / 25.0f);
    // Child 1 has both other children as neighbours, listed in ascending order and without itself.
    EXPECT_EQ(data.neighbours[1], (std::vector<uint32_t>{0, 2}));

    // Directional: the signed angle turning child i onto child j and their scaled magnitude difference.
    const Blend2dPrecomputed directional =
        PrecomputeBlend2d(Blend2dKind::kFreeformDirectional, {{1.0f, 0.0f}, {0.0f, 3.0f}});
    const float pi = 3.14159265f;
    // With two children, entry 1 * 2 + 0 = 2 goes from (1, 0), at angle 0, to (0, 3), at a quarter
    // turn.
    EXPECT_NEAR(directional.pairVectors[2][0], pi / 2, 1e-6f); // from 0 to 1, counter-clockwise
    // The magnitudes are 1 and 3, so they differ by 2. The scale is one over their mean, 1 / ((1 +
    // 3) / 2) = 0.5, which makes the stored difference 1.
    EXPECT_NEAR(directional.pairVectors[2][1], 2.0f * 0.5f, 1e-6f);
    EXPECT_NEAR(directional.pairFactors[2], 0.5f, 1e-6f);
    // Entry 0 * 2 + 1 = 1 is the same pair the other way round, so the angle changes sign.
    EXPECT_NEAR(directional.pairVectors[1][0], -pi / 2, 1e-6f); // from 1 back to 0
    // A child at the centre has no angle to anything.
    const Blend2dPrecomputed centred =
        PrecomputeBlend2d(Blend2dKind::kFreeformDirectional, {{0.0f, 0.0f}, {0.0f, 2.0f}});
    EXPECT_EQ(centred.pairVectors[2][0], 0.0f);
    // The mean of the magnitudes 0 and 2 is 1, so the factor is 1. A child at the centre loses its
    // angle but still takes part in the magnitude scale.
    EXPECT_FLOAT_EQ(centred.pairFactors[2], 1.0f);
}

// Each case appends one fault to a text that is otherwise well formed, and expects the refusal to
// name the exact key and the row it stands on.
TEST(AnimatorControllerManifest, RefusesAtTheKeyAndLine)
{
    // Declares one parameter each of type float, bool and int, called F, B and I, so that a case
    // can pick one of the wrong type for a key.
    const std::string head =
        "[[animatorControllers]]\nname = \"C\"\n"
        "parameters = [{ name = \"F\", type = \"float\" }, { name = \"B\", type = \"bool\" }, "
        "{ name = \"I\", type = \"int\" }]\n";
    const std::string layer = "[[animatorControllers.layers]]\nname = \"L\"\n";
    const std::string idle = "[[animatorControllers.layers.states]]\nname = \"Idle\"\n";
    // The head takes 3 rows and the layer and the state 2 each, 7 together. A key appended to base
    // is therefore on row 8, one appended to head + layer on row 6, and one appended to head alone
    // on row 4. A case that opens a table first moves its fault further down: a second Idle puts
    // its header on row 8 and the repeated name on row 9.
    const std::string base = head + layer + idle;
    const std::string at = "m.toml:";
    // The cases go from the controller's own keys to parameters, transitions, blend trees, layers
    // and masks. The condition modes show how type rules work: "greater" takes a float or an int,
    // "equals" only an int, and "if" a bool or a trigger and no threshold. Where a key holds a
    // list, the index in the expected path picks out the faulty entry: the third mask transform is
    // reported as transforms[2], which also shows that the two before it were accepted.
    const struct
    {
        // The refusal is the beginning of the message, so several expected texts stop part-way
        // through a sentence and leave the rest of the wording free.
        std::string text, refusal;
    } cases[] = {
        {head + "colour = 1\n", at + "4: animatorControllers[0].colour: unknown key"},
        {base + "sped = 2.0\n",
         at + "8: animatorControllers[0].layers[0].states[0].sped: unknown key (did you mean \"speed\"?)"},
        {head + "parameters2 = []\n", at + "4: animatorControllers[0].parameters2: unknown key"},
        {"[[animatorControllers]]\nname = \"C\"\nparameters = [{ name = \"F\", type = \"double\" }]\n",
         at + "3: animatorControllers[0].parameters[0].type: expected one of \"float\", \"int\", \"bool\", "
              "\"trigger\", found \"double\""},
        {"[[animatorControllers]]\nname = \"C\"\nparameters = [{ name = \"F\" }]\n",
         at + "3: animatorControllers[0].parameters[0].type: missing"},
        {base + "speedParameter = \"B\"\n",
         at + "8: animatorControllers[0].layers[0].states[0].speedParameter: parameter \"B\" is not a float"},
        {base + "mirrorParameter = \"F\"\n",
         at + "8: animatorControllers[0].layers[0].states[0].mirrorParameter: parameter \"F\" is not a bool"},
        {base + "speedParameter = \"Fast\"\n",
         at + "8: animatorControllers[0].layers[0].states[0].speedParameter: no parameter \"Fast\""},
        {base + "transitions = [{ destination = \"Run\" }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].destination: no state or node "
              "\"Run\""},
        {base + "transitions = [{ destination = \"Idle\", conditions = [{ parameter = \"B\", mode = "
                "\"greater\" }] }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].conditions[0].parameter: "
              "parameter \"B\" "
              "is not a float or an int"},
        {base + "transitions = [{ destination = \"Idle\", conditions = [{ parameter = \"F\", mode = "
                "\"equals\" }] }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].conditions[0].parameter: "
              "parameter \"F\" "
              "is not an int"},
        {base + "transitions = [{ destination = \"Idle\", conditions = [{ parameter = \"I\", mode = \"if\" "
                "}] }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].conditions[0].parameter: "
              "parameter \"I\" "
              "is not a bool or a trigger"},
        {base + "transitions = [{ destination = \"Idle\", conditions = [{ parameter = \"B\", mode = \"if\", "
                "threshold = 1 }] }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].conditions[0].threshold: \"if\" "
              "and"},
        {base + "transitions = [{ destination = \"Idle\", conditions = [{ parameter = \"Nope\", mode = "
                "\"if\" }] }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].conditions[0].parameter: no "
              "parameter"},
        {base + "transitions = [{ destination = \"Idle\", exitTime = -1.0 }]\n",
         at + "8: animatorControllers[0].layers[0].states[0].transitions[0].exitTime: expected a number from "
              "0"},
        {base + idle, at + "9: animatorControllers[0].layers[0].states[1].name: a second state \"Idle\""},
        {base + "motion = { type = \"1D\", children = [{ motion = \"A\" }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.parameter: missing"},
        {base + "motion = { type = \"1D\", parameter = \"I\", children = [{ motion = \"A\" }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.parameter: parameter \"I\" is not a "
              "float"},
        {base + "motion = { type = \"1D\", parameter = \"F\", children = [] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.children: a blend tree needs"},
        {base + "motion = { type = \"1D\", parameter = \"F\", children = [{ motion = \"A\", position = [0.0, "
                "1.0] }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.children[0].position: only a 2D tree's"},
        {base + "motion = { type = \"simpleDirectional\", parameter = \"F\", children = [{ motion = \"A\", "
                "position = [0.0, 1.0] }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.parameterY: missing"},
        {base +
             "motion = { type = \"freeformDirectional\", parameter = \"F\", parameterY = \"F\", children = "
             "[{ motion = \"A\", position = [1.0, 0.5] }, { motion = \"B\", position = [1.0, 0.5] }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.children[1].position: the same position "
              "as "
              "child 0"},
        {base + "motion = { type = \"direct\", children = [{ motion = \"A\" }] }\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion.children[0].parameter: missing"},
        {base + "motion = 3\n",
         at + "8: animatorControllers[0].layers[0].states[0].motion: expected a clip's name or a blend tree"},
        {base + layer, at + "9: animatorControllers[0].layers[1].name: a second layer \"L\""},
        {base + "[[animatorControllers.layers]]\nname = \"S\"\nsyncedLayer = \"Top\"\n",
         at + "10: animatorControllers[0].layers[1].syncedLayer: no layer \"Top\""},
        {base +
             "[[animatorControllers.layers]]\nname = \"S\"\nsyncedLayer = \"L\"\nmotions = { Run = \"A\" }\n",
         at + "11: animatorControllers[0].layers[1].motions.Run: no state \"Run\" in layer \"L\""},
        {base + "[[animatorControllers.layers]]\nname = \"S\"\nsyncedLayer = \"L\"\nstates = []\n",
         at + "11: animatorControllers[0].layers[1].states: a synced layer plays the states"},
        {head + layer + "motions = { Idle = \"A\" }\n",
         at + "6: animatorControllers[0].layers[0].motions: only a synced layer"},
        {head + layer + "defaultState = \"Walk\"\n",
         at + "6: animatorControllers[0].layers[0].defaultState: no state \"Walk\""},
        {head + layer + "mask = { human = [\"Tail\"] }\n",
         at + "6: animatorControllers[0].layers[0].mask.human[0]: no body part \"Tail\""},
        // A mask names transforms below the animator, never beside or above it ("..Tail" is a name).
        {head + layer + "mask = { transforms = [\"Hips\", \"..Tail\", \"../../etc/Hips\"] }\n",
         at + "6: animatorControllers[0].layers[0].mask.transforms[2]: expected a transform path below the "
              "animator (no \"..\" and no leading \"/\"), found \"../../etc/Hips\""},
        {head + layer + "mask = { transforms = [\"Hips/..\"] }\n",
         at + "6: animatorControllers[0].layers[0].mask.transforms[0]: expected a transform path below"},
        {head + layer + "mask = { transforms = [\"/Hips\"] }\n",
         at + "6: animatorControllers[0].layers[0].mask.transforms[0]: expected a transform path below"},
        {head + layer + "weight = 2.0\n",
         at + "6: animatorControllers[0].layers[0].weight: expected a number from 0"},
        {head + "[[animatorControllers.layers]]\nname = \"A.B\"\n",
         at + "5: animatorControllers[0].layers[0].name: a layer's name"},
    };
    for (const auto& c : cases)
    {
        // Prints the manifest text with a failure, since the cases have no names of their own.
        SCOPED_TRACE(c.text);
        // Position 0 is the only place where this search may match, which makes it a prefix test.
        // A text that the reader accepts gives an empty message, so it fails here as well.
        EXPECT_EQ(Refusal(c.text).rfind(c.refusal, 0), 0u) << Refusal(c.text);
    }
}

// Covers the depth limit from just above it: 17 trees inside one another, where 16 are allowed.
TEST(AnimatorControllerManifest, NestedTreesStopAtTheirDepthLimit)
{
    std::string motion = "\"A\"";
    // Each pass wraps the motion so far as the only child of a new tree. The innermost motion is a
    // plain clip name and adds no level, so 17 passes give a depth of exactly 17.
    for (int i = 0; i < 17; ++i)
        motion = "{ type = \"1D\", parameter = \"F\", children = [{ motion = " + motion + " }] }";
    // The parameter F must be declared, because every level names it and an unknown parameter
    // would be refused in its own right.
    const std::string text =
        "[[animatorControllers]]\nname = \"C\"\nparameters = [{ name = \"F\", type = \"float\" }]\n"
        "[[animatorControllers.layers]]\nname = \"L\"\n[[animatorControllers.layers.states]]\n"
        "name = \"S\"\nmotion = " +
        motion + "\n";
    // Searches the whole message and not just its start, because the key path in front of the
    // wording grows with every level of nesting.
    EXPECT_NE(Refusal(text).find("blend trees nest at most 16 deep"), std::string::npos) << Refusal(text);
}
} // namespace
