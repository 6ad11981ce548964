#include "Tools/OrvelBuild/ObjectNames.h"

#include "Runtime/BaseClasses/Object.h"
#include "Tools/OrvelBuild/FieldEncoder.h"

namespace
{
// "PPtr<$Spinner>" and "PPtr<Transform>" name the classes "Spinner" and "Transform".
std::string ReferredClass(const std::string& referenceType)
{
    std::string name = referenceType.substr(5, referenceType.size() - 6);
    return !name.empty() && name[0] == '$' ? name.substr(1) : name;
}
} // namespace

void ObjectNames::AddGameObject(int32_t file, const std::string& name, int32_t gameObject, int32_t transform)
{
    m_ByGameObject[gameObject] = m_Entries.size();
    m_ByName[{file, name}].push_back(m_Entries.size());
    m_Entries.push_back(Entry{gameObject, transform});
}

void ObjectNames::AddBehaviour(int32_t gameObject, const std::string& className, int32_t behaviour)
{
    auto found = m_ByGameObject.find(gameObject);
    if (found == m_ByGameObject.end())
        return;
    auto [name, added] = m_ClassIndex.emplace(className, uint32_t(m_ClassNames.size()));
    if (added)
        m_ClassNames.push_back(className);
    const int32_t index = int32_t(m_Behaviours.size());
    m_Behaviours.push_back(Behaviour{name->second, behaviour});
    Entry& entry = m_Entries[found->second];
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
    m_Assets[name] = gameObject;
}

void ObjectNames::AddObjectAsset(const std::string& name, int32_t object, const std::string& className)
{
    m_ObjectAssets[name] = {object, className};
}

int32_t ObjectNames::Resolve(int32_t file, const toml::node& name, const std::string& referenceType,
                             const std::string& key, bool& unknown) const
{
    unknown = false;
    if (!name.is_string())
        FailAt(name, key, "a reference is the name of a game object or asset (\"\" for none)");
    const std::string& text = name.as_string()->get();
    if (text.empty())
        return 0;
    const Entry* entry = nullptr;
    if (auto named = m_ByName.find({file, text}); named != m_ByName.end())
    {
        if (named->second.size() > 1)
            FailAt(name, key,
                   "several game objects are named \"" + text +
                       "\" here; give the one meant a name of its own");
        entry = &m_Entries[named->second.front()];
    }
    else if (auto asset = m_Assets.find(text); asset != m_Assets.end())
        entry = &m_Entries[m_ByGameObject.at(asset->second)];
    const std::string referred = ReferredClass(referenceType);
    if (auto asset = m_ObjectAssets.find(text); entry == nullptr && asset != m_ObjectAssets.end())
    {
        if (referred != asset->second.className && referred != "Object")
            FailAt(name, key, "\"" + text + "\" is a " + asset->second.className + ", not a " + referred);
        return asset->second.object;
    }
    if (entry == nullptr)
    {
        unknown = true;
        return 0;
    }
    if (referred == "GameObject" || referred == "Object")
        return entry->gameObject;
    if (referred == "Transform" || referred == "Component")
        return entry->transform;
    for (int32_t at = entry->firstBehaviour; at >= 0; at = m_Behaviours[size_t(at)].next)
    {
        const Behaviour& behaviour = m_Behaviours[size_t(at)];
        if (m_ClassNames[behaviour.className] == referred || referred == "MonoBehaviour" ||
            referred == "Behaviour")
            return behaviour.component;
    }
    auto [at, end] = m_Components.equal_range(entry->gameObject);
    if (at != end)
    {
        const int32_t referredID = Object::ClassIDOfName(referred.c_str());
        for (; at != end; ++at)
            if (IsDerivedFromClassID(at->second.classID, referredID))
                return at->second.component;
    }
    FailAt(name, key, "\"" + text + "\" has no " + referred + " to refer to");
}
