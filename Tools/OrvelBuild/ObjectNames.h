#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// The game objects and assets of a manifest by name, for script fields that
// refer to them: a reference is written as the name of a game object of the
// same file (scene or prefab) or of an asset, "" for none. The field's type
// picks what of the game object is meant: the game object itself, its
// transform, its first script component of that class or one derived from it
// (any script for a MonoBehaviour field), or its engine component of that
// class or one derived from it (a renderer). An asset of the class the
// field expects (a material for a material field) is meant before a game
// object that shares its name. A table { object = "name", component = "class" }
// names one component of a game object, a script by its exact class, for a
// field of its class or a wider one (a script's base class, an event
// listener's target, an Object field).
namespace calvex
{
struct ClassInfo;
}

class ObjectNames
{
public:
    // line: the manifest line of the game object's table, named when its name is ambiguous.
    void AddGameObject(int32_t file, const std::string& name, int32_t gameObject, int32_t transform,
                       size_t line = 0);
    // klass: the script's loaded class, whose parents' fields take the component too (none: only its own).
    void AddBehaviour(int32_t gameObject, const std::string& className, int32_t behaviour,
                      const calvex::ClassInfo* klass);
    void AddComponent(int32_t gameObject, int32_t classID, int32_t component);
    void AddAsset(const std::string& name, int32_t gameObject);
    // An asset that is one object of its own (a material, a shader), of that class.
    void AddObjectAsset(const std::string& name, int32_t object, const std::string& className);

    // The instance ID the name stands for in a field of referenceType ("PPtr<$GameObject>");
    // 0 for "". Until final, a name that nothing of the referred type answers yet gives 0 and
    // sets unknown (an asset made later may be meant); once final it is a manifest error, as
    // are a name of several game objects (naming their lines) and a value that is not a string.
    int32_t Resolve(int32_t file, const toml::node& name, const std::string& referenceType,
                    const std::string& key, bool final, bool& unknown) const;

private:
    int32_t ResolvePart(int32_t file, const toml::table& part, const std::string& referred,
                        const std::string& key, bool final, bool& unknown) const;

    struct ObjectAsset
    {
        int32_t object;
        std::string className;
    };
    std::map<std::string, ObjectAsset> m_ObjectAssets;
    // A game object's script components, in the order added, are a list through m_Behaviours
    // (-1 ends it); class names are kept once each, not once per component.
    struct Entry
    {
        int32_t gameObject;
        int32_t transform;
        int32_t firstBehaviour = -1;
        int32_t lastBehaviour = -1;
        size_t line = 0;
    };
    struct Behaviour
    {
        uint32_t className; // in m_ClassNames
        int32_t component;
        int32_t next = -1;
        const calvex::ClassInfo* klass = nullptr; // its own, as two namespaces may share a class name
    };

    struct Component
    {
        int32_t classID;
        int32_t component;
    };

    std::vector<Entry> m_Entries;
    std::unordered_multimap<int32_t, Component> m_Components; // by game object
    std::vector<Behaviour> m_Behaviours;
    std::vector<std::string> m_ClassNames;
    std::map<std::string, uint32_t> m_ClassIndex;
    std::map<std::pair<int32_t, std::string>, std::vector<size_t>> m_ByName; // (file, name) -> entries
    std::unordered_map<int32_t, size_t> m_ByGameObject;
    std::map<std::string, int32_t> m_Assets; // name -> root game object

    const Entry* FindGameObject(int32_t file, const toml::node& name, const std::string& key) const;
    // What of the entry a field of class referred means: 0 when the game object has no such part.
    int32_t PartOf(const Entry& entry, const std::string& referred) const;
    // The part a component table names: a script by its exact class, else as a field of the class.
    int32_t NamedPart(const Entry& entry, const std::string& className) const;
    // Whether a field of class referred takes the entry's part.
    bool Takes(const Entry& entry, int32_t part, const std::string& referred) const;
    // The first part a field of class referred would take that accept allows; scripts by exact class
    // only when exact.
    template <typename Accept>
    int32_t FindPart(const Entry& entry, const std::string& referred, bool exact, Accept accept) const;
    bool ScriptIsOf(const Behaviour& behaviour, const std::string& referred, bool exact) const;
};
