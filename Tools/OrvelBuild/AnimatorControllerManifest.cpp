// [[animatorControllers]]: a controller's parameters, layers and state machines read from the manifest.
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"

#include "Runtime/Animation/Runtime/HumanNames.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// Blend trees nest; deeper than this is a manifest fault, not a controller anyone draws.
constexpr int kMaxTreeDepth = 16;

// Builds the key paths that failures report: Joined adds a name and this adds a position counted
// from 0, so the third layer under a key "c" reads "c.layers[2]" when Joined puts a dot between
// names.
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// Turns names into the numeric ids stored for parameters, states, tags and nodes. It hashes the
// bytes as written, so case and spaces matter, and a state's path id needs exactly the
// "Layer.State" text.
uint32_t NameHash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// Fails at TABLE's name with MESSAGE when an entry of EARLIER already has NAME.
template <typename Entries>
void FailIfTaken(const Entries& earlier, const std::string& name, const toml::table& table,
                 const std::string& where, const std::string& message)
{
    // Callers run this before they append the new entry, otherwise the entry would match itself.
    // The name key is dereferenced without a check, so TABLE must have one. The scan is linear and
    // compares the full text, not the hash.
    for (const auto& entry : earlier)
        if (entry.name == name)
            FailAt(*Find(table, "name"), Joined(where, "name"), message);
}

float FloatOf(const toml::node& value, const std::string& key, double low, double high)
{
    // Reads the value as a double, so a whole number such as 1 passes where a float is wanted. The
    // isfinite test is needed beside the range test: NaN compares false with both bounds and would
    // otherwise slip through.
    const std::optional<double> number = value.value<double>();
    if (!number || !std::isfinite(*number) || *number < low || *number > high)
    {
        // A number outside the range is reported with the range alone; the kind of value found is
        // added only when it was no number at all.
        char range[64];
        std::snprintf(range, sizeof range, "expected a number from %g to %g", low, high);
        FailAt(value, key, range + (number ? std::string() : ", found " + KindOf(value)));
    }
    // Narrowing comes after the range check. The widest range used in this code, plus or minus
    // 3.4e38, still fits a float, so the cast cannot overflow.
    return float(*number);
}

float FloatIn(const toml::table& entry, const char* name, const std::string& key, float fallback, double low,
              double high)
{
    // The fallback is returned as it stands, without the range check, so a caller has to pass one
    // that makes sense for its key.
    const toml::node* value = Find(entry, name);
    return value != nullptr ? FloatOf(*value, Joined(key, name), low, high) : fallback;
}

// A choice among names; the index of the one given, fallback when absent.
uint32_t ChoiceIn(const toml::table& entry, const char* name, const std::string& key,
                  std::initializer_list<const char*> names, uint32_t fallback)
{
    const toml::node* value = Find(entry, name);
    if (value == nullptr)
        return fallback;
    const std::string text = TextOf(entry, name, key, nullptr);
    // Counts the candidates passed so far. Callers cast the result to an enum or index an array
    // with it, so the order of the names is part of the contract: with "float", "int", "bool",
    // "trigger", the text "bool" gives 2.
    uint32_t index = 0;
    std::string listed;
    for (const char* candidate : names)
    {
        if (text == candidate)
            return index;
        listed += (index++ == 0 ? "\"" : ", \"") + std::string(candidate) + "\"";
    }
    // Reached when no candidate matched. Nothing is returned after it, so the function depends on
    // FailAt not returning.
    FailAt(*value, Joined(key, name), "expected one of " + listed + ", found \"" + text + "\"");
}

// Reads one controller into m_Source, resolving names to indices as it goes. Each step looks up
// what earlier steps stored, so the order of the reads matters, and one reader serves one
// controller.
class ControllerReader
{
public:
    ControllerSource Read(const toml::table& entry, const std::string& key)
    {
        CheckKeys(entry, ManifestTable::kAnimatorController, key);
        m_Source.name = TextOf(entry, "name", key, nullptr);
        // Parameters come before layers because blend trees, state settings and conditions turn
        // parameter names into indices through m_Source.parameters, which must be complete by
        // then.
        ReadParameters(entry, key);
        ReadLayers(entry, key);
        // A member is not moved implicitly on return, so the move is spelled out to avoid a deep
        // copy. It leaves m_Source moved-from, which is why the reader must not be used again.
        return std::move(m_Source);
    }

private:
    void ReadParameters(const toml::table& entry, const std::string& key)
    {
        const toml::array& parameters = ArrayOf(entry, "parameters", key);
        // Parameters are stored in manifest order, and that position is the index ParameterIn
        // hands out. Reordering the vector later would break each stored reference.
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const std::string where = Indexed(Joined(key, "parameters"), i);
            const toml::table& table = TableOf(parameters[i], where);
            CheckKeys(table, ManifestTable::kControllerParameter, where);
            ControllerParameterSource parameter;
            parameter.name = TextOf(table, "name", where, nullptr);
            if (parameter.name.empty())
                FailAt(*Find(table, "name"), Joined(where, "name"), "a parameter needs a name");
            FailIfTaken(m_Source.parameters, parameter.name, table, where,
                        "a second parameter \"" + parameter.name + "\"");
            parameter.id = NameHash(parameter.name);
            // Parallel to the list of names on the ChoiceIn call below: index 3, "trigger", picks
            // kTrigger. Change both together.
            static constexpr ControllerParameterKind kinds[] = {
                ControllerParameterKind::kFloat, ControllerParameterKind::kInt,
                ControllerParameterKind::kBool, ControllerParameterKind::kTrigger};
            parameter.kind = kinds[ChoiceIn(table, "type", where, {"float", "int", "bool", "trigger"}, 0)];
            // The type is required. ChoiceIn falls back to index 0 when the key is absent, and
            // this check keeps that silent "float" from being accepted.
            if (Find(table, "type") == nullptr)
                FailAt(table, Joined(where, "type"), "missing: \"float\", \"int\", \"bool\" or \"trigger\"");
            // The kind has to be settled first, since it decides which sort of value the default
            // may be.
            parameter.defaultValue = ReadDefault(table, where, parameter.kind);
            m_Source.parameters.push_back(std::move(parameter));
        }
    }

    static double ReadDefault(const toml::table& table, const std::string& where,
                              ControllerParameterKind kind)
    {
        // All kinds share one double: a bool or trigger becomes 1.0 or 0.0, an int keeps its value
        // exactly because a double holds any 32-bit integer, and a missing default is 0.
        const toml::node* value = Find(table, "default");
        if (value == nullptr)
            return 0.0;
        const std::string at = Joined(where, "default");
        if (kind == ControllerParameterKind::kBool || kind == ControllerParameterKind::kTrigger)
            return BooleanOf(*value, at) ? 1.0 : 0.0;
        if (kind == ControllerParameterKind::kInt)
        {
            // value_exact does not convert, so 2.0 is refused for an int parameter even though it
            // is whole. The range test then keeps 64-bit TOML integers such as 3000000000 out.
            const std::optional<int64_t> number = value->value_exact<int64_t>();
            if (!number || *number < INT32_MIN || *number > INT32_MAX)
                FailAt(*value, at, "expected a 32-bit integer, found " + KindOf(*value));
            return double(*number);
        }
        return FloatOf(*value, at, -3.4e38, 3.4e38);
    }

    // The parameter a key names, which must be of one of the kinds; its index.
    int32_t ParameterIn(const toml::table& table, const char* name, const std::string& where,
                        std::initializer_list<ControllerParameterKind> kinds, const char* kindText)
    {
        // An absent key gives -1 and is not an error here. Callers for which the parameter is
        // required test for a negative result or check for the key beforehand.
        const toml::node* value = Find(table, name);
        if (value == nullptr)
            return -1;
        const std::string at = Joined(where, name);
        const std::string text = TextOf(table, name, where, nullptr);
        for (size_t i = 0; i < m_Source.parameters.size(); ++i)
        {
            if (m_Source.parameters[i].name != text)
                continue;
            // Parameter names are unique, so once the name matches, a wrong kind is a final
            // failure and there is no point in searching on.
            for (ControllerParameterKind kind : kinds)
                if (m_Source.parameters[i].kind == kind)
                    return int32_t(i);
            FailAt(*value, at, "parameter \"" + text + "\" is not " + kindText);
        }
        // Views into the names held by m_Source, good for the length of this call, gathered just
        // for the spelling suggestion.
        std::vector<std::string_view> known;
        for (const ControllerParameterSource& parameter : m_Source.parameters)
            known.push_back(parameter.name);
        FailAt(*value, at, "no parameter \"" + text + "\"" + DidYouMean(NearestKey(text, known)));
    }

    int32_t FloatParameterIn(const toml::table& table, const char* name, const std::string& where)
    {
        return ParameterIn(table, name, where, {ControllerParameterKind::kFloat}, "a float");
    }

    void ReadLayers(const toml::table& entry, const std::string& key)
    {
        // Works in passes over the same list: names, then layers with states of their own, then
        // synced layers, then settings, then transitions. Each pass relies on the ones before it.
        const toml::array& layers = ArrayOf(entry, "layers", key);
        // Names first: a synced layer may name a layer written after it.
        std::vector<const toml::table*> tables;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const std::string where = Indexed(Joined(key, "layers"), i);
            const toml::table& table = TableOf(layers[i], where);
            CheckKeys(table, ManifestTable::kControllerLayer, where);
            LayerSource layer;
            layer.name = TextOf(table, "name", where, nullptr);
            if (layer.name.empty() || layer.name.find('.') != std::string::npos)
                FailAt(*Find(table, "name"), Joined(where, "name"),
                       "a layer's name is not empty and holds no '.' (it starts its states' paths)");
            FailIfTaken(m_Source.layers, layer.name, table, where, "a second layer \"" + layer.name + "\"");
            m_Source.layers.push_back(std::move(layer));
            // Keeps a pointer into the parsed document, so the document must stay unchanged while
            // the passes run. tables[i] and m_Source.layers[i] describe the same layer.
            tables.push_back(&table);
        }
        // From here m_Source.layers no longer grows, so the references to its elements passed to
        // the readers stay valid while state machines are appended.
        for (size_t i = 0; i < tables.size(); ++i)
            if (Find(*tables[i], "syncedLayer") == nullptr)
                ReadOwnLayer(*tables[i], Indexed(Joined(key, "layers"), i), m_Source.layers[i]);
        // Synced layers wait until the layers with states have built their machines, because they
        // copy the machine's index and add a motion slot to its states.
        for (size_t i = 0; i < tables.size(); ++i)
            if (Find(*tables[i], "syncedLayer") != nullptr)
                ReadSyncedLayer(*tables[i], Indexed(Joined(key, "layers"), i), int32_t(i));
        for (size_t i = 0; i < tables.size(); ++i)
            ReadLayerSettings(*tables[i], Indexed(Joined(key, "layers"), i), m_Source.layers[i]);
        // Runs after states and nodes are stored, so a transition may name a state written later
        // in the list. Synced layers are skipped: they share their source's machine and its
        // transitions.
        for (size_t i = 0; i < tables.size(); ++i)
            if (Find(*tables[i], "syncedLayer") == nullptr)
                ReadTransitions(*tables[i], Indexed(Joined(key, "layers"), i), m_Source.layers[i]);
    }

    void ReadLayerSettings(const toml::table& table, const std::string& where, LayerSource& layer)
    {
        layer.weight = FloatIn(table, "weight", where, 1.0f, 0.0, 1.0);
        // The index is cast straight to LayerBlending, so the names must follow the order of its
        // enumerators.
        layer.blending = LayerBlending(ChoiceIn(table, "blending", where, {"override", "additive"}, 0));
        layer.ikPass = FlagOf(table, "ikPass", where, false);
        if (const toml::node* mask = Find(table, "mask"))
            ReadMask(TableOf(*mask, Joined(where, "mask")), Joined(where, "mask"), layer);
    }

    void ReadMask(const toml::table& mask, const std::string& where, LayerSource& layer)
    {
        CheckKeys(mask, ManifestTable::kControllerMask, where);
        // The key's presence matters, not just its content. Without it humanMask keeps its
        // default; with an empty list all three words are cleared and no body part is in the mask.
        if (Find(mask, "human") != nullptr)
        {
            layer.humanMask = {0, 0, 0};
            const toml::array& parts = ArrayOf(mask, "human", where);
            for (size_t i = 0; i < parts.size(); ++i)
            {
                const std::string at = Indexed(Joined(where, "human"), i);
                if (!parts[i].is_string())
                    FailAt(parts[i], at, "expected a body part's name, found " + KindOf(parts[i]));
                AddMaskPart(parts[i], at, parts[i].as_string()->get(), layer.humanMask);
            }
        }
        const toml::array& transforms = ArrayOf(mask, "transforms", where);
        for (size_t i = 0; i < transforms.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, "transforms"), i);
            if (!transforms[i].is_string())
                FailAt(transforms[i], at, "expected a transform path, found " + KindOf(transforms[i]));
            const std::string path = transforms[i].as_string()->get();
            // The text is checked as plain text before its path segments are looked at. The path
            // is then stored as written, without being looked up in a hierarchy here.
            CheckPlainText(transforms[i], path, at);
            CheckMaskPath(transforms[i], path, at);
            layer.transformMask.push_back(path);
        }
    }

    // A transform mask names transforms of the animator's hierarchy, by their paths from it.
    static void CheckMaskPath(const toml::node& at, const std::string& path, const std::string& key)
    {
        bool leaves = path.starts_with('/');
        // Walks the path segment by segment and compares whole segments, so "Hips/../Spine" fails
        // at its second segment while "..Hips" passes. For the last segment find gives npos and
        // min turns it into the path's length; start then moves past the end and the loop stops.
        for (size_t start = 0; start <= path.size() && !leaves;)
        {
            const size_t end = std::min(path.find('/', start), path.size());
            leaves = std::string_view(path).substr(start, end - start) == "..";
            start = end + 1;
        }
        if (leaves)
            FailAt(at, key,
                   "expected a transform path below the animator (no \"..\" and no leading \"/\"), found \"" +
                       path + "\"");
    }

    static void AddMaskPart(const toml::node& at, const std::string& key, const std::string& part,
                            std::array<uint32_t, 3>& mask)
    {
        // The part's position in this list is its identity: MaskBitsOf takes the index, not the
        // name.
        const std::vector<std::string>& names = ControllerMaskPartNames();
        size_t index = 0;
        while (index < names.size() && names[index] != part)
            ++index;
        if (index == names.size())
        {
            std::vector<std::string_view> known(names.begin(), names.end());
            FailAt(at, key, "no body part \"" + part + "\"" + DidYouMean(NearestKey(part, known)));
        }
        // The mask is 96 bits in three words. Bit 57 lands in word 1 (57 / 32) at position 25 (57
        // % 32). Bits are ORed in, so a part listed twice changes nothing.
        for (uint32_t bit : MaskBitsOf(index))
            mask[bit / 32] |= 1u << (bit % 32);
    }

    // The pose bits of a body part of ControllerMaskPartNames: a muscle group by its names, or one goal,
    // hand or root bit.
    static std::vector<uint32_t> MaskBitsOf(size_t part)
    {
        // Row r serves part r + 1, so part 3, "LeftLeg", uses row 2. A prefix takes in each muscle
        // whose name starts with it, and nullptr pads a shorter row and is skipped in the loop
        // below.
        static const char* const musclePrefixes[][4] = {
            {"Spine", "Chest", "UpperChest", nullptr},
            {"Neck", "Head", "Left Eye", "Right Eye"},
            {"Left Upper Leg", "Left Lower Leg", "Left Foot", "Left Toes"},
            {"Right Upper Leg", "Right Lower Leg", "Right Foot", "Right Toes"},
            {"Left Shoulder", "Left Arm", "Left Forearm", "Left Hand"},
            {"Right Shoulder", "Right Arm", "Right Forearm", "Right Hand"},
        };
        // Indexed by part - 6: part 7, "LeftFingers", gives slot 1 and bit 57, and part 9,
        // "LeftFootIK", gives slot 3 and bit 53. Slot 0 is not reached, since part 0 returns early
        // and parts 1 to 6 take the muscle branch.
        static const uint32_t singleBits[] = {0, 57, 58, 53, 54, 55, 56}; // root, fingers, then the goals
        std::vector<uint32_t> bits;
        if (part == 0)
            return {0};
        if (part <= 6)
        {
            // Bit 0 belongs to the root, so muscle m sits at bit 1 + m.
            for (uint32_t m = 0; m < trovant::human::kMuscleCount; ++m)
                for (const char* prefix : musclePrefixes[part - 1])
                    if (prefix != nullptr &&
                        std::strncmp(trovant::human::kMuscleNames[m], prefix, std::strlen(prefix)) == 0)
                        bits.push_back(1 + m);
            // The head's group holds the jaw, which no prefix above names.
            if (part == 2)
                for (uint32_t m = 0; m < trovant::human::kMuscleCount; ++m)
                    if (std::strncmp(trovant::human::kMuscleNames[m], "Jaw", 3) == 0)
                        bits.push_back(1 + m);
            return bits;
        }
        return {singleBits[part - 6]};
    }

    void ReadOwnLayer(const toml::table& table, const std::string& where, LayerSource& layer)
    {
        // These keys mean something just for a layer that borrows another's states, so they are
        // refused here instead of being silently ignored.
        for (const char* synced : {"syncedTiming", "motions"})
            if (const toml::node* value = Find(table, synced))
                FailAt(*value, Joined(where, synced),
                       "only a synced layer (syncedLayer = ...) takes this key");
        // The index is taken before the machine exists. It holds because the machine is appended
        // at the end of this method and nothing in between adds another.
        layer.stateMachine = uint32_t(m_Source.stateMachines.size());
        layer.motionSet = 0;
        StateMachineSource machine;
        const toml::array& states = ArrayOf(table, "states", where);
        for (size_t i = 0; i < states.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, "states"), i);
            const toml::table& stateTable = TableOf(states[i], at);
            CheckKeys(stateTable, ManifestTable::kControllerState, at);
            StateSource state;
            state.name = TextOf(stateTable, "name", at, nullptr);
            if (state.name.empty())
                FailAt(*Find(stateTable, "name"), Joined(at, "name"), "a state needs a name");
            FailIfTaken(machine.states, state.name, stateTable, at,
                        "a second state \"" + state.name + "\" in layer \"" + layer.name + "\"");
            state.tag = TextOf(stateTable, "tag", at, "");
            state.nameID = NameHash(state.name);
            // Hashes "Layer.State", for example "Base.Walk". Layer names hold no '.', so the first
            // dot marks where the layer's name ends even if the state's name has dots. States sit
            // directly in their layer, so the full path is the same text.
            state.pathID = NameHash(layer.name + "." + state.name);
            state.fullPathID = state.pathID;
            // An untagged state gets 0 directly, without hashing the empty text.
            state.tagID = state.tag.empty() ? 0 : NameHash(state.tag);
            // The first entry of motions belongs to motion set 0, the set this layer plays. It is
            // appended even when the state has no motion, so that later slots line up with their
            // set numbers.
            state.motions.push_back(MotionIn(stateTable, "motion", at));
            ReadStateSettings(stateTable, at, state);
            machine.states.push_back(std::move(state));
        }
        const toml::array& nodes = ArrayOf(table, "nodes", where);
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, "nodes"), i);
            const toml::table& nodeTable = TableOf(nodes[i], at);
            CheckKeys(nodeTable, ManifestTable::kControllerNode, at);
            NodeSource node;
            node.name = TextOf(nodeTable, "name", at, nullptr);
            FailIfTaken(machine.nodes, node.name, nodeTable, at, "a second node \"" + node.name + "\"");
            // Transitions address states and nodes by name in one lookup that tries states first,
            // so a node sharing a state's name could not be reached.
            FailIfTaken(machine.states, node.name, nodeTable, at,
                        "\"" + node.name + "\" already names a state");
            node.id = NameHash(node.name);
            // A node counts as an entry unless the manifest says otherwise.
            node.isEntry = FlagOf(nodeTable, "entry", at, true);
            machine.nodes.push_back(std::move(node));
        }
        m_Source.stateMachines.push_back(std::move(machine));
    }

    void ReadStateSettings(const toml::table& table, const std::string& at, StateSource& state)
    {
        // Negative speeds are within range, as are negative cycle offsets below. The matching
        // parameter fields get -1 when their key is absent.
        state.speed = FloatIn(table, "speed", at, 1.0f, -1e6, 1e6);
        state.speedParameter = FloatParameterIn(table, "speedParameter", at);
        state.mirror = FlagOf(table, "mirror", at, false);
        state.mirrorParameter =
            ParameterIn(table, "mirrorParameter", at, {ControllerParameterKind::kBool}, "a bool");
        state.cycleOffset = FloatIn(table, "cycleOffset", at, 0.0f, -1e6, 1e6);
        state.cycleOffsetParameter = FloatParameterIn(table, "cycleOffsetParameter", at);
        state.footIK = FlagOf(table, "footIK", at, false);
        state.writeDefaults = FlagOf(table, "writeDefaults", at, true);
        // The node and its key are kept so that a later failure about these class names can point
        // at the manifest. The pointer may be null when the key is absent, and it is usable only
        // while the parsed document lives.
        state.behavioursAt = Find(table, "behaviours");
        state.behavioursKey = Joined(at, "behaviours");
        const toml::array& behaviours = ArrayOf(table, "behaviours", at);
        for (size_t i = 0; i < behaviours.size(); ++i)
        {
            if (!behaviours[i].is_string())
                FailAt(behaviours[i], Indexed(Joined(at, "behaviours"), i),
                       "expected a script class under [[scripts]], found " + KindOf(behaviours[i]));
            state.behaviours.push_back(behaviours[i].as_string()->get());
        }
    }

    // Gives a layer another layer's state machine and a motion slot of its own in each state. The
    // machine is shared by index, not copied, so states and transitions stay common to both
    // layers.
    void ReadSyncedLayer(const toml::table& table, const std::string& where, int32_t index)
    {
        for (const char* own : {"states", "anyStateTransitions", "nodes", "defaultState"})
            if (const toml::node* value = Find(table, own))
                FailAt(*value, Joined(where, own), "a synced layer plays the states of its source layer");
        const std::string source = TextOf(table, "syncedLayer", where, nullptr);
        int32_t synced = -1;
        for (size_t i = 0; i < m_Source.layers.size(); ++i)
            if (m_Source.layers[i].name == source && m_Source.layers[i].syncedLayer < 0 &&
                int32_t(i) != index)
                synced = int32_t(i);
        if (synced < 0)
            FailAt(*Find(table, "syncedLayer"), Joined(where, "syncedLayer"),
                   "no layer \"" + source + "\" with states of its own");
        // Both references stay valid to the end of the method: neither layers nor stateMachines
        // grows in this pass. The states inside the machine gain motions but are not added to.
        LayerSource& layer = m_Source.layers[size_t(index)];
        StateMachineSource& machine = m_Source.stateMachines[m_Source.layers[size_t(synced)].stateMachine];
        layer.syncedLayer = synced;
        layer.syncedTiming = FlagOf(table, "syncedTiming", where, false);
        layer.stateMachine = m_Source.layers[size_t(synced)].stateMachine;
        // The old count becomes this layer's slot and the loop below appends that slot to each
        // state, so the count and the length of motions must stay equal. With one motion per state
        // and a count of 1, the first synced layer gets slot 1 and the next gets slot 2.
        layer.motionSet = machine.motionSetCount++;
        for (StateSource& state : machine.states)
            state.motions.push_back(MotionSource());
        // Overrides are keyed by the state's short name. A state left out keeps the default
        // MotionSource just appended for this layer's slot.
        if (const toml::node* motions = Find(table, "motions"))
        {
            const std::string at = Joined(where, "motions");
            for (const auto& [name, value] : TableOf(*motions, at))
            {
                const std::string stateKey = Joined(at, name.str());
                const int32_t state = StateNamed(machine, std::string(name.str()));
                if (state < 0)
                    FailAt(value, stateKey,
                           "no state \"" + std::string(name.str()) + "\" in layer \"" +
                               m_Source.layers[size_t(synced)].name + "\"");
                machine.states[size_t(state)].motions[layer.motionSet] = MotionOf(value, stateKey, 0);
            }
        }
    }

    static int32_t StateNamed(const StateMachineSource& machine, const std::string& name)
    {
        // Names are unique within a machine, so the first match is the sole one. The index
        // returned is the one transitions store as their destination.
        for (size_t i = 0; i < machine.states.size(); ++i)
            if (machine.states[i].name == name)
                return int32_t(i);
        return -1;
    }

    MotionSource MotionIn(const toml::table& table, const char* name, const std::string& where)
    {
        const toml::node* value = Find(table, name);
        // A missing motion is allowed and gives a default MotionSource; a blend tree's child, by
        // contrast, must have one.
        if (value == nullptr)
            return MotionSource();
        return MotionOf(*value, Joined(where, name), 0);
    }

    // Reads a clip name or a blend tree. For a tree it calls ReadChildren, which comes back here
    // for each child with depth one higher.
    MotionSource MotionOf(const toml::node& value, const std::string& key, int depth)
    {
        MotionSource motion;
        if (value.is_string())
        {
            motion.clip = value.as_string()->get();
            CheckPlainText(value, motion.clip, key);
            if (motion.clip.empty())
                FailAt(value, key, "expected a clip's name");
            // The clip is kept by name together with its place in the manifest, so whoever
            // resolves the name later can report it there. The pointer needs the parsed document
            // to outlive its use.
            motion.clipAt = &value;
            motion.clipKey = key;
            return motion;
        }
        if (!value.is_table())
            FailAt(value, key, "expected a clip's name or a blend tree, found " + KindOf(value));
        // The outermost tree has depth 0, so depths 0 to 15 allow 16 trees inside one another and
        // a tree at depth 16 is refused. A clip at depth 16 is still accepted, as it has returned
        // above.
        if (depth >= kMaxTreeDepth)
            FailAt(value, key, "blend trees nest at most " + std::to_string(kMaxTreeDepth) + " deep");
        const toml::table& tree = *value.as_table();
        CheckKeys(tree, ManifestTable::kControllerBlendTree, key);
        motion.isClip = false;
        if (Find(tree, "type") == nullptr)
            FailAt(tree, Joined(key, "type"), "missing: the blend tree's type");
        // The cast relies on BlendTreeKind listing its values in the order of these names. The
        // fallback 0 is never used, because a missing type has just failed.
        motion.kind = BlendTreeKind(
            ChoiceIn(tree, "type", key,
                     {"1D", "simpleDirectional", "freeformDirectional", "freeformCartesian", "direct"}, 0));
        // The kind decides which keys are legal: a 1D tree takes one parameter, the three 2D kinds
        // take two, and a direct tree takes none, as each child has its own. Keys of the wrong
        // kind fail instead of being dropped.
        const bool direct = motion.kind == BlendTreeKind::kDirect;
        const bool twoD = !direct && motion.kind != BlendTreeKind::k1D;
        motion.parameterX = FloatParameterIn(tree, "parameter", key);
        motion.parameterY = FloatParameterIn(tree, "parameterY", key);
        if (!direct && motion.parameterX < 0)
            FailAt(tree, Joined(key, "parameter"), "missing: the float parameter the tree blends by");
        if (twoD && motion.parameterY < 0)
            FailAt(tree, Joined(key, "parameterY"), "missing: a 2D tree's second float parameter");
        if (!twoD && Find(tree, "parameterY") != nullptr)
            FailAt(*Find(tree, "parameterY"), Joined(key, "parameterY"),
                   "only a 2D tree has a second parameter");
        if (direct && Find(tree, "parameter") != nullptr)
            FailAt(*Find(tree, "parameter"), Joined(key, "parameter"),
                   "a direct tree's children name their own parameters");
        if (!direct && Find(tree, "normalize") != nullptr)
            FailAt(*Find(tree, "normalize"), Joined(key, "normalize"), "only a direct tree normalizes");
        // Trees that are not direct also store true here, since the key was refused for them just
        // above.
        motion.normalize = FlagOf(tree, "normalize", key, true);
        ReadChildren(tree, key, depth, motion);
        return motion;
    }

    void ReadChildren(const toml::table& tree, const std::string& key, int depth, MotionSource& motion)
    {
        const toml::array& children = ArrayOf(tree, "children", key);
        if (children.empty())
            FailAt(tree, Joined(key, "children"), "a blend tree needs at least one child");
        const bool direct = motion.kind == BlendTreeKind::kDirect;
        const bool twoD = !direct && motion.kind != BlendTreeKind::k1D;
        std::vector<std::array<float, 2>> positions;
        // Children and placements grow together, one of each per turn, so index i means the same
        // child in both.
        for (size_t i = 0; i < children.size(); ++i)
        {
            const std::string at = Indexed(Joined(key, "children"), i);
            const toml::table& child = TableOf(children[i], at);
            CheckKeys(child, ManifestTable::kControllerBlendChild, at);
            const toml::node* childMotion = Find(child, "motion");
            if (childMotion == nullptr)
                FailAt(child, Joined(at, "motion"), "missing: a clip's name or a blend tree");
            motion.children.push_back(MotionOf(*childMotion, Joined(at, "motion"), depth + 1));
            MotionPlacement placement;
            placement.timeScale = FloatIn(child, "timeScale", at, 1.0f, -1e6, 1e6);
            // Tested after narrowing to float, so a value like 1e-50, which becomes 0, is refused
            // too. The fallback is 1, so a zero proves the key is present and the dereference
            // holds.
            if (placement.timeScale == 0.0f)
                FailAt(*Find(child, "timeScale"), Joined(at, "timeScale"),
                       "a child plays at a speed other than 0");
            placement.mirror = FlagOf(child, "mirror", at, false);
            placement.cycleOffset = FloatIn(child, "cycleOffset", at, 0.0f, -1e6, 1e6);
            // Must run before the kind's own keys are read: PositionOf dereferences "position"
            // unchecked and relies on this having refused a 2D child without one.
            CheckPlacementKeys(child, at, motion.kind);
            if (motion.kind == BlendTreeKind::k1D)
            {
                // A child without a threshold takes its index: 0, 1, 2 and so on. Mixing can fail:
                // with 0, 5 and none, the third child gets 2, which is below 5, and the error
                // points at the child since it has no key. Equal neighbours pass.
                placement.threshold = FloatIn(child, "threshold", at, float(i), -1e6, 1e6);
                if (i > 0 && placement.threshold < motion.placements.back().threshold)
                    FailAt(Find(child, "threshold") != nullptr ? *Find(child, "threshold") : children[i],
                           Joined(at, "threshold"), "thresholds ascend from child to child");
            }
            if (direct)
            {
                placement.parameter = FloatParameterIn(child, "parameter", at);
                if (placement.parameter < 0)
                    FailAt(child, Joined(at, "parameter"), "missing: a direct child's float parameter");
            }
            if (twoD)
            {
                placement.position = PositionOf(child, at);
                // Compares with each earlier child, as floats and exactly. Positions that differ
                // in the manifest but narrow to the same floats count as equal.
                for (size_t j = 0; j < positions.size(); ++j)
                    if (positions[j] == placement.position)
                        FailAt(*Find(child, "position"), Joined(at, "position"),
                               "the same position as child " + std::to_string(j) +
                                   ": the blend cannot tell them apart");
                positions.push_back(placement.position);
            }
            motion.placements.push_back(placement);
        }
        if (twoD)
        {
            // Maps the three 2D tree kinds, numbered 1 to 3, to slots 0 to 2: freeformCartesian is
            // 3 and picks slot 2. 1D (0) and direct (4) would index outside the array, and twoD
            // keeps them out.
            static constexpr Blend2dKind kinds[] = {Blend2dKind::kSimpleDirectional,
                                                    Blend2dKind::kFreeformDirectional,
                                                    Blend2dKind::kFreeformCartesian};
            // Runs after the loop because it needs the full set of positions, which are in the
            // order of the children.
            motion.blend2d = PrecomputeBlend2d(kinds[uint32_t(motion.kind) - 1], positions);
        }
    }

    static void CheckPlacementKeys(const toml::table& child, const std::string& at, BlendTreeKind kind)
    {
        // Each kind places its children by one key: threshold for 1D, position for 2D, parameter
        // for direct. A missing position fails here, while a missing direct parameter is caught by
        // ReadChildren.
        const bool direct = kind == BlendTreeKind::kDirect;
        const bool twoD = !direct && kind != BlendTreeKind::k1D;
        if (kind != BlendTreeKind::k1D && Find(child, "threshold") != nullptr)
            FailAt(*Find(child, "threshold"), Joined(at, "threshold"),
                   "only a 1D tree's children have thresholds");
        if (!twoD && Find(child, "position") != nullptr)
            FailAt(*Find(child, "position"), Joined(at, "position"),
                   "only a 2D tree's children have positions");
        if (!direct && Find(child, "parameter") != nullptr)
            FailAt(*Find(child, "parameter"), Joined(at, "parameter"),
                   "only a direct tree's children have parameters");
        if (twoD && Find(child, "position") == nullptr)
            FailAt(child, Joined(at, "position"), "missing: the child's [x, y]");
    }

    static std::array<float, 2> PositionOf(const toml::table& child, const std::string& at)
    {
        const toml::node* value = Find(child, "position");
        const toml::array* pair = value->as_array();
        // The size is checked before the elements are fetched, so both get calls find a node.
        // FloatOf then refuses elements that are not numbers in range.
        if (pair == nullptr || pair->size() != 2)
            FailAt(*value, Joined(at, "position"), "expected [x, y]");
        return {FloatOf(*pair->get(0), Indexed(Joined(at, "position"), 0), -1e6, 1e6),
                FloatOf(*pair->get(1), Indexed(Joined(at, "position"), 1), -1e6, 1e6)};
    }

    void ReadTransitions(const toml::table& table, const std::string& where, const LayerSource& layer)
    {
        StateMachineSource& machine = m_Source.stateMachines[layer.stateMachine];
        const toml::array& states = ArrayOf(table, "states", where);
        // Walks the same array as ReadOwnLayer, which stored one state per entry in the same
        // order, so index i matches. It also passed each entry through TableOf, which is why
        // as_table is dereferenced here without a check. The same goes for nodes below.
        for (size_t i = 0; i < states.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, "states"), i);
            machine.states[i].transitions = TransitionsIn(*states[i].as_table(), "transitions", at, layer,
                                                          ManifestTable::kControllerTransition);
        }
        machine.anyStateTransitions =
            TransitionsIn(table, "anyStateTransitions", where, layer, ManifestTable::kControllerTransition);
        const toml::array& nodes = ArrayOf(table, "nodes", where);
        for (size_t i = 0; i < nodes.size(); ++i)
            machine.nodes[i].transitions =
                TransitionsIn(*nodes[i].as_table(), "transitions", Indexed(Joined(where, "nodes"), i), layer,
                              ManifestTable::kControllerNodeTransition);
        if (const toml::node* value = Find(table, "defaultState"))
        {
            const std::string text = TextOf(table, "defaultState", where, nullptr);
            const int32_t state = StateAddressed(machine, layer, text);
            // StateAddressed may also answer with a node, numbered from kFirstNodeDestination up.
            // A default has to be a state, so nodes are refused along with unknown names.
            if (state < 0 || uint32_t(state) >= kFirstNodeDestination)
                FailAt(*value, Joined(where, "defaultState"), "no state \"" + text + "\" in this layer");
            machine.defaultState = uint32_t(state);
        }
        else if (machine.states.empty() && !machine.anyStateTransitions.empty())
            FailAt(table, Joined(where, "anyStateTransitions"), "a layer without states has nowhere to go");
    }

    // A state by its short name or "Layer.State", else a node by its name (30000 + its index); -1 for none.
    static int32_t StateAddressed(const StateMachineSource& machine, const LayerSource& layer,
                                  const std::string& name)
    {
        // In layer "Base", "Base.Walk" is shortened to "Walk"; a name without the prefix stays as
        // it is and is simply looked up twice.
        const std::string prefix = layer.name + ".";
        const std::string shortName =
            name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
        // The text as written goes first, so a state actually named "Base.Walk" wins over one
        // named "Walk". Nodes are tried last and by the full text alone.
        for (const std::string& candidate : {name, shortName})
            if (const int32_t state = StateNamed(machine, candidate); state >= 0)
                return state;
        for (size_t i = 0; i < machine.nodes.size(); ++i)
            if (machine.nodes[i].name == name)
                return int32_t(kFirstNodeDestination + i);
        return -1;
    }

    std::vector<TransitionSource> TransitionsIn(const toml::table& table, const char* name,
                                                const std::string& where, const LayerSource& layer,
                                                ManifestTable kind)
    {
        // Serves state, any-state and node transitions alike; kind selects the permitted keys and
        // whether timing is read. The machine's states and nodes must already be stored, as
        // destinations become indices here.
        const StateMachineSource& machine = m_Source.stateMachines[layer.stateMachine];
        std::vector<TransitionSource> transitions;
        const toml::array& list = ArrayOf(table, name, where);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, name), i);
            const toml::table& entry = TableOf(list[i], at);
            CheckKeys(entry, kind, at);
            TransitionSource transition;
            const std::string destination = TextOf(entry, "destination", at, nullptr);
            const int32_t target = StateAddressed(machine, layer, destination);
            if (target < 0)
            {
                std::vector<std::string_view> known;
                for (const StateSource& state : machine.states)
                    known.push_back(state.name);
                FailAt(*Find(entry, "destination"), Joined(at, "destination"),
                       "no state or node \"" + destination + "\" in layer \"" + layer.name + "\"" +
                           DidYouMean(NearestKey(destination, known)));
            }
            transition.destination = uint32_t(target);
            transition.conditions = ConditionsIn(entry, at);
            // Node transitions have no timing keys, so their timing fields keep the defaults of
            // TransitionSource.
            if (kind == ManifestTable::kControllerTransition)
                ReadTiming(entry, at, transition);
            transitions.push_back(std::move(transition));
        }
        return transitions;
    }

    static void ReadTiming(const toml::table& entry, const std::string& at, TransitionSource& transition)
    {
        // Writing the key switches the exit time on, whatever its value: exitTime = 0 is not the
        // same as leaving it out, though both store 0 below.
        transition.useExitTime = Find(entry, "exitTime") != nullptr;
        transition.exitTime = FloatIn(entry, "exitTime", at, 0.0f, 0.0, 1e6);
        transition.fixedDuration = FlagOf(entry, "fixedDuration", at, false);
        transition.duration = FloatIn(entry, "duration", at, 0.0f, 0.0, 1e6);
        // The offset is held to 0 to 1, whereas exitTime and duration may run up to 1e6.
        transition.offset = FloatIn(entry, "offset", at, 0.0f, 0.0, 1.0);
        // Stored as the plain index of the name, so "currentThenNext" is 3 and the order of this
        // list must not change.
        transition.interruptionSource =
            ChoiceIn(entry, "interruptionSource", at,
                     {"none", "current", "next", "currentThenNext", "nextThenCurrent"}, 0);
        transition.orderedInterruption = FlagOf(entry, "orderedInterruption", at, true);
        transition.canTransitionToSelf = FlagOf(entry, "canTransitionToSelf", at, false);
    }

    std::vector<ConditionSource> ConditionsIn(const toml::table& entry, const std::string& where)
    {
        std::vector<ConditionSource> conditions;
        const toml::array& list = ArrayOf(entry, "conditions", where);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string at = Indexed(Joined(where, "conditions"), i);
            const toml::table& table = TableOf(list[i], at);
            CheckKeys(table, ManifestTable::kControllerCondition, at);
            // Both mode and parameter are required. Without these checks a missing mode would read
            // as "if" and a missing parameter as index -1.
            if (Find(table, "mode") == nullptr)
                FailAt(table, Joined(at, "mode"), "missing: the condition's test");
            // Parallel to the names passed to ChoiceIn below: "less" is index 3 and picks kLess.
            static constexpr ConditionMode modes[] = {ConditionMode::kIf,      ConditionMode::kIfNot,
                                                      ConditionMode::kGreater, ConditionMode::kLess,
                                                      ConditionMode::kEquals,  ConditionMode::kNotEqual};
            ConditionSource condition;
            condition.mode = modes[ChoiceIn(table, "mode", at,
                                            {"if", "ifNot", "greater", "less", "equals", "notEqual"}, 0)];
            using K = ControllerParameterKind;
            if (Find(table, "parameter") == nullptr)
                FailAt(table, Joined(at, "parameter"), "missing: the parameter the condition tests");
            // The test limits the parameter's kind: if and ifNot need a bool or trigger, greater
            // and less a float or int, equals and notEqual an int. ParameterIn enforces it and
            // uses the text for its message.
            if (condition.mode == ConditionMode::kIf || condition.mode == ConditionMode::kIfNot)
                condition.parameter =
                    ParameterIn(table, "parameter", at, {K::kBool, K::kTrigger}, "a bool or a trigger");
            else if (condition.mode == ConditionMode::kGreater || condition.mode == ConditionMode::kLess)
                condition.parameter =
                    ParameterIn(table, "parameter", at, {K::kFloat, K::kInt}, "a float or an int");
            else
                condition.parameter =
                    ParameterIn(table, "parameter", at, {K::kInt}, "an int (floats are never equal)");
            const bool tested =
                condition.mode != ConditionMode::kIf && condition.mode != ConditionMode::kIfNot;
            if (!tested && Find(table, "threshold") != nullptr)
                FailAt(*Find(table, "threshold"), Joined(at, "threshold"),
                       "\"if\" and \"ifNot\" take no threshold");
            // A comparison without a threshold is accepted and tests against 0. For if and ifNot
            // the key was refused above, so they also store 0.
            condition.threshold = FloatIn(table, "threshold", at, 0.0f, -3.4e38, 3.4e38);
            conditions.push_back(condition);
        }
        return conditions;
    }

    // The result under construction and the lookup table for names at once: parameters, layers and
    // machines refer to one another by their index in its vectors, so entries are appended and
    // never removed or reordered.
    ControllerSource m_Source;
};
} // namespace

ControllerSource ReadControllerSource(const toml::table& entry, const std::string& key)
{
    // A fresh reader for each call, so no parameters or layers carry over from one controller to
    // the next.
    return ControllerReader().Read(entry, key);
}

const std::vector<std::string>& ControllerMaskPartNames()
{
    // The order is a contract with MaskBitsOf: 0 is the root, 1 to 6 are muscle groups and 7 to 12
    // are single bits. Moving a name would change the bits it sets. The list is built once and
    // returned by reference.
    static const std::vector<std::string> names = {
        "Root",        "Body",         "Head",       "LeftLeg",     "RightLeg",   "LeftArm",    "RightArm",
        "LeftFingers", "RightFingers", "LeftFootIK", "RightFootIK", "LeftHandIK", "RightHandIK"};
    return names;
}
