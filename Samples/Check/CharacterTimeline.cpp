/*
 * Works out, from a TOML manifest alone, the pose that animated characters should show on each
 * frame. Reading takes the clips first, then the single animator controller, then the scene
 * objects, because states look up clips and transitions look up states and triggers. Evaluation
 * then steps each layer's state machine by the given frame times, samples and blends the clips of
 * its active states, and lays the layers in order over the rest pose. The layers share one set of
 * triggers, which stay raised until a transition takes them. Reading stops at listed features the
 * model does not cover instead of ignoring them.
 */
#include "Samples/Check/CharacterTimeline.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Thrown only inside this file, so reading stays a chain of plain lookups; ReadCharacterSample turns it
// into its error text.
struct ManifestFault
{
    // Starts with the line number and a colon, or with a single space, so that putting the file
    // name and ":" in front gives "file:12: text" or "file: text".
    std::string text;
};

// Does not return, so callers use the checked pointer or value right after the test. A null node,
// or one without a source line, gives a message without a line number.
[[noreturn]] void Fail(const toml::node* node, const std::string& text)
{
    if (node != nullptr && node->source().begin.line > 0)
        throw ManifestFault{std::to_string(node->source().begin.line) + ": " + text};
    throw ManifestFault{" " + text};
}

// The result refers into the parsed document and is valid only as long as the root table lives.
const toml::table& TableAt(const toml::node& node, const std::string& what)
{
    const toml::table* table = node.as_table();
    if (table == nullptr)
        Fail(&node, what + " is no table");
    return *table;
}

// A missing key gives the fallback unless it is required, but a key of the wrong type fails even
// when it is optional, so a slip in the manifest does not hide behind a default.
std::string Text(const toml::table& table, const char* key, const std::string& fallback,
                 bool required = false)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
    {
        if (required)
            Fail(&table, std::string("no \"") + key + "\"");
        return fallback;
    }
    if (!node->is_string())
        Fail(node, std::string("\"") + key + "\" is no string");
    return node->value_or(fallback);
}

// Takes integers as well as floats. TOML can also spell inf and nan, which pass the number test,
// so they are refused separately to keep later comparisons and divisions on finite values.
double Number(const toml::table& table, const char* key, double fallback)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return fallback;
    if (!node->is_number())
        Fail(node, std::string("\"") + key + "\" is no number");
    const double value = node->value_or(fallback);
    if (!std::isfinite(value))
        Fail(node, std::string("\"") + key + "\" is not finite");
    return value;
}

bool Flag(const toml::table& table, const char* key, bool fallback)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return fallback;
    if (!node->is_boolean())
        Fail(node, std::string("\"") + key + "\" is no boolean");
    return node->value_or(fallback);
}

// A missing node leaves out as the caller set it, which is how the defaults of keys and transforms
// survive. An array must have exactly dimension entries, while a single number is copied to every
// component: 2 with dimension 3 gives (2, 2, 2).
void Numbers(const toml::node* node, double* out, int32_t dimension)
{
    if (node == nullptr)
        return;
    if (const toml::array* a = node->as_array())
    {
        if (a->size() != size_t(dimension))
            Fail(node, "expected " + std::to_string(dimension) + " numbers");
        for (int32_t i = 0; i < dimension; ++i)
        {
            if (!a->get(size_t(i))->is_number())
                Fail(node, "a value that is no number");
            out[i] = a->get(size_t(i))->value_or(0.0);
        }
        return;
    }
    if (!node->is_number())
        Fail(node, "a value that is no number");
    for (int32_t i = 0; i < dimension; ++i)
        out[i] = node->value_or(0.0);
}

// The mere presence of a key is refused, whatever its value, so even an explicit false or 0 stops
// the reading.
void Refuse(const toml::table& table, std::initializer_list<const char*> keys, const std::string& what)
{
    for (const char* key : keys)
        if (const toml::node* node = table.get(key))
            Fail(node, what + ": \"" + key + "\" is not modelled by the check");
}

// Guarantees at least one key and strictly rising times. Evaluate relies on both: it reads the
// first and last key unasked and divides by the time between neighbours.
std::vector<CurveKey> ReadKeys(const toml::table& curve, int32_t dimension)
{
    const toml::array* keys = curve["keys"].as_array();
    if (keys == nullptr || keys->empty())
        Fail(&curve, "a curve without keys");
    std::vector<CurveKey> out;
    for (const toml::node& node : *keys)
    {
        const toml::table& k = TableAt(node, "a key");
        CurveKey key;
        key.time = Number(k, "time", 0.0);
        if (k.get("value") == nullptr)
            Fail(&k, "a key without a value");
        Numbers(k.get("value"), key.value, dimension);
        Numbers(k.get("inSlope"), key.inSlope, dimension);
        Numbers(k.get("outSlope"), key.outSlope, dimension);
        if (!out.empty() && !(key.time > out.back().time))
            Fail(&k, "key times do not ascend");
        out.push_back(key);
    }
    return out;
}

void ReadClips(const toml::table& manifest, CharacterSample& sample)
{
    const toml::array* clips = manifest["animationClips"].as_array();
    if (clips == nullptr)
        Fail(&manifest, "no [[animationClips]]");
    for (const toml::node& node : *clips)
    {
        const toml::table& table = TableAt(node, "a clip");
        const std::string name = Text(table, "name", "", true);
        // A clip that does not say legacy = false counts as legacy and is left out, so a state
        // that names it later fails in ReadLeaf.
        if (Flag(table, "legacy", true))
            continue;
        Refuse(table, {"euler", "scale", "float", "source", "cycleOffset", "mirror", "loopBlend"},
               "clip \"" + name + "\"");
        TimelineClip clip;
        clip.loop = Flag(table, "loopTime", false);
        // The number of components also decides the map: 3 goes to positions, 4 to rotations.
        for (const auto& [kind, dimension] : {std::pair{"position", 3}, std::pair{"rotation", 4}})
            if (const toml::array* curves = table[kind].as_array())
                for (const toml::node& c : *curves)
                {
                    const toml::table& curve = TableAt(c, "a curve");
                    auto& into = dimension == 3 ? clip.positions : clip.rotations;
                    // Curves are keyed by transform path, so a second curve of the same kind for
                    // one path replaces the first.
                    into[Text(curve, "path", "")] = ReadKeys(curve, dimension);
                }
        // The length is the latest last key over all curves. Curves ending at 0.5 and 2.0 give a
        // length of 2.0, and the shorter one holds its last value from 0.5 on.
        for (const auto* curves : {&clip.positions, &clip.rotations})
            for (const auto& [path, keys] : *curves)
                clip.length = std::max(clip.length, keys.back().time);
        sample.clips[name] = clip;
    }
}

// Turns the destination name into an index into the layer's states, so states must hold the names
// in the same order as the layer will.
TimelineTransition ReadTransition(const toml::table& table, const std::vector<std::string>& states,
                                  const std::string& layer, const CharacterSample& sample)
{
    Refuse(table, {"canTransitionToSelf"}, "a transition");
    if (Text(table, "interruptionSource", "none") != "none")
        Fail(table.get("interruptionSource"), "interrupted transitions are not modelled by the check");
    TimelineTransition transition;
    const std::string destination = Text(table, "destination", "", true);
    // A destination may be written bare or with its layer: both "Jump" and "Base.Jump" find the
    // state "Jump" of layer "Base".
    const auto found = std::find_if(states.begin(), states.end(),
                                    [&](const std::string& s)
                                    { return s == destination || layer + "." + s == destination; });
    if (found == states.end())
        Fail(table.get("destination"), "no state \"" + destination + "\" in layer " + layer);
    transition.destination = int32_t(found - states.begin());
    if (const toml::array* conditions = table["conditions"].as_array())
        for (const toml::node& c : *conditions)
        {
            const toml::table& condition = TableAt(c, "a condition");
            const std::string parameter = Text(condition, "parameter", "", true);
            const bool trigger =
                std::find(sample.triggers.begin(), sample.triggers.end(), parameter) != sample.triggers.end();
            // A condition without a mode is refused too, since the fallback is the empty string.
            if (Text(condition, "mode", "") != "if" || !trigger)
                Fail(&condition, "only \"if\" conditions on triggers are modelled by the check");
            transition.triggers.push_back(parameter);
        }
    // Whether there is an exit time depends on the key being present, not on its value, so an
    // exitTime of 0 still counts as one.
    transition.hasExitTime = table.get("exitTime") != nullptr;
    transition.exitTime = Number(table, "exitTime", 0.0);
    transition.duration = Number(table, "duration", 0.0);
    transition.fixedDuration = Flag(table, "fixedDuration", false);
    transition.offset = Number(table, "offset", 0.0);
    return transition;
}

// Needs the clips to be read already. A motion that is not a string, such as a nested tree, ends
// in the same failure as an unknown clip name.
void ReadLeaf(const toml::node& node, TimelineState& state, const CharacterSample& sample, double threshold)
{
    const std::string clip = node.value_or(std::string());
    if (!node.is_string() || sample.clips.count(clip) == 0)
        Fail(&node,
             "state " + state.name + ": no animator clip \"" + clip + "\" (nested trees are not modelled)");
    state.leaves.push_back(TimelineLeaf{clip, threshold});
}

// A state ends up with at least one leaf: either the single clip it plays, at threshold 0, or the
// children of a 1D tree. LeafWeights writes to the first leaf without asking.
TimelineState ReadState(const toml::table& table, const CharacterSample& sample)
{
    TimelineState state;
    state.name = Text(table, "name", "", true);
    Refuse(table,
           {"speedParameter", "mirror", "mirrorParameter", "cycleOffset", "cycleOffsetParameter", "footIK",
            "behaviours"},
           "state " + state.name);
    if (!Flag(table, "writeDefaults", true))
        Fail(table.get("writeDefaults"),
             "state " + state.name + ": kept values are not modelled by the check");
    state.speed = Number(table, "speed", 1.0);
    const toml::node* motion = table.get("motion");
    if (motion == nullptr)
        Fail(&table, "state " + state.name + " plays nothing");
    if (const toml::table* tree = motion->as_table())
    {
        if (Text(*tree, "type", "", true) != "1D")
            Fail(tree, "state " + state.name + ": only 1D trees are modelled by the check");
        state.blendParameter = Text(*tree, "parameter", "", true);
        if (sample.floats.count(state.blendParameter) == 0)
            Fail(tree, "state " + state.name + ": no float parameter \"" + state.blendParameter + "\"");
        const toml::array* children = (*tree)["children"].as_array();
        if (children == nullptr || children->empty())
            Fail(tree, "state " + state.name + ": a tree without children");
        for (const toml::node& c : *children)
        {
            const toml::table& child = TableAt(c, "a child");
            Refuse(child, {"timeScale", "mirror", "cycleOffset"}, "state " + state.name);
            // A child without a threshold gets its position in the list, so three plain children
            // stand at 0, 1 and 2. Thresholds must rise strictly, because LeafWeights divides by
            // the gap between neighbours.
            const double threshold = Number(child, "threshold", double(state.leaves.size()));
            if (!state.leaves.empty() && !(threshold > state.leaves.back().threshold))
                Fail(&child, "state " + state.name + ": thresholds do not ascend");
            if (child.get("motion") == nullptr)
                Fail(&child, "a child without a motion");
            ReadLeaf(*child.get("motion"), state, sample, threshold);
        }
    }
    else
        ReadLeaf(*motion, state, sample, 0.0);
    return state;
}

// Parameters are read before the layers, since blend trees check their float parameter and
// conditions their trigger against what is already in sample.
void ReadController(const toml::table& manifest, CharacterSample& sample)
{
    const toml::array* controllers = manifest["animatorControllers"].as_array();
    if (controllers == nullptr || controllers->size() != 1)
        Fail(&manifest, "the check models exactly one [[animatorControllers]]");
    const toml::table& controller = TableAt(*controllers->get(0), "the controller");
    if (const toml::array* parameters = controller["parameters"].as_array())
        for (const toml::node& p : *parameters)
        {
            const toml::table& parameter = TableAt(p, "a parameter");
            const std::string name = Text(parameter, "name", "", true);
            const std::string type = Text(parameter, "type", "", true);
            if (type == "float")
                sample.floats[name] = Number(parameter, "default", 0.0);
            else if (type == "trigger")
                sample.triggers.push_back(name);
            else
                Fail(&parameter,
                     "parameter " + name + ": only floats and triggers are modelled by the check");
        }
    const toml::array* layers = controller["layers"].as_array();
    if (layers == nullptr || layers->empty())
        Fail(&controller, "a controller without layers");
    for (const toml::node& l : *layers)
    {
        const toml::table& table = TableAt(l, "a layer");
        TimelineLayer layer;
        layer.name = Text(table, "name", "", true);
        Refuse(table, {"syncedLayer", "motions", "nodes", "ikPass"}, "layer " + layer.name);
        if (Text(table, "blending", "override") != "override")
            Fail(table.get("blending"),
                 "layer " + layer.name + ": only override layers are modelled by the check");
        layer.weight = Number(table, "weight", 1.0);
        if (const toml::table* mask = table["mask"].as_table())
        {
            Refuse(*mask, {"human"}, "layer " + layer.name);
            // Set even when the mask lists no transforms; such a layer then changes nothing,
            // whereas a layer without a mask reaches all paths.
            layer.masked = true;
            if (const toml::array* paths = (*mask)["transforms"].as_array())
                for (const toml::node& p : *paths)
                    layer.mask.push_back(p.value_or(std::string()));
        }
        const toml::array* states = table["states"].as_array();
        if (states == nullptr || states->empty())
            Fail(&table, "layer " + layer.name + " has no states");
        // Names are gathered in a pass of their own so that a transition can lead to a state
        // further down the list. The pass also proves that each entry is a table, which the next
        // loop dereferences unchecked.
        std::vector<std::string> names;
        for (const toml::node& s : *states)
            names.push_back(Text(TableAt(s, "a state"), "name", "", true));
        for (const toml::node& s : *states)
        {
            layer.states.push_back(ReadState(*s.as_table(), sample));
            if (const toml::array* transitions = (*s.as_table())["transitions"].as_array())
                for (const toml::node& t : *transitions)
                    layer.states.back().transitions.push_back(
                        ReadTransition(TableAt(t, "a transition"), names, layer.name, sample));
        }
        if (const toml::array* transitions = table["anyStateTransitions"].as_array())
            for (const toml::node& t : *transitions)
                layer.anyState.push_back(
                    ReadTransition(TableAt(t, "a transition"), names, layer.name, sample));
        // Without a defaultState the layer starts in its first state.
        const std::string initial = Text(table, "defaultState", names.front());
        const auto found = std::find(names.begin(), names.end(), initial);
        if (found == names.end())
            Fail(table.get("defaultState"), "no state \"" + initial + "\"");
        layer.defaultState = int32_t(found - names.begin());
        sample.layers.push_back(layer);
    }
}

// Returns the first component of the type, or null. An empty script matches any component of that
// type; otherwise the script name must match as well.
const toml::table* ComponentOf(const toml::table& object, const std::string& type,
                               const std::string& script = "")
{
    if (const toml::array* components = object["components"].as_array())
        for (const toml::node& c : *components)
        {
            const toml::table* component = c.as_table();
            if (component != nullptr && (*component)["type"].value_or(std::string()) == type &&
                (script.empty() || (*component)["script"].value_or(std::string()) == script))
                return component;
        }
    return nullptr;
}

// Lists the bones below object depth first, a parent before its children, with paths such as
// "Hips/Spine". The object itself gets no entry and no part in the paths, which must match those
// of the clips' curves.
void ReadRest(const toml::table& object, const std::string& path, std::vector<RestTransform>& rest)
{
    if (const toml::array* children = object["children"].as_array())
        for (const toml::node& c : *children)
        {
            const toml::table& child = TableAt(c, "a child object");
            RestTransform t;
            const std::string name = Text(child, "name", "GameObject");
            t.path = path.empty() ? name : path + "/" + name;
            Numbers(child.get("position"), t.position.data(), 3);
            Numbers(child.get("rotation"), t.rotation.data(), 4);
            rest.push_back(t);
            ReadRest(child, t.path, rest);
        }
}

// The first material colour of a skinned renderer at or below object.
bool RendererColour(const toml::table& manifest, const toml::table& object, std::array<double, 3>& colour)
{
    // The object's own renderer comes before its children's. If its material is not in the
    // manifest the search goes on below, and colour stays untouched when nothing is found.
    if (const toml::table* renderer = ComponentOf(object, "SkinnedMeshRenderer"))
    {
        const std::string material = (*renderer)["fields"]["m_Materials"][0].value_or(std::string());
        if (const toml::array* materials = manifest["materials"].as_array())
            for (const toml::node& m : *materials)
                if ((*m.as_table())["name"].value_or(std::string()) == material)
                {
                    const toml::node_view<const toml::node> rgba = (*m.as_table())["colors"]["_Color"];
                    // Only the first three components are read; a missing one counts as 1.
                    for (size_t c = 0; c < 3; ++c)
                        colour[c] = rgba[c].value_or(1.0);
                    return true;
                }
    }
    if (const toml::array* children = object["children"].as_array())
        for (const toml::node& c : *children)
            if (c.is_table() && RendererColour(manifest, *c.as_table(), colour))
                return true;
    return false;
}

// Goes through the whole object tree, adding characters parent first. With several cameras the
// last one visited sets the position and size.
void ReadObjects(const toml::table& manifest, const toml::array& objects, CharacterSample& sample)
{
    for (const toml::node& node : objects)
    {
        const toml::table& object = TableAt(node, "a scene object");
        if (const toml::table* camera = ComponentOf(object, "Camera"))
        {
            Refuse(object, {"rotation"}, "the camera");
            Numbers(object.get("position"), sample.cameraPosition.data(), 3);
            sample.cameraOrthographic = (*camera)["fields"]["orthographic"].value_or(false);
            sample.cameraSize = (*camera)["fields"]["orthographic size"].value_or(5.0);
            if (!(sample.cameraSize > 0.0) || !std::isfinite(sample.cameraSize))
                Fail(camera, "the camera's orthographic size is not positive");
        }
        if (const toml::table* animator = ComponentOf(object, "Animator"))
        {
            Refuse(object, {"rotation", "scale"}, "animated object");
            TimelineCharacter character;
            character.name = Text(object, "name", "GameObject");
            Numbers(object.get("position"), character.position.data(), 3);
            character.hasHierarchy = (*animator)["fields"]["m_HasTransformHierarchy"].value_or(true);
            // A jumper component that names no frame jumps at 60; without the component the
            // character keeps its default jumpFrame.
            if (const toml::table* jumper = ComponentOf(object, "MonoBehaviour", "Character.Jumper"))
                character.jumpFrame = int32_t((*jumper)["fields"]["jumpFrame"].value_or(int64_t(60)));
            RendererColour(manifest, object, character.colour);
            // One rest pose serves the whole sample: it comes from the first animated object that
            // has a hierarchy and bones below it, and later characters do not change it.
            if (character.hasHierarchy && sample.rest.empty())
                ReadRest(object, "", sample.rest);
            sample.characters.push_back(character);
        }
        if (const toml::array* children = object["children"].as_array())
            ReadObjects(manifest, *children, sample);
    }
}

// Cubic Hermite interpolation between the two keys around time, holding the end values outside
// them. A curve of one key is constant, as one of the two early returns applies.
double Evaluate(const std::vector<CurveKey>& keys, double time, int32_t component)
{
    if (time <= keys.front().time)
        return keys.front().value[component];
    if (time >= keys.back().time)
        return keys.back().value[component];
    // Stops inside the list because time is below the last key's time here.
    size_t i = 1;
    while (keys[i].time < time)
        ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const double dt = b.time - a.time;
    const double s = (time - a.time) / dt;
    const double s2 = s * s;
    const double s3 = s2 * s;
    // Slopes are per second, so they are scaled by dt to fit s, which runs from 0 to 1. Values 0
    // at 0 s and 4 at 2 s with flat slopes give 2 at 1 s; an outSlope of 2 on the first key adds
    // 0.125 x 2 x 2 = 0.5, giving 2.5.
    return (2.0 * s3 - 3.0 * s2 + 1.0) * a.value[component] +
           (s3 - 2.0 * s2 + s) * dt * a.outSlope[component] + (-2.0 * s3 + 3.0 * s2) * b.value[component] +
           (s3 - s2) * dt * b.inSlope[component];
}

double Dot(const Quat& a, const Quat& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// A quaternion of length zero becomes the identity instead of a division by zero. Components are
// in the order x, y, z, w.
Quat Normalize(const Quat& q)
{
    const double length = std::sqrt(Dot(q, q));
    if (!(length > 0.0))
        return {0, 0, 0, 1};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// q turned to the same hemisphere as reference.
Quat Align(const Quat& reference, const Quat& q)
{
    // q and -q are the same rotation, but mixing them component by component would cancel them
    // out, so the sign is chosen before any weighted sum.
    return Dot(reference, q) < 0.0 ? Quat{-q[0], -q[1], -q[2], -q[3]} : q;
}

// The values the controller animates, as transform paths.
struct Pose
{
    std::map<std::string, Vec3> positions;
    std::map<std::string, Quat> rotations;
};

// A weighted sum of poses: rotations aligned with the running sum, a shortfall of weight filled with the
// rest pose, rotations normalised. Inputs of weight 0 take no part, and a lone input of weight exactly 1
// passes through as it is, its rotations not normalised: a mixer hands such an input straight on.
Pose Blend(const std::vector<std::pair<double, Pose>>& inputs, const Pose& rest)
{
    std::vector<const std::pair<double, Pose>*> weighted;
    for (const auto& input : inputs)
        if (input.first > 0.0)
            weighted.push_back(&input);
    if (weighted.size() == 1 && weighted.front()->first == 1.0)
        return weighted.front()->second;
    Pose sum;
    double total = 0.0;
    for (const auto* input : weighted)
    {
        const auto& [weight, pose] = *input;
        total += weight;
        for (const auto& [path, p] : pose.positions)
            for (int c = 0; c < 3; ++c)
                sum.positions[path][c] += weight * p[c];
        for (const auto& [path, q] : pose.rotations)
        {
            // The sum starts at four zeros, so the first rotation has a dot product of 0 with it
            // and goes in unflipped; later ones are turned towards what has been summed so far.
            Quat& s = sum.rotations.try_emplace(path, Quat{0, 0, 0, 0}).first->second;
            const Quat aligned = Align(s, q);
            for (int c = 0; c < 4; ++c)
                s[c] += weight * aligned[c];
        }
    }
    // With weights 0.25 and 0.5 the rest pose takes the missing 0.25. Only paths found in the
    // inputs are filled; other rest paths are not added here.
    if (total < 1.0)
    {
        for (auto& [path, p] : sum.positions)
            for (int c = 0; c < 3; ++c)
                p[c] += (1.0 - total) * rest.positions.at(path)[c];
        for (auto& [path, q] : sum.rotations)
        {
            const Quat aligned = Align(q, rest.rotations.at(path));
            for (int c = 0; c < 4; ++c)
                q[c] += (1.0 - total) * aligned[c];
        }
    }
    for (auto& [path, q] : sum.rotations)
        q = Normalize(q);
    return sum;
}

// Gives one weight per leaf, adding up to 1, with at most two neighbours above 0. The parameter
// keeps its default value, since evaluation takes the sample as const, so a state's weights are
// the same on each frame.
std::vector<double> LeafWeights(const TimelineState& state, const CharacterSample& sample)
{
    std::vector<double> weights(state.leaves.size(), 0.0);
    if (state.leaves.size() == 1 || state.blendParameter.empty())
    {
        weights[0] = 1.0;
        return weights;
    }
    const double p = sample.floats.at(state.blendParameter);
    const size_t last = state.leaves.size() - 1;
    if (p <= state.leaves.front().threshold)
        weights[0] = 1.0;
    else if (p >= state.leaves.back().threshold)
        weights[last] = 1.0;
    else
        for (size_t i = 0; i < last; ++i)
            if (p >= state.leaves[i].threshold && p < state.leaves[i + 1].threshold)
            {
                // With thresholds 0, 1 and 3 and a parameter of 1.5, t is 0.5 / 2 = 0.25 and the
                // weights are 0, 0.75 and 0.25.
                const double t = (p - state.leaves[i].threshold) /
                                 (state.leaves[i + 1].threshold - state.leaves[i].threshold);
                weights[i] = 1.0 - t;
                weights[i + 1] = t;
            }
    return weights;
}

// Seconds per normalized unit at speed 1: the leaves' lengths by their weights, 1 for nothing.
double BlendDuration(const TimelineState& state, const CharacterSample& sample)
{
    // Weights 0.75 and 0.25 on clips of 2 s and 4 s give 2.5 s. Clips that hold a single key at
    // time 0 have length 0; the 1 returned then keeps AdvanceState from dividing by zero.
    const std::vector<double> weights = LeafWeights(state, sample);
    double duration = 0.0;
    for (size_t i = 0; i < weights.size(); ++i)
        duration += weights[i] * sample.clips.at(state.leaves[i].clip).length;
    return duration == 0.0 ? 1.0 : duration;
}

// Takes time in seconds. A looping clip wraps it, also from below, so -0.5 in a clip of 2 s reads
// at 1.5; other clips stop at their ends.
Pose ClipPose(const TimelineClip& clip, double time, const Pose& rest)
{
    if (clip.loop && clip.length > 0.0)
    {
        time = std::fmod(time, clip.length);
        if (time < 0.0)
            time += clip.length;
    }
    else
        time = std::clamp(time, 0.0, clip.length);
    // Starting from the rest pose gives a value to animated paths that this clip has no curve for,
    // so a state that leaves a bone alone puts it back to rest rather than keeping the last
    // state's value.
    Pose pose = rest;
    for (const auto& [path, keys] : clip.positions)
        for (int c = 0; c < 3; ++c)
            pose.positions[path][c] = Evaluate(keys, time, c);
    // The sampled rotation as the curves give it, off the unit sphere between keys: only a blend of
    // several inputs normalises it, so a rotation passed on alone reaches the layers unnormalised.
    for (const auto& [path, keys] : clip.rotations)
        for (int c = 0; c < 4; ++c)
            pose.rotations[path][size_t(c)] = Evaluate(keys, time, c);
    return pose;
}

Pose StatePose(const TimelineState& state, double normalizedTime, const CharacterSample& sample,
               const Pose& rest)
{
    const std::vector<double> weights = LeafWeights(state, sample);
    std::vector<std::pair<double, Pose>> inputs;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        const TimelineClip& clip = sample.clips.at(state.leaves[i].clip);
        // All leaves share the normalized time, which keeps clips of different lengths in step: at
        // 0.5 a clip of 2 s is read at 1 s and one of 4 s at 2 s.
        inputs.emplace_back(weights[i], ClipPose(clip, normalizedTime * clip.length, rest));
    }
    return Blend(inputs, rest);
}

// One layer's state machine as the engine keeps it.
struct LayerRun
{
    int32_t current = 0;
    // Normalized time: 1 is one pass through the state, and it keeps growing past 1 instead of
    // wrapping. The durations are the seconds that one such unit takes.
    double currentTime = 0.0;
    double currentDuration = 0.0;
    bool inTransition = false;
    int32_t next = 0;
    double nextTime = 0.0;
    double nextDuration = 0.0;
    // Part of the transition done, where 1 or more completes it. It is counted against
    // transitionDuration, which is in seconds if fixed is set and otherwise in normalized units of
    // the current state.
    double progress = 0.0;
    double transitionDuration = 0.0;
    bool fixed = false;
    // Set on the frame a transition fires and cleared later in that same frame, once the next
    // state's duration is known and its start time can be worked out.
    bool startPending = false;
    double startOffset = 0.0;
    double pendingSeconds = 0.0;
};

struct Fired
{
    bool fire = false;
    // Normalized time by which the frame overshot the exit time; 0 for a transition fired by
    // triggers alone.
    double remainder = 0.0;
};

// Tells whether t fires in the step from before to now, both normalized times. Without an exit
// time it needs at least one trigger; with one, the step must cross it and all listed triggers
// must be raised.
Fired TestTransition(const TimelineTransition& t, double before, double now, const std::set<std::string>& set)
{
    Fired result;
    result.fire = !t.triggers.empty();
    if (t.hasExitTime)
    {
        result.fire = false;
        const double e = t.exitTime;
        // An exit time above 1 is met once, counted from the state's start, while one up to 1
        // comes round again in each loop and is compared with the fractional parts only.
        if (e > 1.0)
        {
            if (before >= e || now < e)
                return result;
            result = {true, now - e};
        }
        else
        {
            // Handles a step over a loop's end by shifting one bound by 1. From 0.9 to 1.05, a is
            // 0.9 and b 0.05, so lo is -0.1 and hi 1.05: an exit time of 0.02 fires with 0.03 left
            // over, and one of 0.95 with 0.1.
            const double a = before - std::trunc(before), b = now - std::trunc(now);
            const double lo = a > b ? a - 1.0 : a, hi = a > b ? b + 1.0 : b;
            if (lo < e && e <= b)
                result = {true, b - e};
            else if (a < e && e <= hi)
                result = {true, hi - e};
            else
                return result;
        }
    }
    // Each listed trigger has to be raised; a missing one cancels a crossed exit time too.
    for (const std::string& trigger : t.triggers)
        result.fire = result.fire && set.count(trigger) != 0;
    return result;
}

// Advances a state by dt: its duration and new normalized time.
void AdvanceState(const TimelineState& state, const CharacterSample& sample, double dt, double& time,
                  double& duration)
{
    const double blend = BlendDuration(state, sample);
    const double speed = std::fabs(state.speed);
    // Speed 0 makes the duration infinite and leaves the time where it is. At speed 2 a blend of 3
    // s lasts 1.5 s, and a dt of 0.3 adds 0.2.
    duration = speed == 0.0 ? kInfinity : blend / speed;
    time += speed * dt / blend;
}

// One frame of a layer: its pose after the state machine's update.
Pose StepLayer(const TimelineLayer& layer, LayerRun& run, double dt, const std::set<std::string>& triggers,
               std::set<std::string>& consumed, const CharacterSample& sample, const Pose& rest)
{
    // Kept from before the advance, because the exit time test needs both ends of this frame's
    // step.
    const double before = run.currentTime;
    AdvanceState(layer.states[size_t(run.current)], sample, dt, run.currentTime, run.currentDuration);
    bool fired = false;
    double remainder = 0.0;
    // No transition is looked at while another runs, so a trigger raised meanwhile waits until it
    // has ended. Any-state transitions go before the state's own, and within a list the first that
    // fires wins.
    if (!run.inTransition)
        for (const std::vector<TimelineTransition>* list :
             {&layer.anyState, &layer.states[size_t(run.current)].transitions})
        {
            for (const TimelineTransition& t : *list)
            {
                const Fired result = TestTransition(t, before, run.currentTime, triggers);
                remainder = result.remainder;
                // A transition to the state already playing is passed over, and its triggers stay
                // raised.
                if (!result.fire || t.destination == run.current)
                    continue;
                // Only noted here; the caller removes the triggers after all layers have stepped,
                // so that several layers can answer the same trigger in one frame.
                consumed.insert(t.triggers.begin(), t.triggers.end());
                run.inTransition = true;
                run.next = t.destination;
                run.progress = 0.0;
                run.transitionDuration = t.duration;
                run.fixed = t.fixedDuration;
                run.startPending = true;
                run.startOffset = t.offset;
                // The overshoot is turned into seconds because the two states count time in
                // different units. With an exit time of 0.9 reached at 0.95 in a state of 2 s,
                // 0.05 becomes 0.1 s.
                run.pendingSeconds =
                    std::isinf(run.currentDuration) ? 0.0 : result.remainder * run.currentDuration;
                fired = true;
                break;
            }
            if (fired)
                break;
        }
    const TimelineState& current = layer.states[size_t(run.current)];
    if (!run.inTransition)
        return StatePose(current, run.currentTime, sample, rest);
    // On the firing frame only the overshoot counts as progress, not the whole dt. For an
    // overshoot of 0.05 in a state of 2 s, a transition of 0.25 normalized units is at 0.2, and a
    // fixed one of 0.25 s is at 0.1 / 0.25 = 0.4.
    const double unit = run.fixed ? 1.0 : (run.currentDuration == 0.0 ? 1.0 : run.currentDuration);
    const double step = fired ? 0.0 : dt / unit;
    const double scale = run.fixed ? (std::isinf(run.currentDuration) ? 1.0 : run.currentDuration) : 1.0;
    // A transition of duration 0 is complete at once, so the frame shows the next state alone and
    // the switch below follows in the same call.
    run.progress += run.transitionDuration == 0.0 ? 1.0 : (step + remainder * scale) / run.transitionDuration;
    const double p = std::clamp(run.progress, 0.0, 1.0);
    const TimelineState& next = layer.states[size_t(run.next)];
    // Must come before the pending start, which divides by nextDuration. The time it adds on the
    // firing frame is overwritten there.
    AdvanceState(next, sample, dt, run.nextTime, run.nextDuration);
    if (run.startPending)
    {
        // The next state starts at its offset plus the overshoot in its own units: 0.1 s in a
        // state of 0.5 s adds 0.2.
        run.nextTime = run.startOffset + run.pendingSeconds / run.nextDuration;
        run.startPending = false;
    }
    const Pose pose = Blend({{1.0 - p, StatePose(current, run.currentTime, sample, rest)},
                             {p, StatePose(next, run.nextTime, sample, rest)}},
                            rest);
    // Done after the blend, so the pose still comes from the transition, while run already holds
    // the new state. The caller therefore reports the destination on the frame that completes the
    // transition.
    if (run.progress >= 1.0)
    {
        run.inTransition = false;
        run.current = run.next;
        run.currentTime = run.nextTime;
        run.currentDuration = run.nextDuration;
        run.nextTime = 0.0;
    }
    return pose;
}

// Paths are compared whole: listing a bone does not bring in its children.
bool InMask(const TimelineLayer& layer, const std::string& path)
{
    return !layer.masked || std::find(layer.mask.begin(), layer.mask.end(), path) != layer.mask.end();
}

// Moves the masked-in values of output towards the layer by its weight: at 0.25 a position
// component goes from 2 to 3 when the layer says 6. At 1 or more the layer's value replaces what
// lies below.
void LayOver(const TimelineLayer& layer, const Pose& input, Pose& output)
{
    const double w = layer.weight;
    for (const auto& [path, p] : input.positions)
        if (InMask(layer, path))
            for (int c = 0; c < 3; ++c)
                output.positions[path][c] =
                    w >= 1.0 ? p[c] : output.positions[path][c] + w * (p[c] - output.positions[path][c]);
    for (const auto& [path, q] : input.rotations)
        if (InMask(layer, path))
        {
            Quat& base = output.rotations[path];
            const Quat aligned = Align(base, q);
            Quat moved;
            for (int c = 0; c < 4; ++c)
                moved[size_t(c)] = base[size_t(c)] + w * (aligned[size_t(c)] - base[size_t(c)]);
            // At full weight q is taken as it is, neither flipped nor normalised, so the result
            // does not depend on the layers below.
            base = w >= 1.0 ? q : Normalize(moved);
        }
}
} // namespace

// The standard reflected CRC-32 over the bytes of text, returned as a signed number, so that half
// of the range comes out negative: "123456789" gives 0xCBF43926, which is -873187034. An empty
// text gives 0.
int32_t StateNameHash(const std::string& text)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : text)
    {
        // For each bit, 0 minus the lowest bit is either all ones or 0, so the polynomial goes in
        // only when the bit shifted out was 1.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return int32_t(~crc);
}

// The Hamilton product with w last. Used for rotating, a * b turns by b first and then by a, so
// the order of the arguments matters.
Quat MultiplyQuat(const Quat& a, const Quat& b)
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// Computes q v q*, where the conjugate stands for the inverse. That holds only for a unit q; any
// other length scales the result by its square. A quarter turn about z takes (1, 0, 0) to (0, 1,
// 0).
Vec3 RotateVector(const Quat& q, const Vec3& v)
{
    const Quat r = MultiplyQuat(MultiplyQuat(q, {v[0], v[1], v[2], 0.0}), {-q[0], -q[1], -q[2], q[3]});
    return {r[0], r[1], r[2]};
}

// Fills sample as it reads, so after a false return it may hold part of the manifest and should
// not be used. The error begins with the file name and, where known, the line.
bool ReadCharacterSample(const std::string& manifest, CharacterSample& sample, std::string& error)
{
    try
    {
        const toml::table root = toml::parse_file(manifest);
        // The order matters: the controller checks its motions against these clips.
        ReadClips(root, sample);
        ReadController(root, sample);
        const toml::array* scenes = root["scenes"].as_array();
        const toml::array* objects = scenes != nullptr && !scenes->empty()
                                         ? (*scenes->get(0)->as_table())["objects"].as_array()
                                         : nullptr;
        if (objects == nullptr)
            Fail(&root, "no scene objects");
        ReadObjects(root, *objects, sample);
        if (sample.rest.empty())
            Fail(&root, "no animated object has bone objects");
    }
    catch (const toml::parse_error& e)
    {
        error = manifest + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return false;
    }
    catch (const ManifestFault& fault)
    {
        error = manifest + ":" + fault.text;
        return false;
    }
    return true;
}

// Returns one frame for each delta time, in order. It expects a sample that ReadCharacterSample
// accepted, since it uses the first layer and the state indices without checking them.
std::vector<TimelineFrame> EvaluateCharacterTimeline(const CharacterSample& sample,
                                                     const std::vector<double>& deltaTimes, int32_t jumpFrame)
{
    Pose rest;
    // One set holds both kinds of path, kept apart by the prefix: "pHips" means that a position
    // curve exists for Hips, "rHips" a rotation curve.
    std::set<std::string> animated;
    for (const auto& [name, clip] : sample.clips)
    {
        for (const auto& [path, keys] : clip.positions)
            animated.insert("p" + path);
        for (const auto& [path, keys] : clip.rotations)
            animated.insert("r" + path);
    }
    for (const RestTransform& t : sample.rest)
    {
        // Only values that some clip animates enter the rest pose used for blending; the others
        // come straight from sample.rest at the end of each frame.
        if (animated.count("p" + t.path) != 0)
            rest.positions[t.path] = t.position;
        if (animated.count("r" + t.path) != 0)
            rest.rotations[t.path] = Normalize(t.rotation);
    }
    std::vector<LayerRun> runs(sample.layers.size());
    for (size_t l = 0; l < runs.size(); ++l)
        runs[l].current = sample.layers[l].defaultState;
    std::set<std::string> triggers;
    std::vector<TimelineFrame> frames;
    for (size_t f = 0; f < deltaTimes.size(); ++f)
    {
        // Frames are counted from 1 here, so a jumpFrame of 60 raises all triggers at index 59,
        // and 0 never raises them.
        if (int32_t(f + 1) == jumpFrame)
            triggers.insert(sample.triggers.begin(), sample.triggers.end());
        std::set<std::string> consumed;
        Pose output = rest;
        for (size_t l = 0; l < runs.size(); ++l)
        {
            const Pose layer =
                StepLayer(sample.layers[l], runs[l], deltaTimes[f], triggers, consumed, sample, rest);
            // Each layer's pose covers all values in rest, so an unmasked layer of weight 1 hides
            // the ones before it completely; order and masks decide what shows.
            LayOver(sample.layers[l], layer, output);
        }
        for (const std::string& trigger : consumed)
            triggers.erase(trigger);
        TimelineFrame frame;
        const TimelineLayer& base = sample.layers.front();
        const std::string& state = base.states[size_t(runs.front().current)].name;
        // Taken from the first layer only, after its step. The time is normalized and can exceed
        // 1, and the duration is infinite for a state of speed 0.
        frame.base = {StateNameHash(base.name + "." + state), StateNameHash(state), runs.front().currentTime,
                      runs.front().currentDuration};
        // Starts from the full bone list, which keeps its order and the bones that no clip moves;
        // animated values then replace theirs by path.
        frame.pose = sample.rest;
        for (RestTransform& t : frame.pose)
        {
            if (const auto p = output.positions.find(t.path); p != output.positions.end())
                t.position = p->second;
            // Writing a rotation to its transform normalises it.
            if (const auto q = output.rotations.find(t.path); q != output.rotations.end())
                t.rotation = Normalize(q->second);
        }
        frames.push_back(frame);
    }
    return frames;
}
