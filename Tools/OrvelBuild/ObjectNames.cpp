/*
 * Registers a manifest's game objects, scripts, engine components and assets under their names,
 * then turns a reference written in a script field into an instance ID. The Add calls fill tables
 * that share indices into m_Entries and m_Behaviours, so a game object has to be added before its
 * scripts. Resolve reads those tables: a string goes through the object assets and then
 * FindGameObject and PartOf, while a table goes through ResolvePart. Both routes end in FindPart,
 * which holds the matching order.
 */
#include "Tools/OrvelBuild/ObjectNames.h"

#include "Platform/Calvex/Metadata.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Tools/OrvelBuild/FieldEncoder.h"

namespace
{
// "PPtr<$Spinner>" and "PPtr<Transform>" name the classes "Spinner" and "Transform".
std::string ReferredClass(const std::string& referenceType)
{
    // Drops the five characters of "PPtr<" and the closing ">": "PPtr<$Spinner>" has 14
    // characters, so 8 are taken from position 5, giving "$Spinner", and the "$" goes next.
    std::string name = referenceType.substr(5, referenceType.size() - 6);
    return !name.empty() && name[0] == '$' ? name.substr(1) : name;
}

// A Texture2D answers a field of class Texture.
bool IsOfClass(const std::string& className, const std::string& referred)
{
    if (className == referred)
        return true;
    // Derivation is tested only when both names have a positive class ID; otherwise equal names
    // are the only match.
    const int32_t referredID = Object::ClassIDOfName(referred.c_str());
    const int32_t classID = Object::ClassIDOfName(className.c_str());
    return referredID > 0 && classID > 0 && IsDerivedFromClassID(classID, referredID);
}
} // namespace

void ObjectNames::AddGameObject(int32_t file, const std::string& name, int32_t gameObject, int32_t transform,
                                size_t line)
{
    // The size before the push is the index the new entry will have, so both maps must be filled
    // before m_Entries grows. A repeated name adds a second index and is an error only once
    // something refers to it.
    m_ByGameObject[gameObject] = m_Entries.size();
    m_ByName[{file, name}].push_back(m_Entries.size());
    m_Entries.push_back(Entry{gameObject, transform});
    m_Entries.back().line = line;
}

void ObjectNames::AddBehaviour(int32_t gameObject, const std::string& className, int32_t behaviour,
                               const calvex::ClassInfo* klass)
{
    // A script whose game object has not been added is dropped silently.
    auto found = m_ByGameObject.find(gameObject);
    if (found == m_ByGameObject.end())
        return;
    // emplace leaves a known class at its old index; a new one gets the index that the push below
    // fills.
    auto [name, added] = m_ClassIndex.emplace(className, uint32_t(m_ClassNames.size()));
    if (added)
        m_ClassNames.push_back(className);
    const int32_t index = int32_t(m_Behaviours.size());
    m_Behaviours.push_back(Behaviour{name->second, behaviour, -1, klass});
    Entry& entry = m_Entries[found->second];
    // Appends to the object's list. If object A gets scripts 0 and 2 and object B gets script 1, A
    // has first 0 and last 2, and script 0 has next 2.
    if (entry.lastBehaviour < 0)
        entry.firstBehaviour = index;
    else
        m_Behaviours[size_t(entry.lastBehaviour)].next = index;
    entry.lastBehaviour = index;
}

void ObjectNames::AddComponent(int32_t gameObject, int32_t classID, int32_t component)
{
    m_Components.emplace(gameObject, Component{classID, component});
}

void ObjectNames::AddAsset(const std::string& name, int32_t gameObject)
{
    // A later asset of the same name replaces the earlier one. The root must also be added through
    // AddGameObject before the name is looked up, as FindGameObject uses at(), which throws for a
    // missing key.
    m_Assets[name] = gameObject;
}

void ObjectNames::AddObjectAsset(const std::string& name, int32_t object, const std::string& className)
{
    m_ObjectAssets[name] = {object, className};
}

// Game objects of the file come before assets, and null means neither has the name. The node must
// be a string, which both callers check first. The pointer returned is into m_Entries and holds
// only until another game object is added.
const ObjectNames::Entry* ObjectNames::FindGameObject(int32_t file, const toml::node& name,
                                                      const std::string& key) const
{
    const std::string& text = name.as_string()->get();
    if (auto named = m_ByName.find({file, text}); named != m_ByName.end())
    {
        if (named->second.size() > 1)
        {
            std::string lines;
            for (size_t i = 0; i < named->second.size(); ++i)
                lines += (i == 0                          ? ""
                          : i + 1 == named->second.size() ? " and "
                                                          : ", ") +
                         std::to_string(m_Entries[named->second[i]].line);
            FailAt(name, key,
                   "several game objects are named \"" + text + "\" here (lines " + lines +
                       "); give the one meant a name of its own");
        }
        return &m_Entries[named->second.front()];
    }
    if (auto asset = m_Assets.find(text); asset != m_Assets.end())
        return &m_Entries[m_ByGameObject.at(asset->second)];
    return nullptr;
}

bool ObjectNames::ScriptIsOf(const Behaviour& behaviour, const std::string& referred, bool exact) const
{
    if (m_ClassNames[behaviour.className] == referred)
        return true;
    // This comes before the exact test, so a component table naming "MonoBehaviour" also gets the
    // first script.
    if (referred == "MonoBehaviour" || referred == "Behaviour")
        return true;
    if (exact)
        return false;
    // A field of a script's base class takes it: the loaded class's parents name its bases.
    for (const calvex::ClassInfo* base = behaviour.klass != nullptr ? behaviour.klass->parent : nullptr;
         base != nullptr; base = base->parent)
        if (base->name == referred)
            return true;
    return false;
}

// Tries the game object, the transform, the scripts in the order added and then the engine
// components. A part that accept turns down does not end the search, which lets Takes reach a
// second script of the same class. 0 means nothing fitted.
template <typename Accept>
int32_t ObjectNames::FindPart(const Entry& entry, const std::string& referred, bool exact,
                              Accept accept) const
{
    if ((referred == "GameObject" || referred == "Object") && accept(entry.gameObject))
        return entry.gameObject;
    if ((referred == "Transform" || referred == "Component") && accept(entry.transform))
        return entry.transform;
    // An object made with a rect answers a RectTransform field with its transform.
    const int32_t referredID = Object::ClassIDOfName(referred.c_str());
    // The transform's real class decides here, so the object has to be loaded for this step to
    // match; a null one is passed over.
    if (const Object* transform = DereferenceInstanceID(entry.transform);
        transform != nullptr && referredID > 0 && IsDerivedFromClassID(transform->GetClassID(), referredID) &&
        accept(entry.transform))
        return entry.transform;
    for (int32_t at = entry.firstBehaviour; at >= 0; at = m_Behaviours[size_t(at)].next)
    {
        const Behaviour& behaviour = m_Behaviours[size_t(at)];
        if (ScriptIsOf(behaviour, referred, exact) && accept(behaviour.component))
            return behaviour.component;
    }
    auto [at, end] = m_Components.equal_range(entry.gameObject);
    if (at == end)
        return 0;
    for (; at != end; ++at)
        if (IsDerivedFromClassID(at->second.classID, referredID) && accept(at->second.component))
            return at->second.component;
    return 0;
}

int32_t ObjectNames::PartOf(const Entry& entry, const std::string& referred) const
{
    return FindPart(entry, referred, false, [](int32_t) { return true; });
}

// Exactness narrows scripts only: engine components still match by derivation. A script derived
// from the named class is not found here, though PartOf would find it.
int32_t ObjectNames::NamedPart(const Entry& entry, const std::string& className) const
{
    return FindPart(entry, className, true, [](int32_t) { return true; });
}

// With accept allowing just this part, FindPart returns either the part or 0, so part must not be
// 0.
bool ObjectNames::Takes(const Entry& entry, int32_t part, const std::string& referred) const
{
    return FindPart(entry, referred, false, [part](int32_t candidate) { return candidate == part; }) != 0;
}

int32_t ObjectNames::Resolve(int32_t file, const toml::node& name, const std::string& referenceType,
                             const std::string& key, bool final, bool& unknown) const
{
    // Cleared first because 0 is also the answer for "": only unknown tells a caller that the name
    // is still open.
    unknown = false;
    if (const toml::table* part = name.as_table())
        return ResolvePart(file, *part, ReferredClass(referenceType), key, final, unknown);
    if (!name.is_string())
        FailAt(name, key, "a reference is the name of a game object or asset (\"\" for none)");
    const std::string& text = name.as_string()->get();
    if (text.empty())
        return 0;
    const std::string referred = ReferredClass(referenceType);
    const auto asset = m_ObjectAssets.find(text);
    // With a material and a game object both named "Red", a Material field gets the asset, while
    // an Object field skips this and gets the game object.
    if (asset != m_ObjectAssets.end() && referred != "Object" && IsOfClass(asset->second.className, referred))
        return asset->second.object;
    const Entry* entry = FindGameObject(file, name, key);
    if (entry == nullptr && asset != m_ObjectAssets.end())
    {
        if (referred != "Object")
            FailAt(name, key, "\"" + text + "\" is a " + asset->second.className + ", not a " + referred);
        return asset->second.object;
    }
    // An entry without a fitting part falls through like a missing one, so both stay open until
    // the final pass.
    if (const int32_t part = entry != nullptr ? PartOf(*entry, referred) : 0)
        return part;
    // An asset of the referred class may be made after the component that names it.
    unknown = true;
    if (!final)
        return 0;
    if (entry == nullptr)
        FailAt(name, key, "no game object here and no asset is named \"" + text + "\"");
    // The function ends without a return value, so it relies on FailAt not returning.
    FailAt(name, key, "\"" + text + "\" has no " + referred + " to refer to");
}

int32_t ObjectNames::ResolvePart(int32_t file, const toml::table& part, const std::string& referred,
                                 const std::string& key, bool final, bool& unknown) const
{
    const toml::node* object = part.get("object");
    const toml::node* component = part.get("component");
    // The null tests come before the type tests, and the size test rejects any further key.
    if (object == nullptr || !object->is_string() || component == nullptr || !component->is_string() ||
        part.size() != 2)
        FailAt(part, key, "a reference to a component is { object = \"name\", component = \"class\" }");
    const std::string& className = component->as_string()->get();
    const Entry* entry = FindGameObject(file, *object, key + ".object");
    // The object may come further down the file, and is known in the final pass.
    if (entry == nullptr && !final)
    {
        unknown = true;
        return 0;
    }
    if (entry == nullptr)
        FailAt(*object, key + ".object",
               "no game object here is named \"" + object->as_string()->get() + "\"");
    // Once the object is known, a missing component is an error in either pass, so an object's
    // components must be added before a table refers to them.
    const int32_t found = NamedPart(*entry, className);
    if (found == 0)
        FailAt(*component, key + ".component",
               "\"" + object->as_string()->get() + "\" has no " + className + " to refer to");
    // The field's class must take the part: any part for an Object field, else one of its class or a
    // class derived from it.
    if (referred != "Object" && !Takes(*entry, found, referred))
        FailAt(*component, key + ".component", "the field takes a " + referred + ", not a " + className);
    return found;
}
