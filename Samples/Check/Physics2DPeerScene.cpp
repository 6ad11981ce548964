/*
 * Turns a TOML manifest into a PeerScene, refusing values the peer has no counterpart for.
 * ReadPeerScene parses the file, lets ReadSettings fill the world settings, then appends one
 * PeerObject for each entry of the first scene; ReadObject takes the pose and hands the components
 * to ReadComponent. The helpers pass down a dotted key naming the value in hand, and the first
 * refused value ends the whole read with a Problem. Settings and fields the manifest leaves out
 * keep the defaults of the PeerScene structs.
 */
#include "Samples/Check/Physics2DPeerScene.h"

#include <toml++/toml.h>

#include <cmath>
#include <string_view>

namespace
{
// A manifest value the peer cannot rebuild; caught at ReadPeerScene's boundary.
struct Problem
{
    const toml::node* where;
    std::string key;
    std::string message;
};

// The reference points into the parsed document and copies nothing, so it must not outlive the
// manifest.
const toml::table& TableAt(const toml::node& node, const std::string& key)
{
    if (const toml::table* table = node.as_table())
        return *table;
    throw Problem{&node, key, "expected a table"};
}

float Real(const toml::node& node, const std::string& key)
{
    if (std::optional<double> value = node.value<double>(); value && std::isfinite(*value))
        return static_cast<float>(*value);
    throw Problem{&node, key, "expected a finite number"};
}

// A component left out keeps what the caller passed in: a fresh box with m_Size = {x = 2} becomes
// 2 by 1.
void ReadPair(const toml::node& node, const std::string& key, float& x, float& y)
{
    const toml::table& pair = TableAt(node, key);
    for (const auto& [name, value] : pair)
        if (name == "x")
            x = Real(value, key + ".x");
        else if (name == "y")
            y = Real(value, key + ".y");
        else
            throw Problem{&value, key, "expected only x and y"};
}

// Fields go straight into object as they are read. An unknown component type fails at its first
// field if it has one, otherwise at the type test after the loop.
void ReadComponent(const toml::table& component, const std::string& key, PeerObject& object)
{
    const std::string type = component["type"].value_or(std::string());
    const toml::node* fieldsNode = component.get("fields");
    // A component without fields reads as an empty table. It is static so that the reference below
    // can bind to it without a copy.
    static const toml::table kNoFields;
    const toml::table& fields = fieldsNode != nullptr ? TableAt(*fieldsNode, key + ".fields") : kNoFields;
    // Scripts are accepted whatever their fields hold, but a fields value that is no table has
    // already been refused above.
    if (type == "MonoBehaviour")
        return;
    for (const auto& [name, value] : fields)
    {
        const std::string field = key + ".fields." + std::string(name.str());
        // Each field is matched together with its component type, so m_Size on a Rigidbody2D falls
        // through to the throw. So does an m_IsTrigger that is not a boolean, such as 1.
        if (type == "Rigidbody2D" && name == "m_LinearDrag")
            object.body.linearDrag = Real(value, field);
        else if (type == "Rigidbody2D" && name == "m_AngularDrag")
            object.body.angularDrag = Real(value, field);
        else if (type == "Rigidbody2D" && name == "m_GravityScale")
            object.body.gravityScale = Real(value, field);
        else if (type == "BoxCollider2D" && name == "m_Size")
            ReadPair(value, field, object.box.sizeX, object.box.sizeY);
        else if (type == "BoxCollider2D" && name == "m_Offset")
            ReadPair(value, field, object.box.offsetX, object.box.offsetY);
        else if (type == "BoxCollider2D" && name == "m_IsTrigger" && value.is_boolean())
            object.box.isTrigger = value.value_or(false);
        else
            throw Problem{&value, field, "the peer does not rebuild this field"};
    }
    if (type == "Rigidbody2D")
        object.hasBody = true;
    else if (type == "BoxCollider2D")
        object.hasBox = true;
    else
        throw Problem{&component, key, "the peer does not rebuild a " + type};
}

// Without a position or rotation the object stays at the origin, unturned.
PeerObject ReadObject(const toml::table& table, const std::string& key)
{
    PeerObject object;
    object.name = table["name"].value_or(std::string());
    // The key alone is refused, whatever its value: even scale = [1, 1, 1] is an error.
    if (table.contains("children") || table.contains("scale"))
        throw Problem{&table, key, "the peer rebuilds only root objects of scale 1"};
    if (const toml::array* position = table["position"].as_array();
        position != nullptr && position->size() == 3)
    {
        object.x = Real(*position->get(0), key + ".position");
        object.y = Real(*position->get(1), key + ".position");
    }
    if (const toml::array* rotation = table["rotation"].as_array();
        rotation != nullptr && rotation->size() == 4)
    {
        // For a turn about z the quaternion holds z = sin(angle/2) and w = cos(angle/2). With z =
        // w = 0.7071 atan2 gives π/4, so the angle is π/2.
        float z = Real(*rotation->get(2), key + ".rotation");
        float w = Real(*rotation->get(3), key + ".rotation");
        // q and -q are the same rotation. Making w non-negative keeps the angle within -π to π: z
        // = w = -0.7071 would otherwise give -3π/2 instead of π/2.
        if (w < 0.0f)
            z = -z, w = -w;
        object.angle = 2.0f * std::atan2(z, w);
    }
    if (const toml::array* components = table["components"].as_array())
        for (size_t i = 0; i < components->size(); ++i)
        {
            const std::string componentKey = key + ".components[" + std::to_string(i) + "]";
            ReadComponent(TableAt(*components->get(i), componentKey), componentKey, object);
        }
    return object;
}

// Either table may be missing. Other keys of time are ignored, while an unknown key of physics2d
// is an error.
void ReadSettings(const toml::table& manifest, PeerScene& scene)
{
    if (const toml::node* time = manifest.get("time"))
        if (const toml::node* step = TableAt(*time, "time").get("Fixed Timestep"))
            scene.fixedTimestep = Real(*step, "time.Fixed Timestep");
    const toml::node* settings = manifest.get("physics2d");
    if (settings == nullptr)
        return;
    for (const auto& [name, value] : TableAt(*settings, "physics2d"))
    {
        const std::string key = "physics2d." + std::string(name.str());
        if (name == "m_Gravity")
            ReadPair(value, key, scene.gravityX, scene.gravityY);
        else if (name == "m_VelocityIterations")
            scene.velocityIterations = static_cast<int>(value.value_or(int64_t{8}));
        else if (name == "m_PositionIterations")
            scene.positionIterations = static_cast<int>(value.value_or(int64_t{3}));
        else
            throw Problem{&value, key, "the peer does not rebuild this setting"};
    }
}
} // namespace

// Objects are appended and settings overwritten in place, so scene should come in freshly made.
// After a failure it may be partly filled.
bool ReadPeerScene(const std::string& path, PeerScene& scene, std::string& error)
{
    try
    {
        const toml::table manifest = toml::parse_file(path);
        ReadSettings(manifest, scene);
        const toml::array* scenes = manifest["scenes"].as_array();
        if (scenes == nullptr || scenes->empty())
            throw Problem{&manifest, "scenes", "the manifest has no scene"};
        // A scene without an objects array is valid and yields no objects.
        const toml::array* objects = TableAt(*scenes->get(0), "scenes[0]")["objects"].as_array();
        for (size_t i = 0; objects != nullptr && i < objects->size(); ++i)
        {
            const std::string key = "scenes[0].objects[" + std::to_string(i) + "]";
            scene.objects.push_back(ReadObject(TableAt(*objects->get(i), key), key));
        }
        return true;
    }
    catch (const Problem& problem)
    {
        error = path + ":" + std::to_string(problem.where->source().begin.line) + ": " + problem.key + ": " +
                problem.message;
    }
    catch (const toml::parse_error& failure)
    {
        error = path + ":" + std::to_string(failure.source().begin.line) + ": " +
                std::string(failure.description());
    }
    return false;
}
