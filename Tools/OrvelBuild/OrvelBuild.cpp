#include "Tools/OrvelBuild/OrvelBuild.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerDataArchive.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Tools/OrvelBuild/FieldEncoder.h"
#include "Tools/OrvelBuild/ObjectNames.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr const char kUsage[] = "Usage: orvel-build MANIFEST OUT-FOLDER [--check]\n";

// Files of the data folder, in the order they are numbered here.
enum FixedFile : int32_t
{
    kGlobalManagersFile = 0,
    kGlobalAssetsFile = 1,
    kDefaultResourcesFile = 2,
    kFirstSceneFile = 3, // then level i and sharedassets i, two per scene
};

constexpr const char kGlobalManagersName[] = "globalgamemanagers";
constexpr const char kGlobalManagersAssetsName[] = "globalgamemanagers.assets";

struct FileObject
{
    int64_t localID;
    Object* object;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
};

struct OutputFile
{
    std::string name;
    std::vector<FileObject> objects;
    std::vector<int32_t> externals; // file numbers, in the order references first named them
    int64_t nextLocalID = 1;
};

// Where each built object goes, for the write pass's references: the same
// file is (0, local ID), another file its external number, given in the
// order the written file first refers to it.
class ReferenceTable : public PersistentManagerInterface
{
public:
    explicit ReferenceTable(std::vector<OutputFile>& files) : m_Files(files) {}

    void Place(int32_t instanceID, int32_t file, int64_t localID) { m_Places[instanceID] = {file, localID}; }
    void SetWrittenFile(int32_t file) { m_WrittenFile = file; }

    Object* LoadObject(int32_t instanceID) override { return GetInstanceIDMap()->FindObject(instanceID); }
    Object* FindOrProduceObjectForLoading(int32_t instanceID) override { return LoadObject(instanceID); }
    Object* FindLoadedPendingObject(int32_t) override { return nullptr; }
    bool IsObjectAvailable(int32_t instanceID) override { return LoadObject(instanceID) != nullptr; }
    void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID) override
    {
        instanceID = reference.fileIndex;
    }
    void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) override
    {
        reference = FileReference{};
        auto found = m_Places.find(instanceID);
        if (found == m_Places.end() || m_WrittenFile < 0)
            return;
        const auto [file, localID] = found->second;
        reference.pathID = localID;
        if (file == m_WrittenFile)
            return;
        std::vector<int32_t>& externals = m_Files[m_WrittenFile].externals;
        auto at = std::find(externals.begin(), externals.end(), file);
        if (at == externals.end())
            at = externals.insert(externals.end(), file);
        reference.fileIndex = static_cast<int32_t>(at - externals.begin()) + 1;
    }

private:
    std::vector<OutputFile>& m_Files;
    std::map<int32_t, std::pair<int32_t, int64_t>> m_Places;
    int32_t m_WrittenFile = -1;
};

dynamic_array<uint8_t> WriteBytes(Object& object, uint32_t options)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(object, bytes, options);
    return bytes;
}

// Reads bytes into the object with the in-memory read pass; false when they are not exactly one object.
bool ReadBytes(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    object.VirtualTransferRead(reader);
    const bool inBounds = !reader.GetCachedReader().IsOutOfBounds();
    return reader.GetCachedReader().End() == bytes.size() && inBounds;
}

const toml::value* Find(const toml::value& table, const char* key)
{
    return table.is_table() && table.contains(key) ? &table.at(key) : nullptr;
}

std::string TextOf(const toml::value& table, const char* key, const std::string& where, const char* fallback)
{
    const toml::value* value = Find(table, key);
    if (value == nullptr)
    {
        if (fallback == nullptr)
            FailAt(table, where + "." + key, "missing");
        return fallback;
    }
    if (!value->is_string())
        FailAt(*value, where + "." + key, "expected a string");
    return value->as_string().str;
}

const toml::array& ArrayOf(const toml::value& table, const char* key, const std::string& where)
{
    static const toml::array kEmpty;
    const toml::value* value = Find(table, key);
    if (value == nullptr)
        return kEmpty;
    if (!value->is_array())
        FailAt(*value, where + key, "expected an array");
    return value->as_array();
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

class Builder
{
public:
    Builder(const toml::value& manifest, const char* manifestPath)
        : m_Manifest(manifest), m_ManifestPath(manifestPath), m_References(m_Files)
    {
        m_Files.resize(kFirstSceneFile);
        m_Files[kGlobalManagersFile].name = kGlobalManagersName;
        m_Files[kGlobalAssetsFile].name = kGlobalManagersAssetsName;
        m_Files[kDefaultResourcesFile].name = "orvel default resources";
        m_Files[kGlobalAssetsFile].nextLocalID = 2; // its preload data is local ID 1
        QualitySetting level;
        m_Encoder.SetElementDefaults("QualitySetting", WriteComposite(level));
        SortingLayerEntry layer;
        m_Encoder.SetElementDefaults("SortingLayerEntry", WriteComposite(layer));
        InputAxis axis;
        m_Encoder.SetElementDefaults("InputAxis", WriteComposite(axis));
    }

    void Build();
    // Writes every file of the data folder and the information file; false (printed) on a write error.
    bool Write(const fs::path& bundle);
    // Reads the data folder back; answers the number of differences (printed).
    int Check(const fs::path& bundle);
    void DestroyObjects();
    std::string BundleText() const;
    // [bundle] archive = true: the serialized files go into "data.orvel3d" instead of loose files.
    bool PacksArchive() const;
    PersistentManagerInterface* References() { return &m_References; }

private:
    template <typename T> static dynamic_array<uint8_t> WriteComposite(T& value)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryStreamWriter writer;
        writer.GetCachedWriter().Start(&sink);
        value.Transfer(writer);
        writer.GetCachedWriter().End();
        return bytes;
    }

    Object* Make(int32_t file, int64_t localID, int32_t classID, const toml::value* table,
                 const std::string& key, bool references);
    // Lays the table's values over the object's current type tree and reads them in.
    void Fill(Object& object, const toml::value& table, const std::string& key, bool references);
    Object* MakeScriptingManager();
    toml::value& ScriptingManagerTable();
    Object* MakeNext(int32_t file, int32_t classID, const toml::value& table, const std::string& key)
    {
        return Make(file, m_Files[file].nextLocalID++, classID, &table, key, true);
    }
    void CheckSections();
    void BuildScripts();
    void BuildScenes();
    struct BuiltGameObject
    {
        int32_t gameObject;
        int32_t transform;
    };
    // A game object, its transform, components and children; father is a transform's instance ID or 0.
    BuiltGameObject BuildGameObject(int32_t file, const toml::value& object, const std::string& key,
                                    int32_t father);
    void BuildResources();
    // Fills a script component, its fields' object names resolved in its file; final refuses unknown names.
    bool FillScriptComponent(Object& behaviour, const toml::value& stored, const std::string& key,
                             int32_t file, bool final);
    void BuildManagers();
    void BuildDefaultResources();
    void BuildPreloadData(int32_t file, const std::vector<int32_t>& assets);

    const toml::value& m_Manifest;
    std::string m_ManifestPath;
    std::vector<std::pair<fs::path, std::string>> m_AssemblyFiles; // source, name in "Managed/"
    std::vector<OutputFile> m_Files;
    ReferenceTable m_References;
    FieldEncoder m_Encoder;
    int32_t m_NextInstanceID = 2;
    std::map<std::string, int32_t> m_Scripts; // by class name as the manifest names it
    std::map<std::string, int32_t> m_Assets;  // shared assets by name
    ObjectNames m_Names;                      // for script fields that refer to objects by name
    // Script components whose fields name objects made after them: filled again once all are made.
    struct PendingFill
    {
        Object* behaviour;
        toml::value stored;
        std::string key;
        int32_t file;
    };
    std::vector<PendingFill> m_PendingFills;
    std::vector<int32_t> m_ScriptIDs;
    std::vector<MonoScript*> m_ScriptObjects;
    std::vector<std::string> m_AssemblyNames; // as listed
    std::vector<std::string> m_ScenePaths;
    TagManager* m_Tags = nullptr;
    toml::value m_RunOnLoad = toml::table{};
    toml::value m_ScriptingManagerTable = toml::table{};
};

Object* Builder::Make(int32_t file, int64_t localID, int32_t classID, const toml::value* table,
                      const std::string& key, bool references)
{
    const int32_t instanceID = m_NextInstanceID;
    m_NextInstanceID += 2;
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        throw ManifestError(m_ManifestPath, 1, key,
                            std::string("class ") + Object::ClassNameOfID(classID) +
                                " cannot be made in this build");
    if (object->IsDerivedFrom(GlobalGameManager::kClassID))
        object->Reset();
    m_References.Place(instanceID, file, localID);
    m_Files[file].objects.push_back(FileObject{localID, object});
    if (table == nullptr)
        return object;
    Fill(*object, *table, key, references);
    return object;
}

void Builder::Fill(Object& object, const toml::value& table, const std::string& key, bool references)
{
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(object, tree, 0);
    const dynamic_array<uint8_t> bytes =
        m_Encoder.Encode(tree, WriteBytes(object, 0), &table, key, references);
    if (!ReadBytes(object, bytes))
        FailAt(table, key, "the values do not make a readable object");
    // A component is listed by its game object only once the game object is read, after its components.
    if (!object.IsDerivedFrom(Orvel::Component::kClassID))
        object.CheckConsistency();
}

void Builder::CheckSections()
{
    static const std::set<std::string> kSections = {"bundle",  "player", "build",  "quality",
                                                    "tags",    "time",   "input",  "assemblies",
                                                    "scripts", "scenes", "assets", "resources"};
    for (const auto& [name, value] : m_Manifest.as_table())
        if (kSections.count(name) == 0)
            FailAt(value, name, "unknown section");
    if (Find(m_Manifest, "scenes") == nullptr || ArrayOf(m_Manifest, "scenes", "").empty())
        FailAt(m_Manifest, "scenes", "a bundle needs at least one scene");
}

void Builder::BuildScripts()
{
    std::set<std::string> assemblies;
    const toml::array& listed = ArrayOf(m_Manifest, "assemblies", "");
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const std::string key = "assemblies[" + std::to_string(i) + "]";
        const std::string name = TextOf(listed[i], "name", key, nullptr);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            FailAt(*Find(listed[i], "name"), key + ".name", "an assembly name is a plain file name");
        assemblies.insert(name);
        m_AssemblyNames.push_back(name);
        // The assembly file itself, copied into "Managed/", relative to the manifest's folder.
        if (Find(listed[i], "path") == nullptr)
            continue;
        fs::path source = TextOf(listed[i], "path", key, nullptr);
        if (source.is_relative())
            source = fs::path(m_ManifestPath).parent_path() / source;
        std::error_code error;
        if (!fs::is_regular_file(source, error))
            FailAt(*Find(listed[i], "path"), key + ".path", "no such file: " + source.string());
        m_AssemblyFiles.emplace_back(source, name);
    }
    Object* scriptingManager = MakeScriptingManager();
    const toml::array& scripts = ArrayOf(m_Manifest, "scripts", "");
    std::vector<std::string> assemblyNames, namespaceNames;
    toml::array classInfos, methodInfos, orders[4];
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        const toml::value& script = scripts[i];
        const std::string key = "scripts[" + std::to_string(i) + "]";
        const std::string className = TextOf(script, "class", key, nullptr);
        const std::string nameSpace = TextOf(script, "namespace", key, "");
        const std::string assembly = TextOf(script, "assembly", key, "Assembly-CSharp.dll");
        if (assemblies.count(assembly) == 0)
            FailAt(script, key + ".assembly",
                   "assembly \"" + assembly + "\" is not listed under [[assemblies]]");
        const std::string fullName = nameSpace.empty() ? className : nameSpace + "." + className;
        if (m_Scripts.count(fullName) != 0)
            FailAt(script, key + ".class", "script \"" + fullName + "\" is listed twice");
        if (const toml::value* fields = Find(script, "fields"))
            FailAt(*fields, key + ".fields",
                   "script field layouts need the script binding, not in this build yet");
        toml::value stored = toml::table{{"m_Name", className},
                                         {"m_ClassName", className},
                                         {"m_Namespace", nameSpace},
                                         {"m_AssemblyName", assembly}};
        if (const toml::value* order = Find(script, "executionOrder"))
            stored["m_ExecutionOrder"] = *order;
        Object* object = MakeNext(kGlobalAssetsFile, MonoScript::kClassID, stored, key);
        m_Scripts[fullName] = object->GetInstanceID();
        m_ScriptIDs.push_back(object->GetInstanceID());
        m_ScriptObjects.push_back(static_cast<MonoScript*>(object));

        const toml::array& methods = ArrayOf(script, "runOnLoad", key + ".");
        if (methods.empty())
            continue;
        auto indexOf = [](std::vector<std::string>& table, const std::string& text)
        {
            auto at = std::find(table.begin(), table.end(), text);
            if (at == table.end())
                at = table.insert(table.end(), text);
            return static_cast<int64_t>(at - table.begin());
        };
        const bool engine =
            Find(script, "engineClass") != nullptr && Find(script, "engineClass")->as_boolean();
        const int64_t classIndex = static_cast<int64_t>(classInfos.size());
        classInfos.push_back(toml::table{{"m_AssemblyNameIndex", indexOf(assemblyNames, assembly)},
                                         {"m_NamespaceIndex", indexOf(namespaceNames, nameSpace)},
                                         {"m_ClassName", className},
                                         {"m_NumOfMethods", static_cast<int64_t>(methods.size())},
                                         {"m_MethodIndex", static_cast<int64_t>(methodInfos.size())},
                                         {"m_IsOrvelClass", engine}});
        for (size_t m = 0; m < methods.size(); ++m)
        {
            const std::string methodKey = key + ".runOnLoad[" + std::to_string(m) + "]";
            const std::string phase = TextOf(methods[m], "phase", methodKey, "after");
            if (phase != "before" && phase != "after")
                FailAt(methods[m], methodKey + ".phase", "expected \"before\" or \"after\"");
            const int64_t methodIndex = static_cast<int64_t>(methodInfos.size());
            methodInfos.push_back(
                toml::table{{"m_ClassIndex", classIndex},
                            {"m_MethodName", TextOf(methods[m], "method", methodKey, nullptr)},
                            {"m_OrderNumber", methodIndex}});
            orders[(engine ? 0 : 2) + (phase == "after" ? 1 : 0)].push_back(methodIndex);
        }
    }
    Fill(*scriptingManager, ScriptingManagerTable(), "scripts", true);
    for (MonoScript* script : m_ScriptObjects)
        script->Rebuild();
    toml::array assemblyList(assemblyNames.begin(), assemblyNames.end());
    toml::array namespaceList(namespaceNames.begin(), namespaceNames.end());
    m_RunOnLoad = toml::table{{"m_AssemblyNames", assemblyList},
                              {"m_NamespaceNames", namespaceList},
                              {"m_ClassInfos", classInfos},
                              {"m_ClassMethodInfos", methodInfos},
                              {"m_BeforeOrvelMethodExecutionOrders", orders[0]},
                              {"m_AfterOrvelMethodExecutionOrders", orders[1]},
                              {"m_BeforeMethodExecutionOrders", orders[2]},
                              {"m_AfterMethodExecutionOrders", orders[3]}};
}

// The scripting manager: the assemblies to load, the engine API first, then every script. Made
// before the scripts and loaded as the player loads it, so a script finds its class only in the
// listed assemblies this tool carries, as it will in the player.
Object* Builder::MakeScriptingManager()
{
    Object* manager = Make(kGlobalManagersFile, kMonoManagerSlot + 1, MonoManager::kClassID,
                           &ScriptingManagerTable(), "assemblies", true);
    constexpr int32_t kAfterLoadFromCode = 4;
    if (calvex::RuntimeIsRunning())
        manager->AfterLoad(kAfterLoadFromCode);
    return manager;
}

toml::value& Builder::ScriptingManagerTable()
{
    toml::array assemblyNames{"OrvelEngine.dll"};
    for (const std::string& name : m_AssemblyNames)
        if (name != "OrvelEngine.dll")
            assemblyNames.push_back(name);
    toml::array scriptReferences(m_ScriptIDs.begin(), m_ScriptIDs.end());
    m_ScriptingManagerTable =
        toml::table{{"m_Scripts", scriptReferences}, {"m_AssemblyNames", assemblyNames}};
    return m_ScriptingManagerTable;
}

Builder::BuiltGameObject Builder::BuildGameObject(int32_t file, const toml::value& object,
                                                  const std::string& key, int32_t father)
{
    static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",  "position",
                                                "rotation", "scale", "components", "children"};
    if (!object.is_table())
        FailAt(object, key, "expected a table");
    for (const auto& [name, value] : object.as_table())
        if (kKeys.count(name) == 0)
            FailAt(value, key + "." + name, "unknown key of a game object");
    const std::string name = TextOf(object, "name", key, "GameObject");
    int64_t tag = 0;
    if (const toml::value* tagName = Find(object, "tag"))
    {
        const int32_t id = tagName->is_string() ? m_Tags->TagIDOfName(tagName->as_string().str.c_str()) : -1;
        if (id < 0)
            FailAt(*tagName, key + ".tag", "no such tag (list it under [tags] tags)");
        tag = id;
    }
    // Every object of the tree is made first, so the read pass finds the ones it refers to.
    Object* gameObject =
        Make(file, m_Files[file].nextLocalID++, Orvel::GameObject::kClassID, nullptr, key, true);
    Object* transform = Make(file, m_Files[file].nextLocalID++, Transform::kClassID, nullptr, key, true);
    const int64_t gameObjectID = gameObject->GetInstanceID(), transformID = transform->GetInstanceID();
    m_Names.AddGameObject(file, name, int32_t(gameObjectID), int32_t(transformID));
    toml::array components{toml::table{{"first", int64_t(Transform::kClassID)}, {"second", transformID}}};

    const toml::array& behaviours = ArrayOf(object, "components", key + ".");
    for (size_t i = 0; i < behaviours.size(); ++i)
    {
        const toml::value& component = behaviours[i];
        const std::string componentKey = key + ".components[" + std::to_string(i) + "]";
        const std::string type = TextOf(component, "type", componentKey, nullptr);
        if (type != "MonoBehaviour")
            FailAt(component, componentKey + ".type",
                   "component \"" + type + "\" is not written by this build yet (MonoBehaviour is)");
        const std::string script = TextOf(component, "script", componentKey, nullptr);
        auto found = m_Scripts.find(script);
        if (found == m_Scripts.end())
            FailAt(*Find(component, "script"), componentKey + ".script",
                   "no script \"" + script + "\" under [[scripts]]");
        toml::value stored =
            toml::table{{"m_GameObject", gameObjectID}, {"m_Script", int64_t(found->second)}};
        if (const toml::value* enabled = Find(component, "enabled"))
            stored["m_Enabled"] = *enabled;
        // Bound to its script first, the component's type tree holds the script's fields: the
        // manifest's values (or the script's defaults) are laid over them.
        Object* behaviour =
            Make(file, m_Files[file].nextLocalID++, MonoBehaviour::kClassID, nullptr, componentKey, true);
        static_cast<MonoBehaviour*>(behaviour)->SetScript(PPtr<MonoScript>(found->second));
        const toml::value* fields = Find(component, "fields");
        if (fields != nullptr && static_cast<MonoBehaviour*>(behaviour)->GetInstance() == nullptr)
            FailAt(*fields, componentKey + ".fields",
                   "script \"" + script + "\" has no class in this build's assemblies, so no fields");
        if (fields != nullptr && !fields->is_table())
            FailAt(*fields, componentKey + ".fields", "expected a table of field values");
        if (fields != nullptr)
            for (const auto& [name, value] : fields->as_table())
            {
                if (stored.contains(name))
                    FailAt(value, componentKey + ".fields." + name, "not a field of the script");
                stored[name] = value;
            }
        m_Names.AddBehaviour(int32_t(gameObjectID), script.substr(script.rfind('.') + 1),
                             behaviour->GetInstanceID());
        if (FillScriptComponent(*behaviour, stored, componentKey, file, false))
            m_PendingFills.push_back(PendingFill{behaviour, stored, componentKey, file});
        components.push_back(toml::table{{"first", int64_t(MonoBehaviour::kClassID)},
                                         {"second", int64_t(behaviour->GetInstanceID())}});
    }

    toml::array children;
    const toml::array& childTables = ArrayOf(object, "children", key + ".");
    for (size_t i = 0; i < childTables.size(); ++i)
        children.push_back(
            int64_t(BuildGameObject(file, childTables[i], key + ".children[" + std::to_string(i) + "]",
                                    int32_t(transformID))
                        .transform));

    toml::value gameObjectTable = toml::table{{"m_Component", components}, {"m_Name", name}, {"m_Tag", tag}};
    if (const toml::value* layer = Find(object, "layer"))
    {
        if (!layer->is_integer() || layer->as_integer() < 0 || layer->as_integer() >= TagManager::kLayerCount)
            FailAt(*layer, key + ".layer", "a layer is 0 to 31");
        gameObjectTable["m_Layer"] = *layer;
    }
    // A game object is active unless the manifest says otherwise (a new one is stored inactive).
    const toml::value* active = Find(object, "active");
    gameObjectTable["m_IsActive"] = active != nullptr ? *active : toml::value(true);
    toml::value transformTable =
        toml::table{{"m_GameObject", gameObjectID}, {"m_Children", children}, {"m_Father", int64_t(father)}};
    auto vector = [&](const char* manifestKey, const char* field, std::initializer_list<const char*> members)
    {
        const toml::value* value = Find(object, manifestKey);
        if (value == nullptr)
            return;
        if (!value->is_array() || value->as_array().size() != members.size())
            FailAt(*value, key + "." + manifestKey,
                   "expected " + std::to_string(members.size()) + " numbers");
        toml::table stored;
        size_t i = 0;
        for (const char* member : members)
        {
            const toml::value& number = value->as_array()[i];
            if (!number.is_floating() && !number.is_integer())
                FailAt(number, key + "." + manifestKey + "[" + std::to_string(i) + "]", "expected a number");
            stored[member] = number;
            ++i;
        }
        transformTable[field] = stored;
    };
    vector("position", "m_LocalPosition", {"x", "y", "z"});
    vector("rotation", "m_LocalRotation", {"x", "y", "z", "w"});
    vector("scale", "m_LocalScale", {"x", "y", "z"});

    TypeTree tree(kMemTypeTree);
    for (auto [target, table] :
         {std::pair{transform, &transformTable}, std::pair{gameObject, &gameObjectTable}})
    {
        GenerateObjectTypeTree(*target, tree, 0);
        const dynamic_array<uint8_t> bytes = m_Encoder.Encode(tree, WriteBytes(*target, 0), table, key, true);
        if (!ReadBytes(*target, bytes))
            FailAt(object, key, "the game object does not make a readable object");
    }
    return {int32_t(gameObjectID), int32_t(transformID)};
}

bool Builder::FillScriptComponent(Object& behaviour, const toml::value& stored, const std::string& key,
                                  int32_t file, bool final)
{
    bool pending = false;
    m_Encoder.SetReferenceResolver(
        [&](const toml::value& name, const std::string& referenceType, const std::string& fieldKey)
        {
            // The component's own references are the instance IDs put in here; the script's are names.
            if (name.is_integer() && (fieldKey == key + ".m_GameObject" || fieldKey == key + ".m_Script"))
                return static_cast<int32_t>(name.as_integer());
            bool unknown = false;
            const int32_t instanceID = m_Names.Resolve(file, name, referenceType, fieldKey, unknown);
            if (unknown && final)
                FailAt(name, fieldKey,
                       "no game object here and no asset is named \"" + name.as_string().str + "\"");
            pending |= unknown;
            return instanceID;
        });
    try
    {
        Fill(behaviour, stored, key, true);
    }
    catch (...)
    {
        m_Encoder.SetReferenceResolver(nullptr);
        throw;
    }
    m_Encoder.SetReferenceResolver(nullptr);
    return pending;
}

void Builder::BuildScenes()
{
    const toml::array& scenes = ArrayOf(m_Manifest, "scenes", "");
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string key = "scenes[" + std::to_string(i) + "]";
        m_ScenePaths.push_back(TextOf(scenes[i], "path", key, nullptr));
        const int32_t level = kFirstSceneFile + int32_t(2 * i);
        m_Files.resize(level + 2);
        m_Files[level].name = "level" + std::to_string(i);
        m_Files[level + 1].name = "sharedassets" + std::to_string(i) + ".assets";
        m_Files[level + 1].nextLocalID = 2; // its preload data is local ID 1
        for (const auto& [name, value] : scenes[i].as_table())
            if (name != "path" && name != "objects")
                FailAt(value, key + "." + name, "unknown key of a scene");
        const toml::array& objects = ArrayOf(scenes[i], "objects", key + ".");
        for (size_t o = 0; o < objects.size(); ++o)
            BuildGameObject(level, objects[o], key + ".objects[" + std::to_string(o) + "]", 0);
    }
}

void Builder::BuildResources()
{
    // Shared assets: prefabs (game-object trees) in the first scene's shared-assets file.
    const int32_t shared = kFirstSceneFile + 1;
    const toml::array& assets = ArrayOf(m_Manifest, "assets", "");
    for (size_t i = 0; i < assets.size(); ++i)
    {
        const std::string key = "assets[" + std::to_string(i) + "]";
        const std::string name = TextOf(assets[i], "name", key, nullptr);
        if (m_Assets.count(name) != 0)
            FailAt(assets[i], key + ".name", "asset \"" + name + "\" is listed twice");
        const toml::value* prefab = Find(assets[i], "prefab");
        if (prefab == nullptr)
            FailAt(assets[i], key,
                   "an asset needs a prefab (a game object tree); other kinds are not written yet");
        m_Assets[name] = BuildGameObject(shared, *prefab, key + ".prefab", 0).gameObject;
        m_Names.AddAsset(name, m_Assets[name]);
    }
    auto* resources =
        static_cast<ResourceManager*>(Make(kGlobalManagersFile, kResourceManagerSlot + 1,
                                           ResourceManager::kClassID, nullptr, "resources", false));
    const toml::array& entries = ArrayOf(m_Manifest, "resources", "");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string key = "resources[" + std::to_string(i) + "]";
        auto idOf = [&](const toml::value& holder, const char* field, const std::string& name)
        {
            auto found = m_Assets.find(name);
            if (found == m_Assets.end())
                FailAt(*Find(holder, field), key + "." + field, "no asset \"" + name + "\" under [[assets]]");
            return found->second;
        };
        const std::string path = TextOf(entries[i], "path", key, nullptr);
        const int32_t asset = idOf(entries[i], "asset", TextOf(entries[i], "asset", key, nullptr));
        // Lookups lower-case the path they are given, so only lower-case keys can be found.
        resources->AddResource(Lowered(path).c_str(), PPtr<Object>(asset));
        ResourceManagerDependency dependency;
        dependency.m_Object = PPtr<Object>(asset);
        for (const toml::value& name : ArrayOf(entries[i], "dependencies", key + "."))
        {
            if (!name.is_string())
                FailAt(name, key + ".dependencies", "expected asset names");
            auto found = m_Assets.find(name.as_string().str);
            auto script = m_Scripts.find(name.as_string().str);
            if (found == m_Assets.end() && script == m_Scripts.end())
                FailAt(name, key + ".dependencies", "no asset or script \"" + name.as_string().str + "\"");
            dependency.m_Dependencies.push_back(
                PPtr<Object>(found != m_Assets.end() ? found->second : script->second));
        }
        if (!dependency.m_Dependencies.empty())
            resources->AddDependencies(std::move(dependency));
    }
}

// The read pass turns an unknown key name into no key at all; a manifest that names one is in error.
void CheckKeyNames(const toml::value& input)
{
    const toml::array& axes = ArrayOf(input, "m_Axes", "input.");
    for (size_t i = 0; i < axes.size(); ++i)
        for (const char* button :
             {"negativeButton", "positiveButton", "altNegativeButton", "altPositiveButton"})
        {
            const toml::value* name = axes[i].is_table() ? Find(axes[i], button) : nullptr;
            if (name != nullptr && name->is_string() && !name->as_string().str.empty() &&
                KeyNameToCode(name->as_string().str) == 0)
                FailAt(*name, "input.m_Axes[" + std::to_string(i) + "]." + button,
                       "no key named \"" + name->as_string().str + "\"");
        }
}

void Builder::BuildManagers()
{
    const toml::value empty = toml::table{};
    auto section = [&](const char* name)
    {
        const toml::value* value = Find(m_Manifest, name);
        return value != nullptr ? value : &empty;
    };
    // Tags first: game objects name their tags.
    m_Tags = static_cast<TagManager*>(
        Make(kGlobalManagersFile, kTagManagerSlot + 1, TagManager::kClassID, section("tags"), "tags", false));
    Make(kGlobalManagersFile, kPlayerSettingsSlot + 1, PlayerSettings::kClassID, section("player"), "player",
         false);
    Make(kGlobalManagersFile, kTimeManagerSlot + 1, TimeManager::kClassID, section("time"), "time", false);
    CheckKeyNames(*section("input"));
    Make(kGlobalManagersFile, kInputManagerSlot + 1, InputManager::kClassID, section("input"), "input",
         false);
    Make(kGlobalManagersFile, kQualitySettingsSlot + 1, QualitySettings::kClassID, section("quality"),
         "quality", false);
    // Managers without settings of their own, so start-up finds every manager this build has.
    Make(kGlobalManagersFile, kDelayedCallManagerSlot + 1, DelayedCallManager::kClassID, &empty, "", false);
    Make(kGlobalManagersFile, kNetworkManagerSlot + 1, NetworkManager::kClassID, &empty, "", false);
    Make(kGlobalManagersFile, kMasterServerInterfaceSlot + 1, MasterServerInterface::kClassID, &empty, "",
         false);
}

void Builder::BuildDefaultResources()
{
    // Only the built-in classes this build has: the scripts, and the skin that uses one of them.
    size_t count = 0;
    const BuiltinResourceEntry* table = GetBuiltinResourceTable(count);
    std::map<std::string, int32_t> scripts;
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == MonoScript::kClassID)
        {
            toml::value stored = toml::table{{"m_Name", table[i].name},
                                             {"m_ClassName", table[i].name},
                                             {"m_Namespace", "OrvelEngine"},
                                             {"m_AssemblyName", "OrvelEngine.dll"}};
            scripts[table[i].name] = Make(kDefaultResourcesFile, table[i].localID, MonoScript::kClassID,
                                          &stored, "default resources", true)
                                         ->GetInstanceID();
        }
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == MonoBehaviour::kClassID)
        {
            toml::value stored =
                toml::table{{"m_Name", "GameSkin"}, {"m_Script", int64_t(scripts["GUISkin"])}};
            Make(kDefaultResourcesFile, table[i].localID, MonoBehaviour::kClassID, &stored,
                 "default resources", true);
        }
}

void Builder::BuildPreloadData(int32_t file, const std::vector<int32_t>& assets)
{
    toml::array ids;
    for (int32_t id : assets)
        ids.push_back(int64_t(id));
    toml::value stored = toml::table{{"m_Assets", ids}};
    Make(file, 1, PreloadData::kClassID, &stored, "preload data", true);
}

void Builder::Build()
{
    CheckSections();
    PacksArchive();
    BuildManagers();
    BuildScripts();
    BuildScenes();
    BuildResources();
    // Every game object and asset is made: names made later than the components naming them resolve now.
    for (const PendingFill& pending : m_PendingFills)
        FillScriptComponent(*pending.behaviour, pending.stored, pending.key, pending.file, true);
    BuildDefaultResources();

    // Build settings last: the scene list comes from [[scenes]].
    toml::value build =
        Find(m_Manifest, "build") != nullptr ? *Find(m_Manifest, "build") : toml::value(toml::table{});
    if (const toml::value* scenes = Find(build, "scenes"))
        FailAt(*scenes, "build.scenes", "the scene list comes from [[scenes]]");
    toml::array scenePaths(m_ScenePaths.begin(), m_ScenePaths.end());
    build["scenes"] = scenePaths;
    Make(kGlobalManagersFile, kBuildSettingsSlot + 1, BuildSettings::kClassID, &build, "build", false);
    Make(kGlobalManagersFile, kRuntimeInitializeOnLoadManagerSlot + 1,
         RuntimeInitializeOnLoadManager::kClassID, &m_RunOnLoad, "scripts", false);

    BuildPreloadData(kGlobalAssetsFile, m_ScriptIDs);
    for (size_t level = kFirstSceneFile; level < m_Files.size(); level += 2)
    {
        std::vector<int32_t> assets = level == kFirstSceneFile ? m_ScriptIDs : std::vector<int32_t>();
        for (const FileObject& object : m_Files[level + 1].objects)
            assets.push_back(object.object->GetInstanceID());
        BuildPreloadData(int32_t(level + 1), assets);
    }

    // The stored bytes, references relative to each file.
    for (size_t file = 0; file < m_Files.size(); ++file)
    {
        m_References.SetWrittenFile(int32_t(file));
        std::sort(m_Files[file].objects.begin(), m_Files[file].objects.end(),
                  [](const FileObject& a, const FileObject& b) { return a.localID < b.localID; });
        for (FileObject& object : m_Files[file].objects)
            object.bytes = WriteBytes(*object.object, kReadWriteFromSerializedFile);
    }
    m_References.SetWrittenFile(-1);
}

std::string Builder::BundleText() const
{
    const toml::value* bundle = Find(m_Manifest, "bundle");
    const toml::value empty = toml::table{};
    const toml::value& table = bundle != nullptr ? *bundle : empty;
    return "# Written by orvel-build\nCFBundleIdentifier = " +
           TextOf(table, "identifier", "bundle", "com.Company.ProductName") +
           "\nCFBundleShortVersionString = " + TextOf(table, "version", "bundle", "1.0") +
           "\nCFBundleVersion = " + TextOf(table, "build", "bundle", "1") + "\n";
}

bool Builder::PacksArchive() const
{
    const toml::value* bundle = Find(m_Manifest, "bundle");
    const toml::value* archive = bundle != nullptr ? Find(*bundle, "archive") : nullptr;
    if (archive != nullptr && !archive->is_boolean())
        FailAt(*archive, "bundle.archive", "expected true or false");
    return archive != nullptr && archive->as_boolean();
}

bool Builder::Write(const fs::path& bundle)
{
    std::error_code error;
    fs::create_directories(bundle / "Data" / "Managed", error);
    if (error)
    {
        std::fprintf(stderr, "orvel-build: cannot create '%s': %s\n", bundle.c_str(),
                     error.message().c_str());
        return false;
    }
    const bool archive = PacksArchive();
    const fs::path archivePath = bundle / "Data" / "data.orvel3d";
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    if (archive && (!creator.Create(archivePath.c_str(), true) ||
                    !creator.BeginBlock(false, kCompressionLz4, 9, 0x20000)))
    {
        std::fprintf(stderr, "orvel-build: cannot write '%s'\n", archivePath.c_str());
        return false;
    }
    uint64_t offset = 0;
    for (size_t fileIndex = 0; fileIndex < m_Files.size(); ++fileIndex)
    {
        const OutputFile& file = m_Files[fileIndex];
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        // Script components carry their script's fields: one type (negative ID) and one script
        // reference per script, so a reader finds each component's own layout.
        std::map<int32_t, int16_t> scriptTypes; // script instance ID -> script type index
        m_References.SetWrittenFile(int32_t(fileIndex));
        for (const FileObject& object : file.objects)
        {
            const int32_t classID = object.object->GetClassID();
            int32_t typeID = classID;
            int16_t scriptTypeIndex = -1;
            const auto* behaviour = classID == MonoBehaviour::kClassID
                                        ? static_cast<const MonoBehaviour*>(object.object)
                                        : nullptr;
            if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
            {
                const int32_t script = behaviour->GetScript().GetInstanceID();
                auto [at, added] = scriptTypes.emplace(script, int16_t(scriptTypes.size()));
                scriptTypeIndex = at->second;
                typeID = -1 - scriptTypeIndex;
                if (added)
                {
                    FileReference reference;
                    m_References.InstanceIDToFileReference(script, reference);
                    writer.AddScriptType(reference.fileIndex, reference.pathID);
                }
            }
            if (!writer.HasType(typeID))
            {
                TypeTree tree(kMemTypeTree);
                GenerateObjectTypeTree(*object.object, tree, 0);
                writer.AddType(typeID, &tree);
            }
            writer.AddObject(object.localID, typeID, int16_t(classID), object.bytes.data(),
                             object.bytes.size(), scriptTypeIndex);
        }
        m_References.SetWrittenFile(-1);
        for (int32_t external : file.externals)
            writer.AddExternal(m_Files[external].name.c_str());
        const fs::path path = bundle / "Data" / file.name;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bool written = writer.Write(bytes);
        if (written && archive)
        {
            const String node(file.name.c_str());
            written = creator.AddData(bytes.data(), bytes.size()) &&
                      creator.AddNode(node.c_str(), GetArchiveLegacyNodeFlags(node), offset, bytes.size());
            offset += bytes.size();
            fs::remove(path, error); // a loose copy from an earlier build would only be shadowed
        }
        else if (written)
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            written = bool(out);
        }
        if (!written)
        {
            std::fprintf(stderr, "orvel-build: cannot write '%s'\n", path.c_str());
            return false;
        }
    }
    uint32_t crc = 0;
    if (archive && !creator.Finalize(crc))
    {
        std::fprintf(stderr, "orvel-build: cannot write '%s'\n", archivePath.c_str());
        return false;
    }
    if (!archive)
        fs::remove(archivePath, error);
    for (const auto& [source, name] : m_AssemblyFiles)
        if (!fs::copy_file(source, bundle / "Data" / "Managed" / name, fs::copy_options::overwrite_existing,
                           error))
        {
            std::fprintf(stderr, "orvel-build: cannot copy '%s': %s\n", source.c_str(),
                         error.message().c_str());
            return false;
        }
    std::ofstream info(bundle / "Info.txt");
    info << BundleText();
    if (!info)
    {
        std::fprintf(stderr, "orvel-build: cannot write '%s'\n", (bundle / "Info.txt").c_str());
        return false;
    }
    return true;
}

void Builder::DestroyObjects()
{
    for (OutputFile& file : m_Files)
        for (FileObject& object : file.objects)
        {
            DestroyObjectInstance(object.object);
            object.object = nullptr;
        }
}

int Builder::Check(const fs::path& bundle)
{
    int differences = 0;
    std::ifstream infoFile(bundle / "Info.txt");
    const std::string info((std::istreambuf_iterator<char>(infoFile)), std::istreambuf_iterator<char>());
    if (info != BundleText())
    {
        std::fprintf(stdout, "Info.txt: differs from the manifest's bundle section\n");
        ++differences;
    }
    for (const auto& [source, name] : m_AssemblyFiles)
    {
        std::ifstream a(source, std::ios::binary), b(bundle / "Data" / "Managed" / name, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
        const std::string found((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
        if (!b || found != expected)
        {
            std::fprintf(stdout, "Managed/%s: differs from '%s'\n", name.c_str(), source.c_str());
            ++differences;
        }
    }
    PersistentManager& manager = *GetPersistentManager();
    for (const OutputFile& file : m_Files)
        for (const FileObject& expected : file.objects)
        {
            const int32_t instanceID =
                manager.InstanceIDForPathAndLocalID(file.name.c_str(), expected.localID);
            Object* object = DereferenceInstanceID(instanceID);
            if (object == nullptr)
            {
                std::fprintf(stdout, "%s: object %lld is missing\n", file.name.c_str(),
                             (long long)expected.localID);
                ++differences;
                continue;
            }
            manager.Lock();
            manager.SetWrittenFile(manager.InsertPathName(file.name.c_str(), false));
            const dynamic_array<uint8_t> bytes = WriteBytes(*object, kReadWriteFromSerializedFile);
            manager.SetWrittenFile(-1);
            manager.Unlock();
            if (bytes.size() == expected.bytes.size() &&
                std::equal(bytes.begin(), bytes.end(), expected.bytes.begin()))
                continue;
            size_t offset = 0;
            while (offset < bytes.size() && offset < expected.bytes.size() &&
                   bytes[offset] == expected.bytes[offset])
                ++offset;
            TypeTree tree(kMemTypeTree);
            GenerateObjectTypeTree(*object, tree, 0);
            const std::string field = FieldAtOffset(tree, expected.bytes, offset);
            std::fprintf(stdout, "%s: object %lld (%s) differs at byte %zu%s%s\n", file.name.c_str(),
                         (long long)expected.localID, Object::ClassNameOf(object), offset,
                         field.empty() ? "" : ", field ", field.c_str());
            ++differences;
        }
    return differences;
}

// Started here only when no one else (a test) runs it: the tool then also shuts it down.
bool s_StartedScripting = false;

bool StartEngine()
{
    InitializeFileSystem();
    ExecuteInitializations();
    CreatePersistentManager();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    // Script components are laid out with their script's fields: the assemblies are the ones the
    // executable listed with calvex::SetAssemblyTable.
    s_StartedScripting = !calvex::RuntimeIsRunning();
    if (s_StartedScripting)
        InitializeScriptingRuntime(String(), String(), 0, nullptr);
    return true;
}

void StopEngine()
{
    CleanupObjectClasses();
    if (s_StartedScripting)
        CleanupScriptingRuntime();
    s_StartedScripting = false;
    DestroyPersistentManager();
    ResetCurrentDirectory();
    DestroyAsyncReadManager();
    ExecuteCleanup();
    CleanupFileSystem();
}

int Run(const char* manifestPath, const fs::path& bundle, bool check)
{
    toml::value manifest;
    try
    {
        manifest = toml::parse(manifestPath);
    }
    catch (const toml::exception& error)
    {
        // The parser's own text already shows the line; the first line names the place.
        const toml::source_location where = error.location();
        std::fprintf(stderr, "%s:%u: (syntax): %s\n", manifestPath, unsigned(where.line()), error.what());
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s: %s\n", manifestPath, error.what());
        return 1;
    }
    if (!StartEngine())
    {
        std::fprintf(stderr, "orvel-build: the engine did not start\n");
        StopEngine();
        return 1;
    }
    int result = 0;
    Builder builder(manifest, manifestPath);
    try
    {
        // The build's references point at the objects it makes, not at files.
        SetPersistentManagerInterface(builder.References());
        builder.Build();
    }
    catch (const ManifestError& error)
    {
        std::fprintf(stderr, "%s\n", error.Describe().c_str());
        result = 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s: %s\n", manifestPath, error.what());
        result = 1;
    }
    SetPersistentManagerInterface(GetPersistentManager());
    if (result == 0 && !check)
    {
        result = builder.Write(bundle) ? 0 : 1;
        if (result == 0)
            std::fprintf(stdout, "orvel-build: wrote %s\n", bundle.c_str());
    }
    builder.DestroyObjects();
    if (result == 0 && check)
    {
        const fs::path data = bundle / "Data";
        SetCurrentDirectory(fs::absolute(data).c_str());
        MountPlayerDataArchive(fs::absolute(data).c_str());
        // Objects are read back as the player reads them, with the global managers in place: script
        // components find their nested record classes only through the assemblies the MonoManager lists.
        const String error = LoadGlobalManagers(kGlobalManagersName, kGlobalManagersAssetsName, ~0u);
        if (!error.empty())
            std::fprintf(stderr, "orvel-build: %s\n", error.c_str());
        const int differences = builder.Check(bundle) + (error.empty() ? 0 : 1);
        std::fprintf(stdout, "orvel-build: %s %s\n", bundle.c_str(),
                     differences == 0 ? "matches the manifest" : "differs from the manifest");
        result = differences == 0 ? 0 : 1;
    }
    StopEngine();
    return result;
}
} // namespace

int RunOrvelBuild(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[2], "--check") == 0;
    if (argc != 2 && !check)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    return Run(argv[0], fs::path(argv[1]), check);
}
