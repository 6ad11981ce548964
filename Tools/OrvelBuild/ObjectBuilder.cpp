/*
 * Turns a parsed manifest into engine objects, sorted into the data files they belong to, and then
 * into their stored bytes. Build runs BuildAll, whose steps go in a fixed order: Make produces an
 * object and records its file, local ID and instance ID, and Fill lays manifest values over the
 * class defaults and reads them in. The steps share m_Files, m_Assets, m_Scripts and m_Shaders, so
 * a step that looks a name up has to run after the step that enters it. Component references that
 * cannot be resolved yet wait in m_PendingFills for a second fill. WriteStoredBytes comes last and
 * destroys each scene tree once it is written.
 */
#include "Tools/OrvelBuild/ObjectBuilder.h"
#include "Tools/OrvelBuild/CubemapIrradiance.h"
#include "Tools/OrvelBuild/LightProbeCells.h"
#include "Tools/OrvelBuild/ProbeTetrahedralization.h"

#include "Platform/Calvex/AssemblyLibrary.h"
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/RegularFile.h"
#include "Platform/ResolvedPath.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/CloudWebService/AnalyticsManager.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/ConnectSettings.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Scripts/Analytics/AnalyticsTexts.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Tools/OrvelBuild/AtlasImport.h"
#include "Tools/OrvelBuild/AudioClipImport.h"
#include "Tools/OrvelBuild/BuiltinGameSkin.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/EnumFields.h"
#include "Tools/OrvelBuild/FieldRanges.h"
#include "Tools/OrvelBuild/GlslCheck.h"
#include "Tools/OrvelBuild/LightVolumeMeshes.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/MeshImport.h"
#include "Tools/OrvelBuild/PhysicsSettings.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/OrvelBuild/SoftSpotCookie.h"
#include "Tools/OrvelBuild/TextureImport.h"
#include "Tools/OrvelBuild/TypeHashes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace
{
// Files of the data folder, in the order they are numbered here.
enum FixedFile : int32_t
{
    // These values index m_Files directly. The constructor makes the three fixed entries,
    // BuildScenes grows the list by two per scene, and BuildAssetBundle then takes the next free
    // index. Code that adds a fixed file has to move kFirstSceneFile with it, because the scene
    // and shared-assets indexes are computed from that value.
    kGlobalManagersFile = 0,
    kGlobalAssetsFile = 1,
    kDefaultResourcesFile = 2,
    // Scene i has its level at 3 + 2 * i and its shared assets one after that: scene 0 uses 3 and
    // 4, scene 2 uses 7 and 8. Assets the scenes share go to kFirstSceneFile + 1, the first
    // scene's shared-assets file.
    kFirstSceneFile = 3, // then level i and sharedassets i, two per scene
};

constexpr uint64_t kMaxShaderSourceBytes = 64ull << 20; // a text asset's cap

// Reads bytes into the object with the in-memory read pass; false when they are not exactly one object.
bool ReadBytes(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    object.VirtualTransferRead(reader);
    // Both tests are needed: the out-of-bounds flag catches values that ask for more bytes than
    // there are, and comparing End with the size catches bytes left over. Either one means the
    // encoded bytes and the object's read pass disagree about the layout.
    const bool inBounds = !reader.GetCachedReader().IsOutOfBounds();
    return reader.GetCachedReader().End() == bytes.size() && inBounds;
}

// Runs the value's own Transfer against a memory writer, so the bytes have the layout its read
// pass expects. The constructor uses it for the defaults of array elements and MakeShader for a
// compiled shader. The writer is ended before the bytes are returned.
template <typename T> dynamic_array<uint8_t> WriteComposite(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    value.Transfer(writer);
    writer.GetCachedWriter().End();
    return bytes;
}

// Changes just the ASCII letters A to Z, whatever the locale, so the bytes of multi-byte UTF-8
// characters stay as they are. Resource paths, bundle names and container names all pass through
// here before they are stored or compared: "UI/Menu" becomes "ui/menu".
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Builds the key path that error messages show, counting from 0: "scenes" and 2 give "scenes[2]".
// Calls are nested for deeper paths, as in "scenes[2].objects[0]".
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// The integer under key, refused outside low..high.
void CheckRange(const toml::table& table, const char* name, int64_t low, int64_t high, const std::string& key)
{
    const toml::node* value = Find(table, name);
    if (value == nullptr || !value->is_integer())
        return; // absent, or refused as the wrong kind by the field encoder
    // Compared as the 64-bit integer TOML holds, before anything narrows it to the field's type,
    // so a number far too large is refused here and shown unchanged in the message. Both ends of
    // the range are accepted.
    const int64_t number = value->as_integer()->get();
    if (number < low || number > high)
        FailAt(*value, Joined(key, name),
               "expected " + std::to_string(low) + " to " + std::to_string(high) + ", found " +
                   std::to_string(number));
}

// Takes integers and floating-point numbers alike and accepts zero. A missing key passes, and so
// does a value that has no number form, because the field encoder judges the kind of a value.
void CheckNotNegative(const toml::table& table, const char* name, const std::string& key)
{
    const toml::node* value = Find(table, name);
    const std::optional<double> number = value != nullptr ? value->value<double>() : std::nullopt;
    if (number && *number < 0)
        FailAt(*value, Joined(key, name), "must not be negative");
}
// A number of a manifest table (an integer counts), refused otherwise.
float NumberOf(const toml::node& value, const std::string& key)
{
    const std::optional<double> number = value.value<double>();
    if (!number)
        FailAt(value, key, "expected a number, found " + KindOf(value));
    // TOML has inf and nan as valid floating-point values, so they come through parsing and the
    // conversion above; this test is what keeps them out of a material.
    if (!std::isfinite(*number))
        FailAt(value, key, "expected a finite number");
    return float(*number);
}

// A material's floats, colours and keywords; each name must be a property its shader declares.
void SetMaterialValues(Orvel::Material& material, const toml::table& entry, const std::string& key)
{
    // The shader has to be set on the material before this runs, since the names it declares are
    // looked up in these saved properties. The reference stays valid while values are set: setting
    // one changes the value of an entry that was just found, not the set of names.
    const OrvelPropertySheet& saved = material.GetSavedProperties();
    // Gives null when the key is absent, which skips that group, while a key that is there but is
    // not a table is refused by TableOf. A material without floats or colours therefore needs no
    // empty tables in the manifest.
    auto tableOf = [&](const char* name) -> const toml::table*
    { return Find(entry, name) != nullptr ? &TableOf(*Find(entry, name), key + "." + name) : nullptr; };
    if (const toml::table* floats = tableOf("floats"))
        for (const auto& [name, value] : *floats)
        {
            const std::string where = key + ".floats." + std::string(name.str());
            FastPropertyName id;
            id.Init(std::string(name.str()).c_str());
            // A misspelt name is refused here with its own key path. Without this test the value
            // would be handed to the material under a name its shader does not declare, and the
            // mistake would show up only as a wrong picture.
            if (saved.m_Floats.count(id) == 0)
                FailAt(value, where, "the material's shader declares no float or range of this name");
            material.SetFloatProperty(id, NumberOf(value, where));
        }
    if (const toml::table* colors = tableOf("colors"))
        for (const auto& [name, value] : *colors)
        {
            const std::string where = key + ".colors." + std::string(name.str());
            FastPropertyName id;
            id.Init(std::string(name.str()).c_str());
            if (saved.m_Colors.count(id) == 0)
                FailAt(value, where, "the material's shader declares no colour or vector of this name");
            const toml::array* rgba = value.as_array();
            if (rgba == nullptr || rgba->size() != 4)
                FailAt(value, where, "a colour is [r, g, b, a]");
            material.SetColorProperty(id,
                                      ColorRGBAf(NumberOf((*rgba)[0], where), NumberOf((*rgba)[1], where),
                                                 NumberOf((*rgba)[2], where), NumberOf((*rgba)[3], where)));
        }
    // ArrayOf gives an empty array for a missing key, so the loop simply does not run for a
    // material without keywords. The same holds for the other lists this builder reads through it.
    const toml::array& keywords = ArrayOf(entry, "keywords", key);
    for (size_t i = 0; i < keywords.size(); ++i)
    {
        if (!keywords[i].is_string())
            FailAt(keywords[i], Indexed(key + ".keywords", i), "a keyword is a string");
        material.EnableKeywordByName(keywords[i].as_string()->get().c_str());
    }
}
} // namespace

// Packs the stored bytes of many small objects into shared blocks and notes in the object where
// they lie: the block, the offset in it and the count. The three must be read together, since the
// offset means nothing without its block.
void BuiltFile::AppendBytes(BuiltObject& object, const dynamic_array<uint8_t>& stored)
{
    constexpr size_t kBlockBytes = 64 << 10;
    // The count is set before the early return, so an object with no bytes still has a valid count
    // of 0. Its block and offset are left untouched and are not to be used.
    object.byteCount = stored.size();
    if (stored.empty())
        return;
    // An object is kept whole in one block. With 40 KiB in a block reserved at 64 KiB, a 30 KiB
    // object does not fit in the 24 KiB left and starts a new block; a 20 KiB one is appended. The
    // space left at the end of the old block is not filled later, because only the last block is
    // looked at.
    if (bytes.empty() || bytes.back().capacity() - bytes.back().size() < stored.size())
    {
        bytes.emplace_back(kMemSerialization);
        // Reserving the full size up front means the insert below does not have to move the
        // block's bytes. An object larger than 64 KiB gets a block reserved at its own size.
        bytes.back().reserve(std::max(kBlockBytes, stored.size()));
    }
    dynamic_array<uint8_t>& block = bytes.back();
    object.bytesBlock = static_cast<uint32_t>(bytes.size() - 1);
    object.bytesAt = static_cast<uint32_t>(block.size()); // below kBlockBytes, or 0 in a block of its own
    block.insert(block.end(), stored.begin(), stored.end());
}

// What LayoutOf caches for one class, or for one script of a script component: the type tree and
// the bytes of an object before manifest values are laid over it. The tree is still needed after
// the objects themselves are destroyed, which is why it is held apart from them.
struct ObjectBuilder::Layout
{
    TypeTree tree = TypeTree(kMemTypeTree);
    dynamic_array<uint8_t> defaults = dynamic_array<uint8_t>(kMemSerialization);
};

// An empty assembly folder stands for the folder of the manifest, so libraries lying next to it
// are found without an option. No object is made here; that starts with Build, and the manifest
// document has to outlive the builder because its tables are referred to, not copied.
ObjectBuilder::ObjectBuilder(ManifestDocument& manifest, std::filesystem::path assemblyFolder)
    : m_Document(manifest), m_Manifest(manifest.Root()), m_ManifestPath(manifest.Path()),
      m_AssemblyFolder(assemblyFolder.empty() ? std::filesystem::path(manifest.Path()).parent_path()
                                              : std::move(assemblyFolder))
{
    m_Files.resize(kFirstSceneFile);
    m_Files[kGlobalManagersFile].name = "globalgamemanagers";
    m_Files[kGlobalAssetsFile].name = "globalgamemanagers.assets";
    m_Files[kDefaultResourcesFile].name = "orvel default resources";
    // Counting starts at 2 so that BuildPreloadData can put its object at local ID 1 at the very
    // end, when the list of assets is known.
    m_Files[kGlobalAssetsFile].nextLocalID = 2; // its preload data is local ID 1
    // The elements of these arrays are not objects with a layout of their own, so the encoder is
    // given the bytes of a freshly constructed one. An array entry in the manifest that sets two
    // fields then gets the constructor's values for the others.
    QualitySetting level;
    m_Encoder.SetElementDefaults("QualitySetting", WriteComposite(level));
    SortingLayerEntry layer;
    m_Encoder.SetElementDefaults("SortingLayerEntry", WriteComposite(layer));
    InputAxis axis;
    m_Encoder.SetElementDefaults("InputAxis", WriteComposite(axis));
}

// Objects outside the scene trees live until here, and so does whatever was made before a build
// that ended in an exception. WriteStoredBytes sets the pointers of the trees it destroyed to
// null, so those are passed over.
ObjectBuilder::~ObjectBuilder()
{
    DestroyObjects();
}

// The result is not null: a missing section gives the shared empty table, so callers read their
// defaults from it without a special case. A section that is present but is not a table is
// refused.
const toml::table* ObjectBuilder::Section(const char* name)
{
    const toml::node* section = Find(m_Manifest, name);
    return section != nullptr ? &TableOf(*section, name) : &m_Empty;
}

// The one place here where an engine object is produced and entered in m_Files. With null values
// the object is left as produced and the caller sets it up, either through its setters or with a
// later Fill; WriteStoredBytes stores whatever state it has by then.
Object* ObjectBuilder::Make(int32_t file, int64_t localID, int32_t classID, const FieldValues* values,
                            const std::string& key, bool references)
{
    const int32_t instanceID = m_NextInstanceID;
    m_NextInstanceID += 2;
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        throw ManifestError(m_ManifestPath, 1, key,
                            std::string("class ") + Object::ClassNameOfID(classID) +
                                " cannot be made in this build");
    // Global managers are put into their reset state before Fill, because the first object of a
    // class also supplies that class's defaults. Objects of other classes are not reset here, so
    // callers that want reset values, such as BuildRenderSettings and BuildStoredComponent, do it
    // themselves before they fill.
    if (object->IsDerivedFrom(GlobalGameManager::kClassID))
        object->Reset();
    // The instance ID is tied to its file and local ID before the object is filled, so the pair
    // exists as soon as anything can refer to the object.
    m_References.Place(instanceID, file, localID);
    // The object is listed before Fill may throw, so DestroyObjects finds it whatever happens
    // next. Callers also count on it being the last entry of its file straight after Make, and set
    // scriptID through objects.back().
    BuiltObject& built = m_Files[file].objects.emplace_back();
    built.localID = localID;
    built.object = object;
    built.classID = classID;
    if (values != nullptr)
        Fill(*object, *values, key, {references, false});
    return object;
}

Object* ObjectBuilder::MakeNext(int32_t file, int32_t classID, const FieldValues& values,
                                const std::string& key)
{
    return Make(file, m_Files[file].nextLocalID++, classID, &values, key, true);
}

// Returns the cached tree and default bytes, making them from this object when its class or script
// is seen for the first time. That first object has to be in its default state if Fill is to use
// the defaults; a manifest value set on it beforehand would turn into the default of later
// objects.
const ObjectBuilder::Layout& ObjectBuilder::LayoutOf(Object& object)
{
    // Objects of one class (script components: of one script) share their tree and their defaults.
    const int32_t classID = object.GetClassID();
    const auto* behaviour =
        classID == MonoBehaviour::kClassID ? static_cast<MonoBehaviour*>(&object) : nullptr;
    // Script components share one class ID but differ in their fields, so the script's instance ID
    // is part of the cache key. A component whose script gave it no instance has just the plain
    // fields and shares the entry with script 0.
    const int32_t script = behaviour != nullptr && behaviour->GetInstance() != nullptr
                               ? behaviour->GetScript().GetInstanceID()
                               : 0;
    std::unique_ptr<Layout>& layout = m_Layouts[{classID, script}];
    if (layout == nullptr)
    {
        layout = std::make_unique<Layout>();
        GenerateObjectTypeTree(object, layout->tree, 0);
        WriteObjectToVector(object, layout->defaults, 0);
    }
    return *layout;
}

// Works after the objects are gone, since it reads the cache alone. The pair must have been
// through LayoutOf, which WriteStoredBytes calls for each object it writes; for any other pair the
// lookup throws. The script ID is the one recorded in the BuiltObject, 0 for objects without a
// script.
const TypeTree& ObjectBuilder::TreeOf(int32_t classID, int32_t scriptID) const
{
    return m_Layouts.at({classID, scriptID})->tree;
}

// Replaces the whole state of the object, not just the fields given: the encoder starts from the
// class defaults, lays the values over them, and the result is read in one pass. A second Fill
// therefore has to repeat each value that should survive, as FillScriptComponent does with the
// complete stored fields.
void ObjectBuilder::Fill(Object& object, const FieldValues& values, const std::string& key,
                         FieldEncoder::Options options)
{
    const Layout& layout = LayoutOf(object);
    // m_Scratch is shared by the calls of Fill and by WriteStoredBytes, so its content is good
    // only until the next one of them.
    m_Encoder.Encode(layout.tree, layout.defaults, &values, options, m_Scratch);
    if (!ReadBytes(object, m_Scratch))
        FailAt(values.Where(), key, "the values do not make a readable object");
    // A component is listed by its game object only once the game object is read, after its components.
    if (!object.IsDerivedFrom(Orvel::Component::kClassID))
        object.CheckConsistency();
}

void ObjectBuilder::CheckRoot()
{
    CheckKeys(m_Manifest, ManifestTable::kRoot, "");
    // Later steps count on this. Shared assets go to the first scene's shared-assets file, and
    // StreamFileName takes its name from that same entry, which BuildScenes makes.
    if (ArrayOf(m_Manifest, "scenes", "").empty())
        FailAt(m_Manifest, "scenes", "a bundle needs at least one scene");
    const toml::table& bundle = *Section("bundle");
    CheckKeys(bundle, ManifestTable::kBundle, "bundle");
    // Both are called for their checks alone and their results are dropped. A wrong [bundle] value
    // is thus reported before any object is made, not after a long build when the text is written
    // out.
    InfoText();
    PacksArchive();
}

void ObjectBuilder::CheckTags(const toml::table& tags)
{
    // Listed tags are numbered in order from the first user tag: one that is already a tag
    // (built in, or listed earlier) would not be.
    const toml::node* listed = Find(tags, "tags");
    if (listed == nullptr || !listed->is_array())
        return;
    // Each listed name has to come back with the next number in turn. A name that is built in
    // comes back with an ID outside that run, and a name listed twice has one ID and cannot match
    // two successive numbers. The tag manager must already hold the section's values, so this
    // check runs after it is made.
    int32_t next = TagManager::kFirstUserTagID;
    const toml::array& names = *listed->as_array();
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (!names[i].is_string() || names[i].as_string()->get().empty())
            continue;
        const std::string& name = names[i].as_string()->get();
        if (m_Tags->TagIDOfName(name.c_str()) != next++)
            FailAt(names[i], Indexed("tags.tags", i), "tag \"" + name + "\" is already a tag");
    }
}

// Runs before the input manager is made, while the key names are still text. Values of the wrong
// kind are passed over here and left to the field encoder, so each mistake is reported once and by
// the code that knows the expected kind.
void ObjectBuilder::CheckInput(const toml::table& input)
{
    const toml::node* listed = Find(input, "m_Axes");
    if (listed == nullptr || !listed->is_array())
        return;
    const toml::array& axes = *listed->as_array();
    for (size_t i = 0; i < axes.size(); ++i)
    {
        if (!axes[i].is_table())
            continue; // refused by the field encoder
        const toml::table& axis = *axes[i].as_table();
        const std::string key = Indexed("input.m_Axes", i);
        // The read pass turns an unknown key name into no key at all; a manifest that names one is in error.
        for (const char* button :
             {"negativeButton", "positiveButton", "altNegativeButton", "altPositiveButton"})
        {
            // An empty name passes, since it is how an axis says that it has no such button. Any
            // other text has to map to a key code other than 0.
            const toml::node* name = Find(axis, button);
            if (name != nullptr && name->is_string() && !name->as_string()->get().empty() &&
                KeyNameToCode(name->as_string()->get()) == 0)
                FailAt(*name, Joined(key, button), "no key named \"" + name->as_string()->get() + "\"");
        }
        CheckRange(axis, "type", InputAxis::kKeyOrMouseButton, InputAxis::kJoystickAxis, key);
        CheckRange(axis, "axis", 0, InputManager::kJoystickAxes - 1, key);
        CheckRange(axis, "joyNum", 0, InputManager::kJoystickRows - 1, key);
        CheckNotNegative(axis, "gravity", key);
        CheckNotNegative(axis, "dead", key);
    }
}

void ObjectBuilder::BuildManagers()
{
    // A manager's local ID is its slot plus one, so the calls may be put in whatever order the
    // checks need without changing where a manager ends up; WriteStoredBytes sorts by local ID.
    // Enum and range checks come before the fill, where the manifest's own key can still be named.
    auto make = [&](int32_t slot, int32_t classID, const char* name, const toml::table* section = nullptr)
    {
        if (section == nullptr)
            section = Section(name);
        CheckEnumFields(*section, Object::ClassNameOfID(classID), name);
        CheckFieldRanges(*section, Object::ClassNameOfID(classID), name);
        FieldValues fields(*section, name);
        fields.AddTable(*section);
        return Make(kGlobalManagersFile, slot + 1, classID, &fields, name, false);
    };
    // Tags first: game objects name their tags.
    m_Tags = static_cast<TagManager*>(make(kTagManagerSlot, TagManager::kClassID, "tags"));
    CheckTags(*Section("tags"));
    make(kPlayerSettingsSlot, PlayerSettings::kClassID, "player");
    make(kTimeManagerSlot, TimeManager::kClassID, "time");
    CheckPhysicsSettings(*Section("physics2d"), "physics2d");
    make(kPhysics2DSettingsSlot, Physics2DSettings::kClassID, "physics2d");
    CheckInput(*Section("input"));
    make(kInputManagerSlot, InputManager::kClassID, "input");
    make(kQualitySettingsSlot, QualitySettings::kClassID, "quality");
    make(kAudioManagerSlot, AudioManager::kClassID, "audio");
    CheckPhysicsSettings(*Section("physics"), "physics");
    make(kPhysicsManagerSlot, PhysicsManager::kClassID, "physics");
    // The prefabs table names assets made later (BuildNetworkPrefabs): the stored fields are the rest.
    auto& network = *m_MadeTables.emplace_back(std::make_unique<toml::table>(*Section("network")));
    // The key is removed from the copy alone, so BuildNetworkPrefabs still finds it in the
    // manifest. The copy is held by m_MadeTables and stays at its address when more tables are
    // added.
    network.erase("prefabs");
    m_NetworkManager = static_cast<NetworkManager*>(
        make(kNetworkManagerSlot, NetworkManager::kClassID, "network", &network));
    // Managers without settings of their own, so start-up finds every manager this build has.
    const FieldValues none(m_Empty, "");
    Make(kGlobalManagersFile, kDelayedCallManagerSlot + 1, DelayedCallManager::kClassID, &none, "", false);
    Make(kGlobalManagersFile, kMasterServerInterfaceSlot + 1, MasterServerInterface::kClassID, &none, "",
         false);
    Make(kGlobalManagersFile, kCloudWebServicesManagerSlot + 1, CloudWebServicesManager::kClassID, &none, "",
         false);
    Make(kGlobalManagersFile, kAnalyticsManagerSlot + 1, OrvelAnalyticsManager::kClassID, &none, "", false);
    BuildConnectSettings();
}

// [network].prefabs: the prefabs network instantiation makes, each a shared asset under a GUID of 32
// hexadecimal digits (four words, most significant digit first).
void ObjectBuilder::BuildNetworkPrefabs()
{
    const toml::array& prefabs = ArrayOf(*Section("network"), "prefabs", "network");
    // A reference into the manager made long before. What is added here is stored all the same,
    // because managers are turned into bytes by WriteStoredBytes, after this step. The prefabs
    // themselves have to be in m_Assets by now, so BuildResources comes first.
    NetworkManager::PrefabTable& table = m_NetworkManager->GetAssetToPrefab();
    for (size_t i = 0; i < prefabs.size(); ++i)
    {
        const std::string key = "network.prefabs[" + std::to_string(i) + "]";
        const toml::table& entry = TableOf(prefabs[i], key);
        CheckKeys(entry, ManifestTable::kNetworkPrefab, key);
        const std::string guidText = TextOf(entry, "guid", key, nullptr);
        NetworkPrefabGUID guid;
        // The digits are checked before the conversion because std::stoul also takes leading
        // spaces, a sign and an 0x prefix, and would stop quietly at the first other character.
        const bool hex = guidText.size() == 32 &&
                         guidText.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!hex)
            FailAt(*Find(entry, "guid"), key + ".guid", "a GUID is 32 hexadecimal digits");
        // Eight digits make one 32-bit word. A GUID that starts with "0000001f" has 31 in data[0],
        // and its last eight digits go to data[3].
        for (size_t word = 0; word < 4; ++word)
            guid.data[word] = static_cast<uint32_t>(std::stoul(guidText.substr(word * 8, 8), nullptr, 16));
        const std::string name = TextOf(entry, "prefab", key, nullptr);
        const auto asset = m_Assets.find(name);
        if (asset == m_Assets.end() ||
            DereferenceInstanceIDOfClass(asset->second, Orvel::GameObject::kClassID) == nullptr)
            FailAt(*Find(entry, "prefab"), key + ".prefab", "no prefab named \"" + name + "\" in [[assets]]");
        // The table is keyed by the parsed words, so two spellings of one GUID that differ in
        // upper and lower case count as the same and the second is refused.
        if (!table.emplace(guid, PPtr<GameObject>(asset->second)).second)
            FailAt(*Find(entry, "guid"), key + ".guid", "GUID " + guidText + " names a prefab already");
    }
}

// Always written, so a game without [connect] runs with analytics off.
void ObjectBuilder::BuildConnectSettings()
{
    const toml::table& connect = *Section("connect");
    CheckKeys(connect, ManifestTable::kConnect, "connect");
    // Made without values and then set member by member, since the manifest keys are not the
    // stored field names. The fallbacks given below apply when a key is missing: with just enabled
    // set to true, the client initializes on startup, outside test mode and with empty addresses.
    auto* settings =
        static_cast<OrvelConnectSettings*>(Make(kGlobalManagersFile, kConnectSettingsSlot + 1,
                                                OrvelConnectSettings::kClassID, nullptr, "connect", false));
    OrvelAnalyticsSettings& analytics = settings->GetAnalyticsSettings();
    analytics.m_Enabled = FlagOf(connect, "enabled", "connect", false);
    analytics.m_InitializeOnStartup = FlagOf(connect, "initializeOnStartup", "connect", true);
    analytics.m_TestMode = FlagOf(connect, "testMode", "connect", false);
    analytics.m_TestEventUrl = String(TextOf(connect, "testEventUrl", "connect", ""));
    analytics.m_TestConfigUrl = String(TextOf(connect, "testConfigUrl", "connect", ""));
}

// Each listed assembly is built in, or a script library: the file its path names, else the library of
// its name in the assembly folder. The libraries are loaded (all or none) so their classes lay out the
// scripts' fields, and copied into "Managed/" under the file name the player looks for.
void ObjectBuilder::ReadAssemblies()
{
    const toml::array& listed = ArrayOf(m_Manifest, "assemblies", "");
    std::vector<std::string> libraryNames;
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const std::string key = Indexed("assemblies", i);
        const toml::table& assembly = TableOf(listed[i], key);
        CheckKeys(assembly, ManifestTable::kAssembly, key);
        const std::string name = TextOf(assembly, "name", key, nullptr);
        const toml::node& nameNode = *Find(assembly, "name");
        // The name is used as a file name later, both to find the library in the assembly folder
        // and to place it under "Managed/". Requiring a plain name keeps a path out of both.
        if (!calvex::IsPlainAssemblyName(name))
            FailAt(nameNode, key + ".name", "an assembly name is a plain file name");
        if (std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), name) != m_AssemblyNames.end())
            FailAt(nameNode, key + ".name", "assembly \"" + name + "\" is listed twice");
        const std::string libraryName = calvex::AssemblyLibraryFileName(name);
        // Two different assembly names can lead to one library file name, and the copies under
        // "Managed/" would then land on each other. The position found here is also the position
        // in m_AssemblyNames, as the two lists grow together.
        const auto same = std::find(libraryNames.begin(), libraryNames.end(), libraryName);
        if (same != libraryNames.end())
            FailAt(nameNode, key + ".name",
                   "assembly \"" + name + "\" is the script library " + libraryName + " of assembly \"" +
                       m_AssemblyNames[same - libraryNames.begin()] + "\" too");
        // Both lists gain one entry per listed assembly, in order. ReadAssemblyLibraries depends
        // on it when it takes m_AssemblyNames[i] as the name of listed[i].
        m_AssemblyNames.push_back(name);
        libraryNames.push_back(libraryName);
    }
    ReadAssemblyLibraries(listed);
}

// Each listed assembly is built in, or a script library: the file its path names, else the library of
// its name in the assembly folder. The libraries are loaded (all or none) so their classes lay out the
// scripts' fields, and copied into "Managed/" under the file name the player looks for.
void ObjectBuilder::ReadAssemblyLibraries(const toml::array& listed)
{
    std::vector<calvex::AssemblyLibraryRequest> requests;
    // Built-in assemblies make no request, so a request's position differs from the assembly's. If
    // assembly 0 is built in and 1 and 2 are libraries, a failure of request 1 leads through this
    // list to assembly 2, whose key the message then names.
    std::vector<size_t> requested; // the listed index of each request
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const std::string key = Indexed("assemblies", i);
        const toml::table& assembly = *listed[i].as_table();
        const std::string& name = m_AssemblyNames[i];
        const calvex::Image* image = calvex::FindAssemblyImage(name);
        const bool builtIn = image != nullptr && !calvex::IsLibraryAssembly(image);
        fs::path source;
        std::error_code error;
        if (const toml::node* path = Find(assembly, "path"))
        {
            source = TextOf(assembly, "path", key, nullptr);
            // A relative path counts from the manifest's folder and not from the folder the tool
            // was started in, so a manifest builds the same from anywhere.
            if (source.is_relative())
                source = fs::path(m_ManifestPath).parent_path() / source;
            if (const std::string why = WhyNotRegularFile(source.c_str()); !why.empty())
                FailAt(*path, key + ".path", why + ": " + source.string());
        }
        else if (builtIn)
            continue;
        else
        {
            source = m_AssemblyFolder / calvex::AssemblyLibraryFileName(name);
            if (!fs::is_regular_file(source, error))
                FailAt(*Find(assembly, "name"), key + ".name",
                       "assembly \"" + name + "\" is not built in, and there is no script library " +
                           source.string() + " (give its path, or the folder with --assembly-dir)");
        }
        // Recorded also for a built-in assembly that names a path: its file is copied for the
        // player, but it makes no load request, since its classes are already in this tool.
        m_AssemblyFiles.emplace_back(source, calvex::AssemblyLibraryFileName(name));
        if (builtIn)
            continue;
        requests.push_back({name, source.string()});
        requested.push_back(i);
    }
    calvex::AssemblyLibraryFailure failure;
    if (!requests.empty() && !calvex::LoadAssemblyLibraries(requests, failure))
    {
        // At the key that named the faulty file.
        const size_t i = requested[failure.request];
        const toml::table& assembly = *listed[i].as_table();
        const char* key = Find(assembly, "path") != nullptr ? "path" : "name";
        FailAt(*Find(assembly, key), Indexed("assemblies", i) + "." + key, failure.message);
    }
}

void ObjectBuilder::BuildScripts()
{
    // The order in this method matters. The assemblies are loaded first, the scripting manager is
    // made from their names, the script objects follow, and then the manager is filled again with
    // the script list. Only after that is each script bound to its class.
    ReadAssemblies();
    Object* scriptingManager = MakeScriptingManager();
    const toml::array& scripts = ArrayOf(m_Manifest, "scripts", "");
    std::vector<std::string> assemblyNames, namespaceNames;
    // Filled in step with m_ScriptObjects, so index i means the same script in both. It keeps the
    // manifest node and key of the class name, which a message needs when the class turns out to
    // be missing much later.
    std::vector<MissingClass> scriptClasses; // as m_ScriptObjects
    // The four order lists are indexed by two choices: engine classes use 0 and 1, game classes 2
    // and 3, and within each pair the "before" phase comes first. The fields made at the end of
    // this method take them in that same order.
    toml::array classInfos, methodInfos, orders[4];
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        const std::string key = Indexed("scripts", i);
        const toml::table& script = TableOf(scripts[i], key);
        CheckKeys(script, ManifestTable::kScript, key);
        const std::string className = TextOf(script, "class", key, nullptr);
        const std::string nameSpace = TextOf(script, "namespace", key, "");
        const std::string assembly = TextOf(script, "assembly", key, "Assembly-CSharp.dll");
        if (std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), assembly) == m_AssemblyNames.end())
            FailAt(script, key + ".assembly",
                   "assembly \"" + assembly + "\" is not listed under [[assemblies]]");
        const std::string fullName = nameSpace.empty() ? className : nameSpace + "." + className;
        if (m_Scripts.count(fullName) != 0)
            FailAt(script, key + ".class", "script \"" + fullName + "\" is listed twice");
        if (const toml::node* fields = Find(script, "fields"))
            FailAt(*fields, key + ".fields",
                   "script field layouts need the script binding, not in this build yet");
        const bool engine = Find(script, "engineClass") != nullptr &&
                            BooleanOf(*Find(script, "engineClass"), key + ".engineClass");
        FieldValues stored(script, key);
        stored.Make("m_Name", className, ".class");
        stored.Make("m_ClassName", className, ".class");
        stored.Make("m_Namespace", nameSpace, ".namespace");
        stored.Make("m_AssemblyName", assembly, ".assembly");
        if (const toml::node* order = Find(script, "executionOrder"))
            stored.Add("m_ExecutionOrder", *order, ".executionOrder");
        Object* object = MakeNext(kGlobalAssetsFile, MonoScript::kClassID, stored, key);
        // Scripts are found by full name from here on, namespace included: class "Player" in
        // namespace "Game" is entered as "Game.Player". Components and dependency lists have to
        // use that form.
        m_Scripts[fullName] = object->GetInstanceID();
        m_ScriptKeys[object->GetInstanceID()] = ScriptTypeKey(assembly, nameSpace, className);
        m_ScriptIDs.push_back(object->GetInstanceID());
        m_ScriptObjects.push_back(static_cast<MonoScript*>(object));
        scriptClasses.push_back(MissingClass{fullName, assembly, Find(script, "class"), key + ".class"});

        const toml::array& methods = ArrayOf(script, "runOnLoad", key);
        if (methods.empty())
            continue;
        // Gives the index of a text in a table and appends it when it is new, so scripts from one
        // assembly or namespace share a single entry. Insert returns an iterator into the grown
        // vector, which keeps the subtraction valid after a reallocation.
        auto indexOf = [](std::vector<std::string>& table, const std::string& text)
        {
            auto at = std::find(table.begin(), table.end(), text);
            if (at == table.end())
                at = table.insert(table.end(), text);
            return static_cast<int64_t>(at - table.begin());
        };
        // A class records where its methods start and how many there are, so its methods must lie
        // next to each other in methodInfos. If the first script has two methods and the second
        // has one, they are recorded as start 0, count 2 and start 2, count 1.
        const int64_t classIndex = static_cast<int64_t>(classInfos.size());
        classInfos.push_back(toml::table{{"m_AssemblyNameIndex", indexOf(assemblyNames, assembly)},
                                         {"m_NamespaceIndex", indexOf(namespaceNames, nameSpace)},
                                         {"m_ClassName", className},
                                         {"m_NumOfMethods", static_cast<int64_t>(methods.size())},
                                         {"m_MethodIndex", static_cast<int64_t>(methodInfos.size())},
                                         {"m_IsOrvelClass", engine}});
        for (size_t m = 0; m < methods.size(); ++m)
        {
            const std::string methodKey = Indexed(key + ".runOnLoad", m);
            const toml::table& method = TableOf(methods[m], methodKey);
            CheckKeys(method, ManifestTable::kRunOnLoad, methodKey);
            const std::string phase = TextOf(method, "phase", methodKey, "after");
            // The lookup for the message cannot come back empty: a missing phase reads as "after"
            // and passes, so a value that fails here was written in the manifest.
            if (phase != "before" && phase != "after")
                FailAt(*Find(method, "phase"), methodKey + ".phase", "expected \"before\" or \"after\"");
            const int64_t methodIndex = static_cast<int64_t>(methodInfos.size());
            methodInfos.push_back(toml::table{{"m_ClassIndex", classIndex},
                                              {"m_MethodName", TextOf(method, "method", methodKey, nullptr)},
                                              {"m_OrderNumber", methodIndex}});
            // A game script's "before" method goes to list 2 + 0, its "after" method to 2 + 1; for
            // an engine class they go to 0 and 1. Within a list the methods keep the order in
            // which the manifest names them.
            orders[(engine ? 0 : 2) + (phase == "after" ? 1 : 0)].push_back(methodIndex);
        }
    }
    // Every game starts the analytics client, which starts only as the connect settings say.
    const int64_t analyticsClass = static_cast<int64_t>(classInfos.size());
    // Taken before the entry is pushed, so it is the index the method is about to get. It serves
    // as the class's first method, as the order number and as the entry in the order list.
    const int64_t autoStart = static_cast<int64_t>(methodInfos.size());
    assemblyNames.push_back(OrvelEngine::Analytics::Texts::kAssemblyFileName);
    namespaceNames.push_back(OrvelEngine::Analytics::Texts::kNamespace);
    classInfos.push_back(toml::table{{"m_AssemblyNameIndex", static_cast<int64_t>(assemblyNames.size() - 1)},
                                     {"m_NamespaceIndex", static_cast<int64_t>(namespaceNames.size() - 1)},
                                     {"m_ClassName", "AnalyticsFacade"},
                                     {"m_NumOfMethods", int64_t(1)},
                                     {"m_MethodIndex", autoStart},
                                     {"m_IsOrvelClass", true}});
    methodInfos.push_back(toml::table{
        {"m_ClassIndex", analyticsClass}, {"m_MethodName", "AutoStart"}, {"m_OrderNumber", autoStart}});
    // List 1 is the "after" phase of engine classes. Being added last, it comes behind the engine
    // methods the manifest lists for that phase.
    orders[1].push_back(autoStart);
    // The manager was first filled when there were no scripts yet. Since Fill replaces the whole
    // state, the assembly names are given again along with the now complete script list.
    Fill(*scriptingManager, ScriptingManagerValues(), "scripts", {true, false});
    for (size_t i = 0; i < m_ScriptObjects.size(); ++i)
    {
        m_ScriptObjects[i]->Rebuild();
        // The script asset finds its class in any loaded assembly, but the data names the assembly:
        // a class of the same name in another one is not the script's.
        const ScriptingClassPtr klass = m_ScriptObjects[i]->GetClass();
        // A missing class is noted and not refused at once. A component using the script can then
        // be named in the message, which says more; what is left over is refused by BuildAll after
        // the bundles are built.
        if (klass == nullptr || klass->image != calvex::FindAssemblyImage(scriptClasses[i].assembly))
            m_MissingClasses.push_back(scriptClasses[i]);
    }
    toml::array assemblyList, namespaceList;
    for (const std::string& name : assemblyNames)
        assemblyList.push_back(name);
    for (const std::string& name : namespaceNames)
        namespaceList.push_back(name);
    FieldValues runOnLoad(m_Manifest, "scripts");
    runOnLoad.Make("m_AssemblyNames", std::move(assemblyList));
    runOnLoad.Make("m_NamespaceNames", std::move(namespaceList));
    runOnLoad.Make("m_ClassInfos", std::move(classInfos));
    runOnLoad.Make("m_ClassMethodInfos", std::move(methodInfos));
    runOnLoad.Make("m_BeforeOrvelMethodExecutionOrders", std::move(orders[0]));
    runOnLoad.Make("m_AfterOrvelMethodExecutionOrders", std::move(orders[1]));
    runOnLoad.Make("m_BeforeMethodExecutionOrders", std::move(orders[2]));
    runOnLoad.Make("m_AfterMethodExecutionOrders", std::move(orders[3]));
    Make(kGlobalManagersFile, kRuntimeInitializeOnLoadManagerSlot + 1,
         RuntimeInitializeOnLoadManager::kClassID, &runOnLoad, "scripts", false);
    SetListenerDefaults();
}

// An event listener the manifest lists takes a new listener's values for the fields it leaves
// out: called at run time ("m_State" 2), with an empty argument record.
void ObjectBuilder::SetListenerDefaults()
{
    // Without the class, listed listeners keep what the encoder gives an element with no defaults
    // set, and the build goes on.
    const calvex::ClassInfo* klass =
        calvex::FindClassByQualifiedName("OrvelEngine.Events.PersistentListener, OrvelEngine.dll");
    if (klass == nullptr)
        return;
    calvex::Ref<calvex::MObject> listener =
        calvex::Ref<calvex::MObject>::FromObject(calvex::Heap::NewObject(klass));
    if (listener.IsNull())
        return;
    // The constructor has to run before the fields are written out: a bare new object holds zeros,
    // and it is the constructor's values that a listed listener should start from.
    calvex::RunDefaultConstructor(listener.Get());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    TransferScriptFields(writer, listener.Get(), klass, nullptr);
    writer.GetCachedWriter().End();
    m_Encoder.SetElementDefaults("PersistentListener", std::move(bytes));
}

// The scripting manager: the assemblies to load, the engine API first, then every script. Made
// before the scripts and loaded as the player loads it, so a script finds its class only in the
// listed assemblies this tool carries, as it will in the player.
Object* ObjectBuilder::MakeScriptingManager()
{
    // No script object exists yet, so the script list is empty here and the manager carries the
    // assembly names alone. BuildScripts fills it a second time once the scripts are made.
    const FieldValues values = ScriptingManagerValues();
    Object* manager =
        Make(kGlobalManagersFile, kMonoManagerSlot + 1, MonoManager::kClassID, &values, "assemblies", true);
    constexpr int32_t kAfterLoadFromCode = 4;
    if (calvex::RuntimeIsRunning())
        manager->AfterLoad(kAfterLoadFromCode);
    return manager;
}

FieldValues ObjectBuilder::ScriptingManagerValues()
{
    // The built-in assemblies first: the engine API and the analytics client every game starts.
    const std::string analytics = OrvelEngine::Analytics::Texts::kAssemblyFileName;
    // The two built-in names lead the list whether or not the manifest has them, and are left out
    // where it does, so none appears twice. A manifest listing "Assembly-CSharp.dll" and
    // "OrvelEngine.dll" gives OrvelEngine.dll, the analytics assembly and Assembly-CSharp.dll.
    toml::array assemblyNames{"OrvelEngine.dll", analytics};
    for (const std::string& name : m_AssemblyNames)
        if (name != "OrvelEngine.dll" && name != analytics)
            assemblyNames.push_back(name);
    // The instance IDs follow the order of [[scripts]], the same order in which m_ScriptObjects
    // holds the scripts.
    toml::array scriptReferences;
    for (int32_t id : m_ScriptIDs)
        scriptReferences.push_back(int64_t(id));
    FieldValues values(m_Manifest, "");
    values.Make("m_Scripts", std::move(scriptReferences), "scripts");
    values.Make("m_AssemblyNames", std::move(assemblyNames), "assemblies");
    return values;
}

void ObjectBuilder::BuildScenes()
{
    const toml::array& scenes = ArrayOf(m_Manifest, "scenes", "");
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string key = Indexed("scenes", i);
        const toml::table& scene = TableOf(scenes[i], key);
        CheckKeys(scene, ManifestTable::kScene, key);
        const std::string path = TextOf(scene, "path", key, nullptr);
        if (path.empty())
            FailAt(*Find(scene, "path"), key + ".path", "a scene needs a path");
        auto earlier = std::find(m_ScenePaths.begin(), m_ScenePaths.end(), path);
        if (earlier != m_ScenePaths.end())
            FailAt(*Find(scene, "path"), key + ".path",
                   "scene \"" + path + "\" is already " +
                       Indexed("scenes", size_t(earlier - m_ScenePaths.begin())));
        m_ScenePaths.push_back(path);
        // Level file and shared-assets file are neighbours, and the resize below adds both at
        // once. Code that has a scene's level index reaches its shared assets with plus one, as
        // BuildLightProbes does.
        const int32_t level = kFirstSceneFile + int32_t(2 * i);
        m_SceneSites.push_back({level, 0, LineOf(scene), key});
        m_Files.resize(level + 2);
        m_Files[level].name = "level" + std::to_string(i);
        m_Files[level + 1].name = "sharedassets" + std::to_string(i) + ".assets";
        m_Files[level + 1].nextLocalID = 2; // its preload data is local ID 1
        if (const toml::node* settings = Find(scene, "renderSettings"))
            BuildRenderSettings(level, *settings, key + ".renderSettings");
        if (const toml::node* gi = Find(scene, "realtimeGI"))
            ReadRealtimeGI(level, *gi, key + ".realtimeGI", path);
        if (const toml::node* probes = Find(scene, "lightProbes"))
            BuildLightProbes(level, *probes, key + ".lightProbes");
        ArrayOf(scene, "objects", key); // refuses objects that are not an array
        // Fetched a second time in a form that can be changed, so that the loop can drop each
        // object's tables once they are used. It is null when the scene has no objects key.
        toml::array* objects =
            m_Manifest.get_as<toml::array>("scenes")->get(i)->as_table()->get_as<toml::array>("objects");
        for (size_t o = 0; objects != nullptr && o < objects->size(); ++o)
        {
            const size_t pending = m_PendingFills.size();
            const int64_t first = m_Files[level].nextLocalID;
            BuildGameObject(level, *objects->get(o), Indexed(key + ".objects", o), 0, 0);
            // Remembers the local IDs the tree took up, from the root to the last object made
            // under it. The ranges are added in rising order, and WriteStoredBytes relies on that
            // to destroy each tree as soon as its last object is written.
            m_Files[level].trees.emplace_back(first, m_Files[level].nextLocalID - 1);
            // Its tables are no longer needed unless a component waits to be filled from them.
            if (m_PendingFills.size() == pending)
                objects->replace(objects->cbegin() + std::ptrdiff_t(o), toml::table{});
        }
        // The scene's game objects that the root leaves out (it has none of its own then).
        for (size_t o = 0; o < m_Document.BlockCount(i); ++o)
        {
            // Parsed one object at a time, so the tables of the whole scene need not be in memory
            // together. BuildSceneObject takes the block over; moving the pointer leaves the table
            // where it is, so the node reference passed beside it stays valid.
            std::unique_ptr<toml::table> block = m_Document.ParseBlock(i, o);
            const toml::node& object = ManifestDocument::BlockObject(*block);
            BuildSceneObject(level, std::move(block), object, Indexed(key + ".objects", o));
        }
    }
}

void ObjectBuilder::BuildRenderSettings(int32_t file, const toml::node& node, const std::string& key)
{
    // Without the table the loader makes the same defaults, so nothing is written then.
    const toml::table& table = TableOf(node, key);
    CheckEnumFields(table, "RenderSettings", key);
    // The custom reflection names a cube map and the skybox a material, both made after the scenes:
    // each is set once it is.
    const toml::node* reflection = Find(table, "m_CustomReflection");
    // Only a text is held back as the name of an asset. A value of another kind stays among the
    // ordinary fields, where the encoder judges it.
    if (reflection != nullptr && !reflection->is_string())
        reflection = nullptr;
    const toml::node* skybox = Find(table, "m_SkyboxMaterial");
    if (skybox != nullptr && !skybox->is_string())
        skybox = nullptr;
    FieldValues fields(table, key);
    // The two held-back values are recognised by address, not by name, so one that was not a text
    // is still added like any other field.
    for (const auto& [name, value] : table)
        if (&value != reflection && &value != skybox)
            fields.Add(name.str(), value, ".", name.str());
    auto* settings = static_cast<RenderSettings*>(
        Make(file, m_Files[file].nextLocalID++, RenderSettings::kClassID, nullptr, key, false));
    // Reset comes before Fill for two reasons: the first Fill of the class takes its defaults from
    // the object as it stands, and the fields the manifest leaves out get those defaults.
    settings->Reset();
    Fill(*settings, fields, key, {false, false});
    if (reflection != nullptr)
        m_AssetReferences.push_back({&settings->m_CustomReflection, reflection->as_string()->get(),
                                     Cubemap::kClassID, FileOf(*reflection), LineOf(*reflection),
                                     key + ".m_CustomReflection"});
    if (skybox != nullptr)
        m_AssetReferences.push_back({&settings->m_SkyboxMaterial, skybox->as_string()->get(),
                                     Orvel::Material::kClassID, FileOf(*skybox), LineOf(*skybox),
                                     key + ".m_SkyboxMaterial"});
}

// Sets the fields of render settings that name an asset, for one class at a time. BuildAll calls
// it for cube maps once the textures exist and for materials once those exist. An asset of the
// right name but another class counts as missing, and file, line and key were stored earlier so
// the message still points at the manifest.
void ObjectBuilder::ResolveAssetReferences(int32_t classID)
{
    const bool cubemap = classID == Cubemap::kClassID;
    for (const PendingAssetReference& reference : m_AssetReferences)
    {
        if (reference.classID != classID)
            continue;
        const auto asset = m_Assets.find(reference.asset);
        if (asset == m_Assets.end() || DereferenceInstanceIDOfClass(asset->second, classID) == nullptr)
            throw ManifestError(reference.file, reference.line, reference.key,
                                std::string(cubemap ? "no cube map \"" : "no material \"") + reference.asset +
                                    (cubemap ? "\" under [[textures]]" : "\" under [[materials]]"));
        *reference.field = asset->second;
    }
    // The settled entries are dropped, and entries of another class stay for their own call.
    std::erase_if(m_AssetReferences,
                  [classID](const PendingAssetReference& reference) { return reference.classID == classID; });
}

void ObjectBuilder::BuildLightProbes(int32_t file, const toml::node& node, const std::string& key)
{
    const toml::table& table = TableOf(node, key);
    CheckKeys(table, ManifestTable::kLightProbes, key);
    const auto numbers = [&](const toml::node& entry, const std::string& entryKey, size_t count)
    {
        if (!entry.is_array() || entry.as_array()->size() != count)
            FailAt(entry, entryKey, "expected " + std::to_string(count) + " numbers, found " + KindOf(entry));
        std::vector<float> values;
        for (size_t i = 0; i < count; ++i)
        {
            const toml::node& number = (*entry.as_array())[i];
            const std::optional<double> real = number.is_boolean() ? std::nullopt : number.value<double>();
            if (!real)
                FailAt(number, Indexed(entryKey, i), "expected a number, found " + KindOf(number));
            if (!std::isfinite(*real) || std::fabs(*real) > std::numeric_limits<float>::max())
                FailAt(number, Indexed(entryKey, i), "expected a finite number");
            values.push_back(float(*real));
        }
        return values;
    };
    // A missing key gives an empty array here, so the test below looks for the key itself: leaving
    // positions out is refused, while an empty list goes on to the cell builder.
    const toml::array& positions = ArrayOf(table, "positions", key);
    if (Find(table, "positions") == nullptr)
        FailAt(node, key + ".positions", "light probes need their positions");
    const toml::node* shNode = Find(table, "sh");
    const toml::node* bakeNode = Find(table, "bakeFrom");
    // Exactly one source of coefficients is accepted. This test refuses two, the next one refuses
    // none, and the code after them can therefore take "no sh" to mean "baked from a cube map".
    if (shNode != nullptr && bakeNode != nullptr)
        FailAt(*bakeNode, key + ".bakeFrom",
               "light probes take their coefficients from sh or bakeFrom, not both");
    if (shNode == nullptr && bakeNode == nullptr)
        FailAt(node, key + ".sh", "light probes need their coefficients (sh or bakeFrom)");
    const toml::array& sh = ArrayOf(table, "sh", key);
    if (shNode != nullptr && sh.size() != positions.size())
        FailAt(*shNode, key + ".sh",
               "expected one entry per position (" + std::to_string(positions.size()) + "), found " +
                   std::to_string(sh.size()));
    const std::string cubemap = bakeNode != nullptr ? TextOf(table, "bakeFrom", key, nullptr) : "";

    LightProbeCellInput input;
    dynamic_array<SphericalHarmonicsL2> records(kMemGI);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const std::vector<float> p = numbers(positions[i], Indexed(key + ".positions", i), 3);
        input.positions.push_back(Vector3f(p[0], p[1], p[2]));
        SphericalHarmonicsL2 record;
        // With bakeFrom there are no coefficients to read yet, since textures are made after the
        // scenes. The record put in only keeps the count equal to the positions; BakeLightProbes
        // replaces it.
        if (shNode != nullptr)
        {
            const std::vector<float> c =
                numbers(sh[i], Indexed(key + ".sh", i), SphericalHarmonicsL2::kCoefficientCount);
            std::copy(c.begin(), c.end(), record.sh);
        }
        records.push_back(record);
    }

    LightProbeData data;
    std::string reason;
    if (!TetrahedralizeProbes(input, reason) || !BuildLightProbeCells(input, data, reason))
    {
        // Probes without cells light nothing, so none are written.
        Warn(LineOf(node), key, "no light-probe cells: " + reason);
        data = LightProbeData();
        records.clear();
    }
    // The probes go to the scene's shared-assets file, while the lightmap settings that point to
    // them are in the level file itself.
    auto* probes = static_cast<LightProbes*>(
        Make(file + 1, m_Files[file + 1].nextLocalID++, LightProbes::kClassID, nullptr, key, false));
    probes->SetName("LightProbes");
    // Worked out before the records are moved away on the next line. When no cells could be built
    // the records are empty, so no bake is queued for them.
    const bool baked = bakeNode != nullptr && !records.empty();
    probes->SetData(std::move(data), std::move(records));
    if (baked)
        m_ProbeBakes.push_back({probes, cubemap, FileOf(*bakeNode), LineOf(*bakeNode), key + ".bakeFrom"});
    m_SceneLightProbes[file] = probes;
    SceneLightmapSettings(file, key).m_LightProbes = probes->GetInstanceID();
}

// One settings object per scene, made and reset when it is first asked for. Later calls for the
// same file give back that object, so several features can each set their part of it. A scene that
// asks for none stores none.
LightmapSettings& ObjectBuilder::SceneLightmapSettings(int32_t file, const std::string& key)
{
    LightmapSettings*& settings = m_SceneLightmapSettings[file];
    if (settings == nullptr)
    {
        settings = static_cast<LightmapSettings*>(
            Make(file, m_Files[file].nextLocalID++, LightmapSettings::kClassID, nullptr, key, false));
        settings->Reset();
    }
    return *settings;
}

// Runs right after the textures are made and finishes the probes that BuildLightProbes left
// waiting. The irradiance of a cube map is projected once per bake, and each probe of that set
// receives the same coefficients, because a cube map describes light without a position.
void ObjectBuilder::BakeLightProbes()
{
    for (const PendingProbeBake& bake : m_ProbeBakes)
    {
        const auto fail = [&](const std::string& message)
        { throw ManifestError(bake.file, bake.line, bake.key, message); };
        // A name that is unknown and a name that belongs to something other than a cube map both
        // end up as null, and give the same message.
        const auto asset = m_Assets.find(bake.cubemap);
        auto* cube =
            asset != m_Assets.end()
                ? static_cast<Cubemap*>(DereferenceInstanceIDOfClass(asset->second, Cubemap::kClassID))
                : nullptr;
        if (cube == nullptr)
            fail("no cube map \"" + bake.cubemap + "\" under [[textures]]");
        CubemapFaces faces;
        if (!ReadCubemapFaces(*cube, faces))
            fail("the cube map \"" + bake.cubemap + "\" cannot be read back to bake from");
        const SphericalHarmonicsL2 record = ProjectCubemapIrradiance(faces);
        dynamic_array<SphericalHarmonicsL2> records(kMemGI);
        records.resize(bake.probes->GetBakedCoefficients().size(), record);
        // SetData replaces cells and coefficients together, so the cells are copied out first and
        // handed back unchanged with the new coefficients.
        LightProbeData data = bake.probes->GetData();
        bake.probes->SetData(std::move(data), std::move(records));
    }
    m_ProbeBakes.clear();
}

// Owns the block for the length of the call. When a component of the tree is left for a second
// fill, its stored values still point into the block's tables, so the block moves to
// m_WaitingBlocks; otherwise it is freed on return.
void ObjectBuilder::BuildSceneObject(int32_t file, std::unique_ptr<toml::table> block,
                                     const toml::node& object, const std::string& key)
{
    const size_t pending = m_PendingFills.size();
    const int64_t first = m_Files[file].nextLocalID;
    BuildGameObject(file, object, key, 0, 0);
    m_Files[file].trees.emplace_back(first, m_Files[file].nextLocalID - 1);
    if (m_PendingFills.size() != pending)
        m_WaitingBlocks.push_back(std::move(block));
}

// Turns a manifest array into the stored table of a vector: ".position" with [1, 2, 3] becomes
// m_LocalPosition with x = 1, y = 2, z = 3. A missing key adds nothing, so the default stays. The
// suffix does double duty, as the key to look up without its dot and as the tail of the path in
// messages.
void ObjectBuilder::AddVector(FieldValues& values, const toml::table& object, const std::string& key,
                              const char* suffix, const char* field, size_t count)
{
    const char* manifestKey = suffix + 1; // past the "."
    const toml::node* value = Find(object, manifestKey);
    if (value == nullptr)
        return;
    if (!value->is_array() || value->as_array()->size() != count)
        FailAt(*value, key + suffix, "expected " + std::to_string(count) + " numbers");
    static const char* const kMembers[] = {"x", "y", "z", "w"};
    toml::table stored;
    bool allZero = true;
    for (size_t i = 0; i < count; ++i)
    {
        const toml::node& number = (*value->as_array())[i];
        const std::optional<double> real = number.is_boolean() ? std::nullopt : number.value<double>();
        if (!real)
            FailAt(number, Indexed(key + suffix, i), "expected a number, found " + KindOf(number));
        // The values are stored as single-precision numbers, so one that fits a double but not a
        // float, such as 1e39, would become infinite. It is refused together with inf and nan.
        if (!std::isfinite(*real) || std::fabs(*real) > std::numeric_limits<float>::max())
            FailAt(number, Indexed(key + suffix, i), "expected a finite number");
        allZero = allZero && *real == 0;
        stored.insert(kMembers[i], *real);
    }
    // Of the vectors read here only the rotation has four components. An all-zero quaternion
    // stands for no rotation at all, not even the identity, so it cannot be normalized.
    if (count == 4 && allZero)
        FailAt(*value, key + suffix, "a rotation is not all zero (the identity is [0, 0, 0, 1])");
    values.Make(field, std::move(stored), suffix);
}

// Makes the object, its transform, its components and then its children, depth first, and fills
// transform and game object last. A scene tree therefore takes up one unbroken run of local IDs in
// its level file, which the recorded tree ranges depend on. It returns the two instance IDs that a
// parent or an asset table needs.
ObjectBuilder::BuiltGameObject ObjectBuilder::BuildGameObject(int32_t file, const toml::node& node,
                                                              const std::string& key, int32_t father,
                                                              int depth)
{
    const toml::table& object = TableOf(node, key);
    CheckKeys(object, ManifestTable::kGameObject, key);
    const std::string name = TextOf(object, "name", key, "GameObject");
    int64_t tag = 0;
    if (const toml::node* tagName = Find(object, "tag"))
    {
        const int32_t id =
            tagName->is_string() ? m_Tags->TagIDOfName(tagName->as_string()->get().c_str()) : -1;
        if (id < 0)
            FailAt(*tagName, key + ".tag", "no such tag (list it under [tags] tags)");
        tag = id;
    }
    // Every object of the tree is made first, so the read pass finds the ones it refers to.
    Object* gameObject =
        Make(file, m_Files[file].nextLocalID++, Orvel::GameObject::kClassID, nullptr, key, true);
    const toml::node* rect = Find(object, "rect");
    const toml::array& behaviours = ArrayOf(object, "components", key);
    // Asked before the transform is made, because a script that requires a RectTransform decides
    // which transform class is produced, and that cannot be changed afterwards. A rect table in
    // the manifest has the same effect.
    const std::vector<int32_t> required = RequiredEngineClasses(behaviours);
    const bool rectRequired =
        std::find(required.begin(), required.end(), UI::RectTransform::kClassID) != required.end();
    const int32_t transformClass =
        rect != nullptr || rectRequired ? UI::RectTransform::kClassID : Transform::kClassID;
    Object* transform = Make(file, m_Files[file].nextLocalID++, transformClass, nullptr, key, true);
    const int64_t gameObjectID = gameObject->GetInstanceID(), transformID = transform->GetInstanceID();
    m_Names.AddGameObject(file, name, int32_t(gameObjectID), int32_t(transformID), LineOf(node));
    // The transform leads the component list. Each entry pairs a class ID with an instance ID, and
    // the calls below append theirs in the order the components are made.
    toml::array components{toml::table{{"first", int64_t(transformClass)}, {"second", transformID}}};

    for (size_t i = 0; i < behaviours.size(); ++i)
        BuildComponent(file, behaviours[i], Indexed(key + ".components", i), name, int32_t(gameObjectID),
                       components);
    for (const int32_t classID : required)
    {
        if (classID == UI::RectTransform::kClassID || classID == Transform::kClassID)
            continue;
        // A required engine class is added unless the manifest already lists a component of that
        // type by its exact class name. An added one gets an empty table, so it keeps its reset
        // values.
        bool listed = false;
        for (const toml::node& listedComponent : behaviours)
            if (const toml::table* table = listedComponent.as_table())
                if (const toml::node* type = Find(*table, "type"); type != nullptr && type->is_string())
                    listed = listed || type->as_string()->get() == Object::ClassNameOfID(classID);
        if (!listed)
            BuildStoredComponent(file, toml::table{}, key + ".components", int32_t(gameObjectID), classID,
                                 components);
    }

    toml::array children;
    const toml::array& childTables = ArrayOf(object, "children", key);
    // The root has depth 0, so the deepest object allowed has depth kMaxChildDepth - 1 and a tree
    // has at most kMaxChildDepth levels. The limit also bounds the recursion of this method.
    if (!childTables.empty() && depth + 1 >= kMaxChildDepth)
        FailAt(*Find(object, "children"), key + ".children",
               "game objects nest at most " + std::to_string(kMaxChildDepth) + " deep");
    // Children are built before the parent's transform is filled, since m_Children needs their
    // IDs. They can name their father all the same, because the parent's transform object was made
    // above and its ID is already fixed.
    for (size_t i = 0; i < childTables.size(); ++i)
        children.push_back(int64_t(BuildGameObject(file, childTables[i], Indexed(key + ".children", i),
                                                   int32_t(transformID), depth + 1)
                                       .transform));

    FieldValues gameObjectValues(object, key);
    gameObjectValues.Make("m_Component", std::move(components), ".components");
    gameObjectValues.Make("m_Name", name, ".name");
    gameObjectValues.Make("m_Tag", tag, ".tag");
    if (const toml::node* layer = Find(object, "layer"))
    {
        if (!layer->is_integer() || layer->as_integer()->get() < 0 ||
            layer->as_integer()->get() >= TagManager::kLayerCount)
            FailAt(*layer, key + ".layer", "a layer is 0 to 31");
        gameObjectValues.Add("m_Layer", *layer, ".layer");
    }
    // A game object is active unless the manifest says otherwise (a new one is stored inactive).
    if (const toml::node* active = Find(object, "active"))
    {
        // Called for its check alone; the node itself is what goes into the stored fields. The
        // same pattern is used for enabled on components.
        BooleanOf(*active, key + ".active");
        gameObjectValues.Add("m_IsActive", *active, ".active");
    }
    else
        gameObjectValues.Make("m_IsActive", true);
    FieldValues transformValues(object, key);
    transformValues.Make("m_GameObject", gameObjectID);
    transformValues.Make("m_Children", std::move(children), ".children");
    // A root is called with father 0, which is stored as having no parent.
    transformValues.Make("m_Father", int64_t(father));
    AddVector(transformValues, object, key, ".position", "m_LocalPosition", 3);
    AddVector(transformValues, object, key, ".rotation", "m_LocalRotation", 4);
    AddVector(transformValues, object, key, ".scale", "m_LocalScale", 3);
    if (rect != nullptr)
    {
        const std::string rectKey = key + ".rect";
        const toml::table& layout = TableOf(*rect, rectKey);
        CheckKeys(layout, ManifestTable::kRect, rectKey);
        AddVector(transformValues, layout, rectKey, ".anchorMin", "m_AnchorMin", 2);
        AddVector(transformValues, layout, rectKey, ".anchorMax", "m_AnchorMax", 2);
        AddVector(transformValues, layout, rectKey, ".anchoredPosition", "m_AnchoredPosition", 2);
        AddVector(transformValues, layout, rectKey, ".sizeDelta", "m_SizeDelta", 2);
        AddVector(transformValues, layout, rectKey, ".pivot", "m_Pivot", 2);
    }
    // The transform is filled before the game object, whose read pass is what ties the listed
    // components to it. That is also why Fill leaves out the consistency check for components.
    Fill(*transform, transformValues, key, {true, false});
    Fill(*gameObject, gameObjectValues, key, {true, false});
    return {int32_t(gameObjectID), int32_t(transformID)};
}

void ObjectBuilder::FailMissingClass(const MissingClass& missing, const std::string& user)
{
    // The user text names the component that needs the class. BuildAll passes none when it reports
    // the first class still missing at the end of the build.
    FailAt(*missing.classNode, missing.key,
           "assembly \"" + missing.assembly + "\" has no class \"" + missing.script + "\"" +
               (user.empty() ? "" : "; " + user));
}

void ObjectBuilder::BuildComponent(int32_t file, const toml::node& node, const std::string& key,
                                   const std::string& objectName, int32_t gameObject, toml::array& components)
{
    const toml::table& component = TableOf(node, key);
    const std::string type = TextOf(component, "type", key, nullptr);
    // The engine components are those the reference documents: a type added there is written here.
    std::string written = "MonoBehaviour";
    // Goes through the documented sections to find an engine component of this type and hands it
    // over at the first match. The names passed on the way are collected for the message further
    // down, which is reached only after the whole list was seen without a match.
    for (const ManifestClassSection& section : ManifestClassSections())
    {
        if (!IsComponentSection(section))
            continue;
        if (type == section.className)
        {
            const int32_t classID = Object::ClassIDOfName(std::string(section.className).c_str());
            BuildStoredComponent(file, component, key, gameObject, classID, components);
            return;
        }
        written += ", " + std::string(section.className);
    }
    CheckKeys(component, ManifestTable::kComponent, key);
    if (type != "MonoBehaviour")
        FailAt(*Find(component, "type"), key + ".type",
               "component \"" + type + "\" is not written by this build yet (" + written + " are)");
    const std::string script = TextOf(component, "script", key, nullptr);
    // While a bundle is built this is the bundle's own copy of the script, which may be made by
    // this very call. It happens before the component is made, so the copy does not come between
    // Make and the use of objects.back() below.
    const int32_t scriptID = ScriptFor(script);
    if (scriptID == 0)
        FailAt(*Find(component, "script"), key + ".script", "no script \"" + script + "\" under [[scripts]]");
    FieldValues stored(component, key);
    stored.Make("m_GameObject", int64_t(gameObject), ".m_GameObject");
    stored.Make("m_Script", int64_t(scriptID), ".m_Script");
    if (const toml::node* enabled = Find(component, "enabled"))
    {
        BooleanOf(*enabled, key + ".enabled");
        stored.Add("m_Enabled", *enabled, ".enabled");
    }
    // Bound to its script first, the component's type tree holds the script's fields: the
    // manifest's values (or the script's defaults) are laid over them.
    auto* behaviour = static_cast<MonoBehaviour*>(
        Make(file, m_Files[file].nextLocalID++, MonoBehaviour::kClassID, nullptr, key, true));
    behaviour->SetScript(PPtr<MonoScript>(scriptID));
    // Recorded only when the script gave the component an instance, which matches the key LayoutOf
    // uses; otherwise TreeOf could be asked for a pair that has no layout.
    m_Files[file].objects.back().scriptID = behaviour->GetInstance() != nullptr ? scriptID : 0;
    for (const MissingClass& missing : m_MissingClasses)
        if (missing.script == script)
            FailMissingClass(missing, "object \"" + objectName + "\" uses the script as " + key);
    // A class that is there but cannot be a component (a plain class, an abstract one) would play as
    // a script that never runs: the component is refused where it names it.
    const int32_t kind = behaviour->GetScriptKind();
    if (kind == kScriptKindScriptableObject)
        FailAt(*Find(component, "script"), key + ".script",
               "the class of script \"" + script + "\" is a ScriptableObject, not a component");
    if (kind != kScriptKindBehaviour)
        FailAt(*Find(component, "script"), key + ".script",
               std::string(GetScriptKindErrorMessage(kind, script.c_str()).c_str()));
    if (const toml::node* fields = Find(component, "fields"))
    {
        for (const auto& [name, value] : TableOf(*fields, key + ".fields"))
        {
            // The names already present are the ones set above: m_GameObject, m_Script and, where
            // enabled is given, m_Enabled. Refusing them here keeps a fields entry from overriding
            // the component's link to its object or script.
            if (stored.Has(name.str()))
                FailAt(value, key + ".fields." + std::string(name.str()), "not a field of the script");
            stored.Add(name.str(), value, ".fields.", name.str());
        }
    }
    // The class name without its namespace: "Game.Player" gives "Player". Without a dot rfind
    // returns npos, and adding 1 wraps to 0, so the whole name is kept.
    m_Names.AddBehaviour(gameObject, script.substr(script.rfind('.') + 1), behaviour->GetInstanceID(),
                         behaviour->GetClass());
    // The first attempt resolves the names known so far. If one is still unknown, the values are
    // kept for BuildAll to repeat the fill when everything is made; they are moved only after this
    // attempt has finished with them.
    if (FillScriptComponent(*behaviour, stored, key, file, false))
        m_PendingFills.push_back(PendingFill{behaviour, std::move(stored), key, file});
    components.push_back(toml::table{{"first", int64_t(MonoBehaviour::kClassID)},
                                     {"second", int64_t(behaviour->GetInstanceID())}});
}

// Collects the engine component classes that the listed scripts declare as required, each once and
// in the order met. Entries that are malformed or name an unknown script are passed over, because
// BuildComponent reports them with a proper message when it reaches them.
std::vector<int32_t> ObjectBuilder::RequiredEngineClasses(const toml::array& components)
{
    std::vector<int32_t> required;
    for (const toml::node& node : components)
    {
        const toml::table* component = node.as_table();
        const toml::node* script = component != nullptr ? Find(*component, "script") : nullptr;
        const auto found = script != nullptr && script->is_string()
                               ? m_Scripts.find(script->as_string()->get())
                               : m_Scripts.end();
        const auto* monoScript = found != m_Scripts.end()
                                     ? static_cast<const MonoScript*>(m_References.LoadObject(found->second))
                                     : nullptr;
        ScriptingClassPtr klass = monoScript != nullptr ? monoScript->GetClass() : nullptr;
        const ScriptingArrayPtr types = klass != nullptr ? GetRequiredComponentTypes(klass) : nullptr;
        for (uint32_t i = 0; types != nullptr && i < GetScriptingArrayLength(types); ++i)
        {
            const ScriptingClassPtr requiredClass =
                GetScriptingClassFromSystemType(GetScriptingArrayRefElement(types, i));
            const char* nameSpace =
                requiredClass != nullptr ? GetScriptingClassNamespace(requiredClass) : nullptr;
            // The namespace has to match exactly, so a class in a namespace below "OrvelEngine" is
            // not taken for an engine component. What passes is then looked up by name and must be
            // a class derived from the component class.
            if (nameSpace == nullptr || std::strcmp(nameSpace, "OrvelEngine") != 0)
                continue;
            const int32_t classID = Object::ClassIDOfName(GetScriptingClassName(requiredClass));
            if (classID >= 0 && IsDerivedFromClassID(classID, Orvel::Component::kClassID) &&
                std::find(required.begin(), required.end(), classID) == required.end())
                required.push_back(classID);
        }
    }
    return required;
}

void ObjectBuilder::BuildStoredComponent(int32_t file, const toml::table& component, const std::string& key,
                                         int32_t gameObject, int32_t classID, toml::array& components)
{
    // One key table, named after the camera, serves each engine component built here. A
    // component's own settings are under fields, and are checked by class name further down.
    CheckKeys(component, ManifestTable::kCameraComponent, key);
    FieldValues stored(component, key);
    stored.Make("m_GameObject", int64_t(gameObject), ".m_GameObject");
    if (const toml::node* enabled = Find(component, "enabled"))
    {
        BooleanOf(*enabled, key + ".enabled");
        stored.Add("m_Enabled", *enabled, ".enabled");
    }
    // The settings are the component's stored fields, under their stored names; the rest keep the defaults.
    if (const toml::node* fields = Find(component, "fields"))
    {
        CheckEnumFields(TableOf(*fields, key + ".fields"), Object::ClassNameOfID(classID), key + ".fields");
        CheckFieldRanges(TableOf(*fields, key + ".fields"), Object::ClassNameOfID(classID), key + ".fields");
        for (const auto& [name, value] : TableOf(*fields, key + ".fields"))
        {
            if (stored.Has(name.str()))
                FailAt(value, key + ".fields." + std::string(name.str()),
                       "set by the component, not a field");
            stored.Add(name.str(), value, ".fields.", name.str());
        }
    }
    // Reset and ResetFull run before the fill, so the first component of a class hands LayoutOf
    // its reset values as the defaults. Filling first would make the bare state of a new object
    // the default instead.
    Object* object = Make(file, m_Files[file].nextLocalID++, classID, nullptr, key, true);
    object->Reset();
    object->ResetFull();
    // These notes serve WarnAboutScenesAndMeshes: which files have a camera, which have something
    // to draw, and which mesh renderers to compare with their meshes. Nothing in the stored data
    // depends on them.
    if (classID == Camera::kClassID)
        m_FilesWithCamera.insert(file);
    if (classID == MeshRenderer::kClassID || classID == SpriteRenderer::kClassID ||
        classID == SkinnedMeshRenderer::kClassID)
        m_FilesWithRenderer.insert(file);
    if (classID == MeshRenderer::kClassID)
        m_RendererSites.push_back({file, object->GetInstanceID(), LineOf(component), key});
    m_Names.AddComponent(gameObject, classID, object->GetInstanceID());
    // References (a renderer's materials, a filter's mesh) name assets or
    // game objects, resolved once everything is made when they are not yet.
    if (FillScriptComponent(*object, stored, key, file, false))
        m_PendingFills.push_back(PendingFill{object, std::move(stored), key, file});
    components.push_back(
        toml::table{{"first", int64_t(classID)}, {"second", int64_t(object->GetInstanceID())}});
}

void ObjectBuilder::ClaimAssetName(const toml::table& entry, const std::string& name, const std::string& key)
{
    // Assets share one namespace (resources and dependencies name them alone).
    const toml::node& at = Find(entry, "name") != nullptr ? *Find(entry, "name") : entry;
    // Inserts the name or finds the earlier entry, whose line then goes into the message. Names
    // the builder makes up, such as an atlas's "Hud Texture", are claimed here too, so they clash
    // visibly with an asset listed under that name.
    auto [earlier, added] = m_AssetLines.emplace(name, LineOf(at));
    if (!added)
        FailAt(at, key + ".name",
               "asset \"" + name + "\" is listed twice (first at line " + std::to_string(earlier->second) +
                   ")");
}

void ObjectBuilder::Warn(size_t line, const std::string& key, const std::string& message)
{
    m_Warnings.push_back(m_ManifestPath + ":" + std::to_string(line) + ": " + key + ": warning: " + message);
}

void ObjectBuilder::WarnAboutScenesAndMeshes()
{
    for (const Site& scene : m_SceneSites)
        if (m_FilesWithCamera.count(scene.file) == 0 && m_FilesWithRenderer.count(scene.file) != 0)
            Warn(scene.line, scene.key, "the scene has renderers but no camera, so none of them is drawn");
    // Normals, texture coordinates and tangents a shader reads come from the mesh; a missing one
    // reads as zero (a colour the device supplies).
    constexpr const char* kChannelNames[] = {"positions",
                                             "normals",
                                             "colours",
                                             "texture coordinates 0",
                                             "texture coordinates 1",
                                             "texture coordinates 2",
                                             "texture coordinates 3",
                                             "tangents"};
    // Leaves the colour channel out of the comparison. The position of a name in the table above
    // is the bit number of its channel in the masks, so the two have to stay in the same order.
    constexpr uint32_t kWarnedChannels = ~(1u << kVertexChannelColor);
    for (const Site& site : m_RendererSites)
    {
        // Goes from the renderer to its game object, to the mesh filter beside it and to the mesh.
        // A renderer for which one of these is missing is skipped. This has to run before
        // WriteStoredBytes, which destroys the scene objects.
        auto* renderer =
            static_cast<MeshRenderer*>(DereferenceInstanceIDOfClass(site.object, MeshRenderer::kClassID));
        Orvel::GameObject* gameObject = renderer != nullptr ? renderer->GetGameObject() : nullptr;
        auto* filter =
            gameObject != nullptr
                ? static_cast<MeshFilter*>(gameObject->GetComponentExactClass(MeshFilter::kClassID))
                : nullptr;
        auto* mesh =
            filter != nullptr
                ? static_cast<Mesh*>(DereferenceInstanceIDOfClass(filter->GetSharedMesh(), Mesh::kClassID))
                : nullptr;
        if (mesh == nullptr)
            continue;
        for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Orvel::Material* material = renderer->GetMaterial(i).Dereference();
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            auto read =
                shader != nullptr ? m_ShaderChannels.find(shader->GetInstanceID()) : m_ShaderChannels.end();
            if (read == m_ShaderChannels.end())
                continue;
            // Leaves the channels the shader reads and the mesh lacks. A shader that reads
            // positions and normals has mask 3, a mesh with positions alone has 1, and 3 & ~1 is
            // 2, so the warning names "normals". There is one warning per channel and material.
            const uint32_t missing = read->second & ~mesh->GetChannelMask() & kWarnedChannels;
            for (uint32_t channel = 0; channel < std::size(kChannelNames); ++channel)
                if ((missing >> channel) & 1)
                    Warn(site.line, site.key,
                         "mesh \"" + std::string(mesh->GetName()) + "\" has no " + kChannelNames[channel] +
                             ", which shader \"" + shader->GetName() + "\" of material \"" +
                             material->GetName() + "\" reads");
        }
    }
}

bool ObjectBuilder::FillScriptComponent(Object& behaviour, const FieldValues& values, const std::string& key,
                                        int32_t file, bool final)
{
    // Set as soon as one name cannot be resolved yet, and returned so that the caller can queue a
    // second fill. The resolver goes on with the other references, so a single pass covers the
    // whole component.
    bool pending = false;
    // The values must hold m_GameObject, which both component builders put in. m_Script is absent
    // for engine components, hence the null test on it alone.
    const FieldValues::Value* ownGameObject = values.Get("m_GameObject");
    const FieldValues::Value* ownScript = values.Get("m_Script");
    // The resolver captures this call's variables by reference, so it is valid only while the call
    // runs. It is taken out again on both ways out, the normal return and the exception, before
    // those variables go away.
    m_Encoder.SetReferenceResolver(
        [&](const toml::node& name, const std::string& referenceType, const KeyPath& path)
        {
            // The component's own references are the instance IDs put in here; the script's are names.
            if (&name == ownGameObject->value || (ownScript != nullptr && &name == ownScript->value))
                return static_cast<int32_t>(name.as_integer()->get());
            bool unknown = false;
            const int32_t instanceID =
                m_Names.Resolve(file, name, referenceType, path.Text(), final, unknown);
            pending |= unknown;
            return instanceID;
        });
    try
    {
        Fill(behaviour, values, key, {true, true});
    }
    catch (...)
    {
        m_Encoder.SetReferenceResolver(nullptr);
        throw;
    }
    m_Encoder.SetReferenceResolver(nullptr);
    return pending;
}

void ObjectBuilder::BuildResources()
{
    // Shared assets: prefabs (game-object trees) in the first scene's shared-assets file.
    const int32_t shared = kFirstSceneFile + 1;
    const toml::array& assets = ArrayOf(m_Manifest, "assets", "");
    for (size_t i = 0; i < assets.size(); ++i)
    {
        const std::string key = Indexed("assets", i);
        const toml::table& asset = TableOf(assets[i], key);
        CheckKeys(asset, ManifestTable::kAsset, key);
        const std::string name = TextOf(asset, "name", key, nullptr);
        ClaimAssetName(asset, name, key);
        const toml::node* prefab = Find(asset, "prefab");
        if (prefab == nullptr)
            FailAt(asset, key,
                   "an asset needs a prefab (a game object tree); other kinds are not written yet");
        // The tree is built in the shared-assets file and only its root goes into the asset table.
        // No tree range is recorded for it, so its objects stay until the builder destroys what is
        // left.
        m_Assets[name] = BuildGameObject(shared, *prefab, key + ".prefab", 0, 0).gameObject;
        m_Names.AddAsset(name, m_Assets[name]);
    }
    auto* resources =
        static_cast<ResourceManager*>(Make(kGlobalManagersFile, kResourceManagerSlot + 1,
                                           ResourceManager::kClassID, nullptr, "resources", false));
    const toml::array& entries = ArrayOf(m_Manifest, "resources", "");
    std::map<std::string, std::string> paths; // lower-cased path -> the table that listed it
    // Lookups lower-case the path they are given, so only lower-case keys can be found.
    const auto list = [&](const std::string& path, int32_t asset, const toml::node& at,
                          const std::string& key, const std::string& owner)
    {
        // The map is keyed by the lower-cased path, so "UI/Menu" and "ui/menu" are the same entry
        // and the second is refused. It keeps the key that listed the path first, for the message.
        auto [earlier, added] = paths.emplace(Lowered(path), owner);
        if (!added)
            FailAt(at, key,
                   "resource path \"" + path + "\" is already " + earlier->second +
                       " (paths are compared ignoring case)");
        resources->AddResource(Lowered(path).c_str(), PPtr<Object>(asset));
    };
    // The resources made for characters are listed before the manifest's own entries, so in a
    // clash the message points at the manifest entry.
    for (const CharacterResource& made : m_CharacterResources)
        list(made.path, made.asset, *made.at, made.key, made.key);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string key = Indexed("resources", i);
        const toml::table& entry = TableOf(entries[i], key);
        CheckKeys(entry, ManifestTable::kResource, key);
        const std::string path = TextOf(entry, "path", key, nullptr);
        const std::string assetName = TextOf(entry, "asset", key, nullptr);
        auto asset = m_Assets.find(assetName);
        if (asset == m_Assets.end())
            FailAt(*Find(entry, "asset"), key + ".asset",
                   "no asset \"" + assetName + "\" under [[assets]], [[textAssets]] or another asset table");
        list(path, asset->second, *Find(entry, "path"), key + ".path", key);
        ResourceManagerDependency dependency;
        dependency.m_Object = PPtr<Object>(asset->second);
        const toml::array& dependencies = ArrayOf(entry, "dependencies", key);
        for (size_t d = 0; d < dependencies.size(); ++d)
        {
            const toml::node& name = dependencies[d];
            const std::string dependencyKey = Indexed(key + ".dependencies", d);
            if (!name.is_string())
                FailAt(name, dependencyKey, "expected the name of an asset or script, found " + KindOf(name));
            // Assets and scripts are looked up in separate tables, so one name can be in both; the
            // asset is then taken. A dependency list that stays empty adds no record to the
            // manager.
            auto found = m_Assets.find(name.as_string()->get());
            auto script = m_Scripts.find(name.as_string()->get());
            if (found == m_Assets.end() && script == m_Scripts.end())
                FailAt(name, dependencyKey, "no asset or script \"" + name.as_string()->get() + "\"");
            dependency.m_Dependencies.push_back(
                PPtr<Object>(found != m_Assets.end() ? found->second : script->second));
        }
        if (!dependency.m_Dependencies.empty())
            resources->AddDependencies(std::move(dependency));
    }
}

// Compiles one shader source, refuses a name that is taken, makes the object and enters it under
// the name the source declares. A null glsl leaves out the check on a device context, as for the
// built-in shaders. Compile errors are reported against the shader's own file and line, not
// against the manifest.
void ObjectBuilder::MakeShader(int32_t file, int64_t localID, const std::string& source,
                               const std::string& path, const std::string& key, GlslCheck* glsl)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    uint32_t channelsRead = 0;
    if (!CompileShader(source, stored, error, glsl, &channelsRead))
        throw ManifestError(path, size_t(std::max(error.line, 1)), key, error.message);
    const std::string name = stored.name.c_str();
    // The set is still empty while the built-in shaders themselves are made, and is filled
    // straight after. Later shaders are tested against it first, so a clash with a built-in one
    // gets its own message.
    if (m_BuiltinShaderNames.count(name) != 0)
        throw ManifestError(path, 1, key, "shader \"" + name + "\" is built in: give this one another name");
    if (m_Shaders.count(name) != 0)
        throw ManifestError(path, 1, key, "shader \"" + name + "\" is built twice");
    Object* shader = Make(file, localID, Shader::kClassID, nullptr, key, false);
    // The shader is read back from the very bytes that will be stored. WriteStoredBytes then
    // writes these kept bytes and does not write the object out again.
    dynamic_array<uint8_t> bytes = WriteComposite(stored);
    // Read in, so materials over it see its properties; its stored bytes keep the blob.
    if (!ReadBytes(*shader, bytes))
        throw ManifestError(path, 1, key, "the compiled shader does not read back");
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    // Called for its effect: it enters the type tree of the shader class in the cache.
    LayoutOf(*shader);
    m_Shaders[name] = shader->GetInstanceID();
    m_ShaderBytes.emplace(shader->GetInstanceID(), std::move(bytes));
    m_ShaderChannels[shader->GetInstanceID()] = channelsRead;
}

void ObjectBuilder::BuildBuiltinShaders()
{
    size_t count = 0;
    const BuiltinResourceEntry* table = GetBuiltinResourceTable(count);
    // Goes by the table of built-in resources, which fixes each shader's local ID in the default
    // resources file. A source is made only under an entry of the same name and class.
    for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        for (size_t i = 0; i < count; ++i)
            if (table[i].classID == Shader::kClassID && std::string(table[i].name) == builtin.resourceName)
                MakeShader(kDefaultResourcesFile, table[i].localID, builtin.source,
                           std::string("built-in ") + builtin.resourceName, "default resources");
    // Copied once the built-in shaders are finished, and before BuildShaders runs; at this point
    // m_Shaders holds nothing else.
    for (const auto& [name, id] : m_Shaders)
        m_BuiltinShaderNames.insert(name);
}

// A library's shaders are named in messages as the library's file and the shader's file in it, and go
// with the first scene's assets as the manifest's own (a bundle has a scene).
void ObjectBuilder::BuildLibraryShaders(const std::function<GlslCheck*()>& glsl)
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const calvex::Image* image = calvex::FindAssemblyImage(m_AssemblyNames[i]);
        const std::span<const calvex::AssemblyShaderSource> shaders = calvex::AssemblyLibraryShaders(image);
        if (shaders.empty())
            continue;
        const std::string key = Indexed("assemblies", i);
        const std::string fileName = calvex::AssemblyLibraryFileName(m_AssemblyNames[i]);
        // Finds the file this library was read from, so that a compile message can name it. If
        // there is none on record, the plain library file name is used.
        const auto library = std::find_if(m_AssemblyFiles.begin(), m_AssemblyFiles.end(),
                                          [&](const auto& file) { return file.second == fileName; });
        const std::string libraryPath = library != m_AssemblyFiles.end() ? library->first.string() : fileName;
        const int32_t file = kFirstSceneFile + 1;
        for (const calvex::AssemblyShaderSource& shader : shaders)
            MakeShader(file, m_Files[file].nextLocalID++, shader.source,
                       libraryPath + "(" + shader.fileName + ")", key, glsl());
    }
}

void ObjectBuilder::BuildShaders()
{
    const toml::array& shaders = ArrayOf(m_Manifest, "shaders", "");
    // The manifest's and the libraries' shaders are compiled as the player's device will, on a context
    // made when the first needs it; the built-in ones are the engine's, checked where they are made.
    std::unique_ptr<GlslCheck> check;
    // Makes the check context on the first call and returns the same one afterwards, so a build
    // without such shaders makes none. It is destroyed when this method returns, after the last
    // shader is compiled.
    const auto glsl = [&check]
    {
        if (check == nullptr)
            check = std::make_unique<GlslCheck>();
        return check.get();
    };
    // Library shaders come first, so when the manifest lists a shader of the same name, it is the
    // manifest's file that is reported as built twice.
    BuildLibraryShaders(glsl);
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        const std::string key = Indexed("shaders", i);
        const toml::table& entry = TableOf(shaders[i], key);
        CheckKeys(entry, ManifestTable::kShader, key);
        fs::path path = TextOf(entry, "source", key, nullptr);
        if (path.is_relative())
            path = fs::path(m_ManifestPath).parent_path() / path;
        const std::string source =
            ReadSourceText(path.string(), *Find(entry, "source"), key + ".source", kMaxShaderSourceBytes);
        if (m_Files.size() <= size_t(kFirstSceneFile + 1))
            FailAt(entry, key, "shaders are stored with the first scene's assets: list a scene");
        const int32_t file = kFirstSceneFile + 1;
        MakeShader(file, m_Files[file].nextLocalID++, source, path.string(), key, glsl());
    }
}

void ObjectBuilder::BuildMaterials()
{
    const toml::array& materials = ArrayOf(m_Manifest, "materials", "");
    for (size_t i = 0; i < materials.size(); ++i)
    {
        const std::string key = Indexed("materials", i);
        const toml::table& entry = TableOf(materials[i], key);
        CheckKeys(entry, ManifestTable::kMaterial, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        TextOf(entry, "shader", key, nullptr); // present, and a text without control characters
        const int32_t shader = ShaderNamed(*Find(entry, "shader"), key + ".shader");
        auto* material = static_cast<Orvel::Material*>(Make(kFirstSceneFile + 1,
                                                            m_Files[kFirstSceneFile + 1].nextLocalID++,
                                                            Orvel::Material::kClassID, nullptr, key, true));
        material->SetName(name.c_str());
        // The shader has to be in place before the values and textures, because both setters below
        // look each name up among the properties it brought along.
        material->SetShader(PPtr<Shader>(shader).Dereference());
        if (const toml::node* queue = Find(entry, "queue"))
        {
            if (!queue->is_integer() || queue->as_integer()->get() < -1 || queue->as_integer()->get() > 5000)
                FailAt(*queue, key + ".queue", "expected a render queue from -1 to 5000");
            material->SetCustomRenderQueue(int32_t(queue->as_integer()->get()));
        }
        if (const toml::node* flags = Find(entry, "lightmapFlags"))
        {
            if (!flags->is_integer() || flags->as_integer()->get() < 0 || flags->as_integer()->get() > 7)
                FailAt(*flags, key + ".lightmapFlags", "expected lightmap flags from 0 to 7");
            material->SetLightmapFlags(uint32_t(flags->as_integer()->get()));
        }
        SetMaterialValues(*material, entry, key);
        SetMaterialTextures(*material, entry, key);
        // Two tables are fed: m_Assets serves lookups by name in this builder, such as resource
        // paths, and m_Names serves the references that component fields make. Each kind of asset
        // built here is entered in both.
        m_Assets[name] = material->GetInstanceID();
        m_Names.AddObjectAsset(name, material->GetInstanceID(), "Material");
    }
}

// The texture and material are named after the atlas, which leaves its own name to the atlas the kit
// reads.
void ObjectBuilder::BuildAtlases()
{
    const toml::array& atlases = ArrayOf(m_Manifest, "atlases", "");
    for (size_t i = 0; i < atlases.size(); ++i)
    {
        const std::string key = Indexed("atlases", i);
        const toml::table& entry = TableOf(atlases[i], key);
        CheckKeys(entry, ManifestTable::kAtlas, key);
        AtlasImport atlas = ReadAtlasImport(entry, key, m_ManifestPath);
        // Glyph sheets join the atlas before it is packed, so they get room in the same texture,
        // and PlaceGlyphSheets uses the packed result further down. The bitmap fonts are read in
        // the step just before this one.
        AddGlyphSheets(atlas, key);
        const char* shaderName =
            atlas.premultiplied ? WidgetKit::kPremultipliedShaderName : WidgetKit::kDefaultShaderName;
        const auto shader = m_Shaders.find(shaderName);
        if (shader == m_Shaders.end())
            FailAt(entry, key,
                   std::string("an atlas's material is over the shader \"") + shaderName + "\", which " +
                       WidgetKit::kAssemblyFileName + " carries: list it under [[assemblies]]");
        const PackedAtlas packed = PackAtlas(atlas, entry, key);
        const int32_t file = kFirstSceneFile + 1;
        // Has to be the name MakeSheetMaterial gives the material, as the prefab refers to it by
        // that text. For an atlas "Hud" both sides come to "Hud Material".
        const std::string materialName = atlas.name + " Material";
        MakeSheetMaterial(file, packed.rgba, packed.size, false, shader->second, atlas.name, entry, key);
        PlaceGlyphSheets(atlas, packed);
        BuildAtlasPrefab(entry, key, AtlasPrefab(atlas, packed, materialName));
    }
}

int32_t ObjectBuilder::MakeSheetMaterial(int32_t file, const std::vector<uint8_t>& rgba, int32_t size,
                                         bool topRowFirst, int32_t shader, const std::string& name,
                                         const toml::table& entry, const std::string& key)
{
    const std::string textureName = name + " Texture", materialName = name + " Material";
    // Both made-up names are claimed before anything is made, so a clash stops the build with no
    // half-made pair behind it.
    ClaimAssetName(entry, textureName, key);
    ClaimAssetName(entry, materialName, key);
    auto* texture = static_cast<Texture2D*>(
        Make(file, m_Files[file].nextLocalID++, Texture2D::kClassID, nullptr, key, true));
    ImageRef pixels;
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kDontFill, 1, 1) ||
        !texture->GetWritableImageRef(pixels, 0, 0))
        FailAt(entry, key,
               "the sheet of " + std::to_string(size) + " pixels a side cannot be given a texture store");
    // A texture stores its bottom row first.
    const size_t rowBytes = size_t(size) * 4;
    // Copied row by row because the store may keep its rows further apart than size * 4 bytes.
    // When the source has its top row first, the order is turned round: with a size of 4, stored
    // row 0 comes from source row 3 and row 3 from source row 0.
    for (int32_t row = 0; row < size; ++row)
    {
        const int32_t from = topRowFirst ? size - 1 - row : row;
        std::memcpy(pixels.data + size_t(row) * size_t(pixels.rowBytes),
                    rgba.data() + size_t(from) * rowBytes, rowBytes);
    }
    texture->SetName(textureName.c_str());
    texture->SetIsReadable(false);
    texture->SetFilterMode(1);
    texture->SetWrapMode(1);
    texture->SetSRGBNoApply(1);
    m_Assets[textureName] = texture->GetInstanceID();
    m_Names.AddObjectAsset(textureName, texture->GetInstanceID(), "Texture2D");
    auto* material = static_cast<Orvel::Material*>(
        Make(file, m_Files[file].nextLocalID++, Orvel::Material::kClassID, nullptr, key, true));
    material->SetName(materialName.c_str());
    material->SetShader(PPtr<Shader>(shader).Dereference());
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    material->SetTextureProperty(mainTexture, texture);
    m_Assets[materialName] = material->GetInstanceID();
    m_Names.AddObjectAsset(materialName, material->GetInstanceID(), "Material");
    return material->GetInstanceID();
}

// The prefab the kit reads the atlas from, under the atlas's own name; its fields are laid out from
// the atlas class of the kit's library, so the manifest lists that script.
void ObjectBuilder::BuildAtlasPrefab(const toml::table& entry, const std::string& key, toml::table prefab)
{
    const std::string name = TextOf(entry, "name", key, nullptr);
    // Tested before the prefab is built, so a missing script is explained in terms of the atlas.
    // Left to BuildComponent, the message would point at a component that is nowhere in the
    // manifest.
    if (ScriptFor(WidgetKit::kAtlasClassName) == 0)
        FailAt(entry, key,
               std::string("an atlas is a prefab holding the script \"") + WidgetKit::kAtlasClassName +
                   "\" of " + WidgetKit::kAssemblyFileName + ": list it under [[scripts]]");
    ClaimAssetName(entry, name, key);
    // The made values are read again when the pending fills resolve their references.
    m_WaitingBlocks.push_back(std::make_unique<toml::table>(std::move(prefab)));
    m_Assets[name] =
        BuildGameObject(kFirstSceneFile + 1, *m_WaitingBlocks.back(), key + ".prefab", 0, 0).gameObject;
    m_Names.AddAsset(name, m_Assets[name]);
}

void ObjectBuilder::SetMaterialTextures(Orvel::Material& material, const toml::table& entry,
                                        const std::string& key)
{
    const toml::node* textures = Find(entry, "textures");
    if (textures == nullptr)
        return;
    // Filled when the material's shader was set, so that has to happen first. Textures are looked
    // up in m_Assets, which means BuildTextures must have run as well.
    const OrvelPropertySheet& saved = material.GetSavedProperties();
    for (const auto& [name, value] : TableOf(*textures, key + ".textures"))
    {
        const std::string where = key + ".textures." + std::string(name.str());
        FastPropertyName id;
        id.Init(std::string(name.str()).c_str());
        if (saved.m_TexEnvs.count(id) == 0)
            FailAt(value, where, "the material's shader declares no texture of this name");
        if (!value.is_string())
            FailAt(value, where, "expected the name of a texture under [[textures]], found " + KindOf(value));
        auto texture = m_Assets.find(value.as_string()->get());
        // Asked for by the base class, so a plain texture and a cube map are both accepted, while
        // another asset of that name, such as a mesh, is refused with the same message as an
        // unknown name.
        Object* object = texture != m_Assets.end()
                             ? DereferenceInstanceIDOfClass(texture->second, Texture::kClassID)
                             : nullptr;
        if (object == nullptr)
            FailAt(value, where, "no texture \"" + value.as_string()->get() + "\" under [[textures]]");
        material.SetTextureProperty(id, static_cast<Texture*>(object));
    }
}

void ObjectBuilder::BuildTextures()
{
    const toml::array& textures = ArrayOf(m_Manifest, "textures", "");
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const std::string key = Indexed("textures", i);
        const toml::table& entry = TableOf(textures[i], key);
        CheckKeys(entry, ManifestTable::kTexture, key);
        const TextureImport import = ReadTextureImport(entry, key, m_ManifestPath);
        ClaimAssetName(entry, import.name, key);
        const int32_t file = kFirstSceneFile + 1;
        const int32_t classID = import.IsCube() ? Cubemap::kClassID : Texture2D::kClassID;
        auto* texture =
            static_cast<Texture2D*>(Make(file, m_Files[file].nextLocalID++, classID, nullptr, key, true));
        if (import.IsCube())
            ImportCubemap(static_cast<Cubemap&>(*texture), import, entry, key);
        else
        {
            ImportTexture(*texture, import, entry, key);
            // Remembered for the meshes: a glTF file may give sampler settings for an image that
            // is listed here, and SampleAsGltf then finds the texture by its file. Cube maps are
            // not entered.
            m_ImageTextures.emplace_back(import, texture);
        }
        // Comes after the import, because the pixels have to be in the texture before they can be
        // moved to the stream file.
        if (import.stream)
            StreamPixels(*texture, *Find(entry, "data"), key + ".data");
        m_Assets[import.name] = texture->GetInstanceID();
        m_Names.AddObjectAsset(import.name, texture->GetInstanceID(),
                               import.IsCube() ? "Cubemap" : "Texture2D");
    }
}

std::string ObjectBuilder::StreamFileName() const
{
    // With the first scene's shared assets this gives "sharedassets0.assets.resS". Textures and
    // audio clips both name this one file, so it needs the scene entries of m_Files to exist.
    return m_Files[kFirstSceneFile + 1].name + ".resS";
}

void ObjectBuilder::StreamPixels(Texture2D& texture, const toml::node& at, const std::string& key)
{
    const SharedTextureData& store = *texture.GetTextureData();
    const uint64_t size = store.GetImagesSize();
    // The stream info holds 32-bit offsets and sizes.
    if (m_StreamFile.size() + size > UINT32_MAX)
        FailAt(at, key, "the streamed textures pass 4 GiB: stream fewer");
    StreamingInfo info;
    // The offset is the length of the stream file before this texture is added: with 1000 bytes in
    // it, a texture of 4096 bytes gets offset 1000 and the next one 5096.
    info.offset = uint32_t(m_StreamFile.size());
    info.size = uint32_t(size);
    info.path = StreamFileName().c_str();
    // The pixels are copied out before the texture is told to let go of them; after the move they
    // are to be found in the stream file alone.
    m_StreamFile.insert(m_StreamFile.end(), store.GetData(), store.GetData() + size);
    texture.MoveImageDataToStream(info);
}

void ObjectBuilder::SampleAsGltf(const std::string& gltfPath, const ImportedTexture& sampled)
{
    for (auto& [import, texture] : m_ImageTextures)
    {
        std::error_code code;
        // Compares the files themselves and not the spelling of the paths, so "a/../b.png" and
        // "b.png" match. If the check fails, for example because a file is gone, the texture
        // counts as a different one. Each texture made from the image is adjusted, not just the
        // first.
        if (!std::filesystem::equivalent(import.path, sampled.image, code))
            continue;
        for (const std::string& lack : ApplyGltfSampler(*texture, import, sampled))
            std::fprintf(stderr, "%s: warning: texture %d (the image of %s) asks for %s\n", gltfPath.c_str(),
                         sampled.index, import.name.c_str(), lack.c_str());
    }
}

void ObjectBuilder::BuildAudioClips()
{
    const toml::array& clips = ArrayOf(m_Manifest, "audioClips", "");
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const std::string key = Indexed("audioClips", i);
        const toml::table& entry = TableOf(clips[i], key);
        CheckKeys(entry, ManifestTable::kAudioClip, key);
        const AudioClipImport import = ReadAudioClipImport(entry, key, m_ManifestPath);
        ClaimAssetName(entry, import.name, key);
        const int32_t clip = MakeAudioClip(kFirstSceneFile + 1, import, *Find(entry, "source"),
                                           Joined(key, "source"), entry, key);
        m_Assets[import.name] = clip;
        m_Names.AddObjectAsset(import.name, clip, "AudioClip");
    }
}

int32_t ObjectBuilder::MakeAudioClip(int32_t file, const AudioClipImport& import, const toml::node& source,
                                     const std::string& sourceKey, const toml::node& at,
                                     const std::string& key)
{
    // Encoding comes before the size check and before the object is made, since the size of the
    // result is not known earlier and a source that cannot be encoded should leave no clip behind.
    const EncodedAudioClip encoded = EncodeAudioClip(import, source, sourceKey);
    // The clip's resource holds 64-bit offsets, the stream file's other readers 32-bit ones.
    if (m_StreamFile.size() + encoded.bank.size() > UINT32_MAX)
        FailAt(at, key, "the stream file passes 4 GiB: encode fewer clips");
    auto* clip = static_cast<AudioClip*>(
        Make(file, m_Files[file].nextLocalID++, AudioClip::kClassID, nullptr, key, true));
    clip->SetName(import.name.c_str());
    clip->m_Frequency = encoded.rate;
    clip->m_Channels = encoded.channels;
    clip->m_BitsPerSample = 16;
    // Length in seconds, divided in double precision before it is narrowed: 66150 frames at 44100
    // per second give 1.5.
    clip->m_Length = float(double(encoded.frames) / double(encoded.rate));
    clip->m_LoadType = import.loadType;
    clip->m_PreloadAudioData = import.preload;
    clip->m_LoadInBackground = import.background;
    clip->m_Legacy3D = import.legacy3D;
    clip->m_CompressionFormat = import.compression;
    clip->m_Resource.m_Source = StreamFileName().c_str();
    // Taken before the bank is appended below, so it points at the bank's first byte. The clip
    // shares the stream file with the streamed textures and has to add itself in the same way.
    clip->m_Resource.m_Offset = m_StreamFile.size();
    clip->m_Resource.m_Size = encoded.bank.size();
    m_StreamFile.insert(m_StreamFile.end(), encoded.bank.begin(), encoded.bank.end());
    return clip->GetInstanceID();
}

void ObjectBuilder::BuildMeshes()
{
    const toml::array& meshes = ArrayOf(m_Manifest, "meshes", "");
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        const std::string key = Indexed("meshes", i);
        const toml::table& entry = TableOf(meshes[i], key);
        CheckKeys(entry, ManifestTable::kMesh, key);
        const MeshImport import = ReadMeshImport(entry, key, m_ManifestPath);
        ClaimAssetName(entry, import.name, key);
        const int32_t file = kFirstSceneFile + 1;
        auto* mesh =
            static_cast<Mesh*>(Make(file, m_Files[file].nextLocalID++, Mesh::kClassID, nullptr, key, true));
        // Importing a mesh also reports which images its materials sample and how. These settings
        // are applied to textures that exist already, which is why the textures are built before
        // the meshes.
        for (const ImportedTexture& sampled : ImportMesh(*mesh, import, entry, key))
            SampleAsGltf(import.path, sampled);
        m_Assets[import.name] = mesh->GetInstanceID();
        m_Names.AddObjectAsset(import.name, mesh->GetInstanceID(), "Mesh");
    }
}

namespace
{
// count finite numbers of a key's array; a missing key gives fallback.
std::vector<float> NumbersOf(const toml::table& entry, const char* name, size_t count, const std::string& key,
                             std::vector<float> fallback)
{
    const toml::node* node = Find(entry, name);
    // An empty fallback marks the key as required: rect passes none and so fails below when it is
    // missing, while pivot and border pass the values to use.
    if (node == nullptr && !fallback.empty())
        return fallback;
    const std::string where = Joined(key, name);
    const toml::array* array = node != nullptr ? node->as_array() : nullptr;
    if (array == nullptr || array->size() != count)
        FailAt(node != nullptr ? *node : static_cast<const toml::node&>(entry), where,
               "expected an array of " + std::to_string(count) + " numbers");
    std::vector<float> numbers;
    for (const toml::node& item : *array)
    {
        const std::optional<double> value = item.value<double>();
        if (!value)
            FailAt(item, where, "expected a number, found " + KindOf(item));
        if (!std::isfinite(*value))
            FailAt(item, where, "expected a finite number");
        numbers.push_back(float(*value));
    }
    return numbers;
}
} // namespace

// Sprites are quads cut from a texture: the rectangle in pixels, the pivot
// as a fraction of it; the quad lies around the pivot in world units
// (pixels over pixelsToUnits), its coordinates derived at load.
void ObjectBuilder::BuildSprites()
{
    const toml::array& sprites = ArrayOf(m_Manifest, "sprites", "");
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const std::string key = Indexed("sprites", i);
        const toml::table& entry = TableOf(sprites[i], key);
        CheckKeys(entry, ManifestTable::kSprite, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        const std::string textureName = TextOf(entry, "texture", key, nullptr);
        auto texture = m_Assets.find(textureName);
        // A sprite needs the texture itself and not just its name, so BuildSprites has to come
        // after BuildTextures.
        if (texture == m_Assets.end() ||
            DereferenceInstanceIDOfClass(texture->second, Texture2D::kClassID) == nullptr)
            FailAt(*Find(entry, "texture"), key + ".texture",
                   "no texture \"" + textureName + "\" under [[textures]]");
        const std::vector<float> rect = NumbersOf(entry, "rect", 4, key, {});
        if (rect[2] <= 0 || rect[3] <= 0)
            FailAt(*Find(entry, "rect"), key + ".rect",
                   "a rectangle is [x, y, width, height] of a positive size");
        const std::vector<float> pivot = NumbersOf(entry, "pivot", 2, key, {0.5f, 0.5f});
        float pixelsToUnits = 100.0f;
        if (const toml::node* ppu = Find(entry, "pixelsToUnits"))
        {
            const std::optional<double> value = ppu->value<double>();
            // Written as "not greater than zero" so that nan is refused too. Zero must not get
            // through, because the quad's corners are divided by this value.
            if (!value || !(*value > 0) || !std::isfinite(*value))
                FailAt(*ppu, key + ".pixelsToUnits", "expected a positive number");
            pixelsToUnits = float(*value);
        }
        const bool packed =
            Find(entry, "packed") != nullptr && BooleanOf(*Find(entry, "packed"), key + ".packed");
        // Nine-slice borders in pixels (left, bottom, right, top): none negative, and on each axis no
        // wider than the rectangle, or the slices would overlap.
        const std::vector<float> border = NumbersOf(entry, "border", 4, key, {0, 0, 0, 0});
        if (const toml::node* node = Find(entry, "border");
            node != nullptr && (border[0] < 0 || border[1] < 0 || border[2] < 0 || border[3] < 0 ||
                                !(border[0] + border[2] <= rect[2]) || !(border[1] + border[3] <= rect[3])))
            FailAt(*node, key + ".border",
                   "a border is [left, bottom, right, top] in pixels, none negative, within the rectangle");
        const int32_t file = kFirstSceneFile + 1;
        auto* sprite = static_cast<Sprite*>(
            Make(file, m_Files[file].nextLocalID++, Sprite::kClassID, nullptr, key, true));
        sprite->SetName(name.c_str());
        sprite->SetRect({rect[0], rect[1], rect[2], rect[3]});
        sprite->SetPixelsToUnits(pixelsToUnits);
        sprite->SetBorder({border[0], border[1], border[2], border[3]});
        // The bounds centre lies at minus the offset: the rectangle's centre seen from the pivot.
        sprite->SetOffset({(pivot[0] - 0.5f) * rect[2], (pivot[1] - 0.5f) * rect[3]});
        SpriteRenderData& rd = sprite->GetRenderData();
        rd.texture = PPtr<Texture2D>(texture->second);
        rd.textureRect = {rect[0], rect[1], rect[2], rect[3]};
        rd.settingsRaw = packed ? 3u : 0u;
        // The pivot in texture pixels. For the rectangle [10, 20, 64, 32] and pivot [0.5, 0] it is
        // x = 10 + 32 = 42, y = 20 + 0 = 20. The offset set above is then (0, -16), which puts the
        // centre of the bounds 16 pixels above the pivot.
        const float pivotX = rect[0] + pivot[0] * rect[2], pivotY = rect[1] + pivot[1] * rect[3];
        // Scale and shift that lead from the quad's units back to texture pixels. With a pivot at
        // x = 42 and 100 pixels per unit, the left corner at -0.32 gives -0.32 * 100 + 42 = 10,
        // the left edge of the rectangle.
        rd.uvTransform = {pixelsToUnits, pivotX, pixelsToUnits, pivotY};
        SharedSpriteRenderData& shared = *rd.GetSharedData();
        const float left = (rect[0] - pivotX) / pixelsToUnits,
                    right = (rect[0] + rect[2] - pivotX) / pixelsToUnits;
        const float bottom = (rect[1] - pivotY) / pixelsToUnits,
                    top = (rect[1] + rect[3] - pivotY) / pixelsToUnits;
        // Corners in the order bottom left, top left, top right, bottom right. The six indices
        // below make two triangles that share the diagonal from corner 0 to corner 2 and run the
        // same way round, so changing this order means changing the indices too.
        for (const Vector3f& p : {Vector3f(left, bottom, 0), Vector3f(left, top, 0), Vector3f(right, top, 0),
                                  Vector3f(right, bottom, 0)})
            shared.vertices.push_back({p, {0, 0}});
        for (uint16_t index : {0, 1, 2, 2, 3, 0})
            shared.indices.push_back(index);
        m_Assets[name] = sprite->GetInstanceID();
        m_Names.AddObjectAsset(name, sprite->GetInstanceID(), "Sprite");
    }
}

void ObjectBuilder::BuildScriptMapper()
{
    auto* mapper = static_cast<ScriptMapper*>(
        Make(kGlobalManagersFile, kScriptMapperSlot + 1, ScriptMapper::kClassID, nullptr, "shaders", false));
    // Covers the built-in shaders as well as the manifest's and the libraries', so it has to run
    // after the last MakeShader call.
    for (const auto& [name, id] : m_Shaders)
        mapper->AddShader(PPtr<Shader>(id), name.c_str());
}

int32_t ObjectBuilder::ShaderNamed(const toml::node& name, const std::string& key) const
{
    if (!name.is_string())
        FailAt(name, key, "expected the name of a shader, found " + KindOf(name));
    // An exact name comes first. Only when it is not found is the text tried as an old name, so a
    // shader in the manifest that bears an old built-in name is the one used.
    auto shader = m_Shaders.find(name.as_string()->get());
    // An old name of a built-in shader ("Diffuse") finds it as the script mapper does.
    if (const char* renamed = ScriptMapper::GetNewShaderName(name.as_string()->get().c_str());
        shader == m_Shaders.end() && renamed != nullptr)
        shader = m_Shaders.find(renamed);
    if (shader == m_Shaders.end())
        FailAt(name, key, "no shader \"" + name.as_string()->get() + "\" under [[shaders]] or built in");
    return shader->second;
}

void ObjectBuilder::BuildGraphicsSettings()
{
    const toml::table& graphics = *Section("graphics");
    CheckKeys(graphics, ManifestTable::kGraphics, "graphics");
    auto* settings =
        static_cast<GraphicsSettings*>(Make(kGlobalManagersFile, kGraphicsSettingsSlot + 1,
                                            GraphicsSettings::kClassID, nullptr, "graphics", false));
    // A step the manifest leaves out draws with its built-in shader (reflections have none).
    const std::tuple<const char*, int32_t, const char*> steps[] = {
        {"deferred", GraphicsSettings::kDeferredShading, "Hidden/Internal-DeferredShading"},
        {"deferredReflections", GraphicsSettings::kDeferredReflections, nullptr},
        {"legacyDeferred", GraphicsSettings::kLegacyDeferredLighting, "Hidden/Internal-PrePassLighting"},
    };
    // A step has three forms. Left out, it takes the built-in shader where the table has one and
    // stays as made otherwise; false sets the mode to 0; anything else has to be a shader's name,
    // so true is refused by ShaderNamed as not being one.
    for (const auto& [name, kind, builtin] : steps)
    {
        BuiltinShaderSettings& step = settings->GetBuiltinShaderSettings(kind);
        const toml::node* value = Find(graphics, name);
        if (value == nullptr)
        {
            // The lookup throws if the built-in shader was not made, so BuildBuiltinShaders has to
            // know each name in the table above.
            if (builtin != nullptr)
                step.m_Shader = PPtr<Shader>(m_Shaders.at(builtin));
            continue;
        }
        if (value->is_boolean() && !value->as_boolean()->get())
            step.m_Mode = 0;
        else
            step.m_Shader = PPtr<Shader>(ShaderNamed(*value, Joined("graphics", name)));
    }
    const toml::array& included = ArrayOf(graphics, "alwaysIncluded", "graphics");
    for (size_t i = 0; i < included.size(); ++i)
        settings->GetAlwaysIncludedShaders().push_back(
            PPtr<Shader>(ShaderNamed(included[i], Indexed("graphics.alwaysIncluded", i))));
    if (const toml::node* shadows = Find(graphics, "screenSpaceShadows"))
        settings->GetShaderSettings().useScreenSpaceShadows =
            BooleanOf(*shadows, "graphics.screenSpaceShadows");
}

void ObjectBuilder::BuildDefaultResources()
{
    // Only the built-in classes this build has: the scripts, and the skin where its script has a
    // class here (a skin whose script has none would only be a component with a missing script).
    size_t count = 0;
    // The table gives each built-in resource its local ID, so other files can refer to it by a
    // fixed number. The loops below pick out what is made by class and name, and entries they do
    // not pick get no object.
    const BuiltinResourceEntry* table = GetBuiltinResourceTable(count);
    std::map<std::string, MonoScript*> scripts;
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == MonoScript::kClassID)
        {
            FieldValues stored(m_Empty, "default resources");
            stored.Make("m_Name", std::string(table[i].name));
            stored.Make("m_ClassName", std::string(table[i].name));
            stored.Make("m_Namespace", std::string("OrvelEngine"));
            stored.Make("m_AssemblyName", std::string("OrvelEngine.dll"));
            scripts[table[i].name] =
                static_cast<MonoScript*>(Make(kDefaultResourcesFile, table[i].localID, MonoScript::kClassID,
                                              &stored, "default resources", true));
        }
    // The light volumes and the probe box the deferred paths draw.
    for (size_t i = 0; i < count; ++i)
    {
        ImportedMesh volume;
        // Meshes that are not light volumes come back false and are passed over.
        if (table[i].classID != Mesh::kClassID || !MakeLightVolumeMesh(table[i].name, volume))
            continue;
        auto* mesh = static_cast<Mesh*>(Make(kDefaultResourcesFile, table[i].localID, Mesh::kClassID, nullptr,
                                             "default resources", true));
        const std::string name(table[i].name);
        // The object is named up to the first dot of the resource name, so "Name.ext" becomes
        // "Name". A name without a dot is kept whole.
        mesh->SetName(name.substr(0, name.find('.')).c_str());
        if (!FillMesh(*mesh, volume, 1))
            throw ManifestError(m_ManifestPath, 1, "default resources",
                                std::string("the built-in mesh ") + table[i].name + " cannot be made");
    }
    // The material sprite renderers start with, over the sprite shader.
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == Orvel::Material::kClassID &&
            std::string(table[i].name) == "Sprites-Default.mat")
        {
            auto* material = static_cast<Orvel::Material*>(Make(kDefaultResourcesFile, table[i].localID,
                                                                Orvel::Material::kClassID, nullptr,
                                                                "default resources", true));
            material->SetName("Sprites-Default");
            material->SetShader(PPtr<Shader>(m_Shaders.at("Sprites/Default")).Dereference());
        }
    // The spot cookie the render settings fall back to; the other built-in textures are not made here.
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == Texture2D::kClassID && std::string(table[i].name) == "Soft.psd")
        {
            auto* cookie =
                static_cast<Texture2D*>(Make(kDefaultResourcesFile, table[i].localID, Texture2D::kClassID,
                                             nullptr, "default resources", true));
            if (!MakeSoftSpotCookie(*cookie))
                throw ManifestError(m_ManifestPath, 1, "default resources", "the spot cookie cannot be made");
        }
    // The skin's images, then the skin naming them where its script has a class here.
    std::map<std::string, int64_t, std::less<>> skinImages;
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == Texture2D::kClassID && IsGameSkinImage(table[i].name))
        {
            auto* image =
                static_cast<Texture2D*>(Make(kDefaultResourcesFile, table[i].localID, Texture2D::kClassID,
                                             nullptr, "default resources", true));
            if (!MakeGameSkinImage(table[i].name, *image))
                throw ManifestError(m_ManifestPath, 1, "default resources",
                                    std::string("the skin image ") + table[i].name + " cannot be made");
            skinImages[table[i].name] = image->GetInstanceID();
        }
    // The script finds its class as the manifest's scripts do; without one there is no skin to store.
    MonoScript* skinScript = scripts["GUISkin"];
    if (skinScript != nullptr)
        skinScript->Rebuild();
    if (skinScript == nullptr || skinScript->GetClass() == nullptr)
        return;
    // The styles name their images as text, and this lookup puts in the instance IDs of the images
    // made above, or 0 for a name without an image. The images therefore have to be made before
    // the skin.
    const toml::table styles = GameSkinStyles(
        [&skinImages](std::string_view name) -> int64_t
        {
            const auto found = skinImages.find(name);
            return found != skinImages.end() ? found->second : 0;
        });
    for (size_t i = 0; i < count; ++i)
        if (table[i].classID == MonoBehaviour::kClassID)
        {
            auto* skin = static_cast<MonoBehaviour*>(Make(kDefaultResourcesFile, table[i].localID,
                                                          MonoBehaviour::kClassID, nullptr,
                                                          "default resources", true));
            skin->SetScript(PPtr<MonoScript>(skinScript->GetInstanceID()));
            // Set straight after Make, while the skin is the last object of its file.
            // WriteStoredBytes needs it to list the script for the file.
            m_Files[kDefaultResourcesFile].objects.back().scriptID = skinScript->GetInstanceID();
            FieldValues stored(m_Empty, "default resources");
            stored.Make("m_Name", std::string("GameSkin"));
            stored.Make("m_Script", int64_t(skinScript->GetInstanceID()));
            for (const auto& [field, style] : styles)
                stored.Make(field.str(), toml::table(*style.as_table()));
            Fill(*skin, stored, "default resources", {true, false});
        }
}

void ObjectBuilder::BuildPreloadData(int32_t file, const std::vector<int32_t>& assets)
{
    toml::array ids;
    for (int32_t id : assets)
        ids.push_back(int64_t(id));
    FieldValues stored(m_Empty, "preload data");
    stored.Make("m_Assets", std::move(ids));
    // Local ID 1 was kept free for this object by starting the file's counter at 2. It is made
    // last, when the list is complete, and sorting by local ID then puts it at the front of its
    // file.
    Make(file, 1, PreloadData::kClassID, &stored, "preload data", true);
}

void ObjectBuilder::Build()
{
    try
    {
        BuildAll();
    }
    catch (...)
    {
        // A syntax error anywhere in the manifest comes before what the build finds.
        m_Document.ThrowFirstUnparsedError();
        throw;
    }
}

void ObjectBuilder::BuildAll()
{
    // The steps depend on each other through the name tables. Managers supply the tags and scripts
    // supply the classes that scenes use; shaders and textures come before materials, textures
    // before meshes and sprites, and the assets before the resource paths that name them. A new
    // step belongs after the last one whose names it looks up.
    CheckRoot();
    BuildManagers();
    BuildScripts();
    BuildScenes();
    // The scenes are built, so the document's blocks can go. Those still needed for a second fill
    // were moved to m_WaitingBlocks beforehand.
    m_Document.ReleaseBlocks();
    BuildBuiltinShaders();
    BuildShaders();
    BuildTextures();
    BakeLightProbes();
    ResolveAssetReferences(Cubemap::kClassID);
    BuildAudioClips();
    BuildMeshes();
    BuildAvatars(kFirstSceneFile + 1);
    BuildSprites();
    BuildMaterials();
    ResolveAssetReferences(Orvel::Material::kClassID);
    ReadBitmapFonts();
    BuildAtlases();
    BuildFonts(kFirstSceneFile + 1);
    BuildBitmapFonts(kFirstSceneFile + 1);
    BuildTextAssets(kFirstSceneFile + 1);
    BuildScriptableObjects(kFirstSceneFile + 1);
    BuildCharacters(kFirstSceneFile + 1);
    BuildAnimationClips(kFirstSceneFile + 1);
    BuildAnimatorControllers(kFirstSceneFile + 1);
    BuildResources();
    BuildNetworkPrefabs();
    BuildAssetBundles();
    // Reached only for a missing class that no component built above ran into, since
    // BuildComponent refuses such a script at once. The first one found is reported.
    if (!m_MissingClasses.empty())
        FailMissingClass(m_MissingClasses.front(), "");
    // Every game object and asset is made: names made later than the components naming them resolve now.
    for (const PendingFill& pending : m_PendingFills)
        FillScriptComponent(*pending.behaviour, pending.values, pending.key, pending.file, true);
    m_PendingFills.clear();
    // The pending fills refer to tables in these blocks, so the blocks are dropped after them.
    m_WaitingBlocks.clear();
    BuildRealtimeGI();       // its renderers are named, their meshes set
    m_Names = ObjectNames(); // every name is resolved
    WarnAboutScenesAndMeshes();
    BuildDefaultResources();
    BuildBuiltinFont(kDefaultResourcesFile);
    BuildGraphicsSettings();
    BuildScriptMapper();

    // Build settings last: the scene list comes from [[scenes]].
    const toml::table& build = *Section("build");
    if (const toml::node* scenes = Find(build, "scenes"))
        FailAt(*scenes, "build.scenes", "the scene list comes from [[scenes]]");
    FieldValues buildValues(build, "build");
    buildValues.AddTable(build);
    toml::array scenePaths;
    for (const std::string& path : m_ScenePaths)
        scenePaths.push_back(path);
    buildValues.Make("scenes", std::move(scenePaths));
    Object* settings = Make(kGlobalManagersFile, kBuildSettingsSlot + 1, BuildSettings::kClassID,
                            &buildValues, "build", false);
    // Needs the bundles' objects and the build settings both made, and has to come before
    // WriteStoredBytes turns the settings into bytes.
    RecordAssetBundleTypeHashes(*static_cast<BuildSettings*>(settings));

    BuildPreloadData(kGlobalAssetsFile, m_ScriptIDs);
    // Marks the end of the scene files; files of bundles lie beyond it and get no preload data
    // here. With two scenes it is 3 + 4 = 7, and the loop visits 3 and 5, whose shared assets are
    // 4 and 6.
    const size_t sceneFilesEnd = kFirstSceneFile + 2 * m_ScenePaths.size();
    for (size_t level = kFirstSceneFile; level < sceneFilesEnd; level += 2)
    {
        // The first scene's list starts with the scripts, so they are loaded before the assets
        // that follow. The IDs are collected before the preload object itself is made, which keeps
        // it off its own list.
        std::vector<int32_t> assets = level == kFirstSceneFile ? m_ScriptIDs : std::vector<int32_t>();
        for (const BuiltObject& object : m_Files[level + 1].objects)
            assets.push_back(object.object->GetInstanceID());
        BuildPreloadData(int32_t(level + 1), assets);
    }
    WriteStoredBytes();
}

void ObjectBuilder::WriteStoredBytes()
{
    // The stored bytes, references relative to each file.
    for (size_t file = 0; file < m_Files.size(); ++file)
    {
        BuiltFile& built = m_Files[file];
        // From here a reference is written relative to this file, and one that leads to another
        // file is recorded in its externals. The setting holds until the next file's turn, so
        // objects of different files cannot be written at the same time.
        m_References.SetWrittenFile(int32_t(file), &built.externals);
        // The walk along the tree ranges below needs the objects in order of local ID. They were
        // not made that way: managers follow their slots, and the preload object with ID 1 comes
        // last.
        std::sort(built.objects.begin(), built.objects.end(),
                  [](const BuiltObject& a, const BuiltObject& b) { return a.localID < b.localID; });
        auto tree = built.trees.begin();
        for (size_t i = 0; i < built.objects.size(); ++i)
        {
            BuiltObject& object = built.objects[i];
            LayoutOf(*object.object); // its tree outlives the object, for the file's type list
            auto shader = m_ShaderBytes.find(object.object->GetInstanceID());
            if (shader != m_ShaderBytes.end())
                built.AppendBytes(object, shader->second);
            else
            {
                WriteObjectToVector(*object.object, m_Scratch, kReadWriteFromSerializedFile);
                built.AppendBytes(object, m_Scratch);
            }
            // Lists each script a component uses once, together with its reference as seen from
            // this file.
            if (object.scriptID != 0)
                m_References.InstanceIDToFileReference(object.scriptID, built.scripts[object.scriptID]);
            // Moves on to the range that can still contain this object. For a tree with local IDs
            // 5 to 9 nothing happens until 9 is written; then objects 5 to 9 are destroyed
            // together. Objects outside the ranges, such as render settings, are left alone.
            while (tree != built.trees.end() && tree->second < object.localID)
                ++tree;
            if (tree != built.trees.end() && tree->second == object.localID)
                DestroyWrittenTree(built, i, tree->first);
        }
    }
    m_References.SetWrittenFile(-1, nullptr);
    m_References.Clear(); // every reference is written
}

// Objects of one game object tree point at each other (parent, children, game object and
// components); objects of other trees reach them only by instance ID, which outlives them, and
// every script field is filled. So once the last object of a tree is written, the tree goes.
void ObjectBuilder::DestroyWrittenTree(BuiltFile& file, size_t last, int64_t firstLocalID)
{
    // Counts down from the last object, with the decrement inside the test so that the unsigned
    // index can reach 0 without wrapping. It stops at the first object whose local ID is below the
    // tree's; the list has to be sorted for that to work.
    for (size_t i = last + 1; i-- > 0 && file.objects[i].localID >= firstLocalID;)
    {
        DestroyObjectInstance(file.objects[i].object);
        // Setting the pointer to null is what keeps DestroyObjects from destroying the object a
        // second time. The entry itself stays, since the file still needs its local ID, class and
        // byte position.
        file.objects[i].object = nullptr;
    }
}

// Assigning a new vector gives the memory back, which clearing it would not have to do. The
// positions in the objects are set to zero as well, so that none points into blocks that are gone.
void ObjectBuilder::ReleaseStoredBytes(size_t file)
{
    BuiltFile& built = m_Files[file];
    built.bytes = std::vector<dynamic_array<uint8_t>>();
    for (BuiltObject& object : built.objects)
    {
        object.bytesBlock = object.bytesAt = 0;
        object.byteCount = 0;
    }
}

void ObjectBuilder::DestroyObjects()
{
    for (BuiltFile& file : m_Files)
        for (BuiltObject& object : file.objects)
            if (object.object != nullptr)
            {
                DestroyObjectInstance(object.object);
                object.object = nullptr;
            }
}

// Gives the instance ID to use for a script at this moment: the shared one for the player's files,
// or the current bundle's own copy, made the first time the bundle asks. It returns 0 for a name
// that is not listed, and callers turn that into their own message.
int32_t ObjectBuilder::ScriptFor(const std::string& name)
{
    auto global = m_Scripts.find(name);
    if (global == m_Scripts.end())
        return 0;
    if (m_BundleFile < 0)
        return global->second;
    auto copy = m_BundleScripts.find(name);
    if (copy != m_BundleScripts.end())
        return copy->second;
    // The bundle carries its own script objects, so it names no file of the player's data.
    const auto* original = static_cast<const MonoScript*>(m_References.LoadObject(global->second));
    auto* script = static_cast<MonoScript*>(
        Make(m_BundleFile, m_Files[m_BundleFile].nextLocalID++, MonoScript::kClassID, nullptr, name, true));
    script->SetName(original->GetName());
    script->SetClassName(original->GetScriptClassName().c_str());
    script->SetNamespace(original->GetNamespace().c_str());
    script->SetAssemblyName(original->GetAssemblyName().c_str());
    script->SetExecutionOrder(original->GetExecutionOrder());
    // Binds the copy to its class after its names are set, as BuildScripts does for the original.
    // The copy takes over the original's type key, so both count as the same script when type
    // hashes are recorded.
    script->Rebuild();
    m_ScriptKeys[script->GetInstanceID()] = m_ScriptKeys.at(global->second);
    m_BundleScripts[name] = script->GetInstanceID();
    return script->GetInstanceID();
}

void ObjectBuilder::BuildAssetBundles()
{
    const toml::array& bundles = ArrayOf(m_Manifest, "bundles", "");
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        const std::string key = Indexed("bundles", i);
        BuildAssetBundle(TableOf(bundles[i], key), key);
    }
}

void ObjectBuilder::BuildAssetBundle(const toml::table& entry, const std::string& key)
{
    CheckKeys(entry, ManifestTable::kAssetBundle, key);
    BuiltAssetBundle bundle;
    bundle.fileName = TextOf(entry, "file", key, nullptr);
    // The file is written under "Data/Bundles/": one plain name, no folders.
    if (bundle.fileName.empty() || bundle.fileName == "." || bundle.fileName == ".." ||
        bundle.fileName.find_first_of("/\\") != std::string::npos)
        FailAt(*Find(entry, "file"), key + ".file", "a bundle file is a plain file name");
    for (const BuiltAssetBundle& earlier : m_AssetBundles)
        if (earlier.fileName == bundle.fileName)
            FailAt(*Find(entry, "file"), key + ".file",
                   "bundle file \"" + bundle.fileName + "\" is listed twice");
    // The internal name defaults to the file name and is lower-cased either way: a file
    // "UI.bundle" without a name becomes "ui.bundle". The name of the file inside the bundle is
    // derived from it, so changing the bundle's name changes that too.
    bundle.bundleName = Lowered(TextOf(entry, "name", key, bundle.fileName.c_str()));
    const std::string compression = TextOf(entry, "compression", key, "none");
    static constexpr std::pair<std::string_view, uint32_t> kCompressions[] = {{"none", kCompressionNone},
                                                                              {"lzma", kCompressionLzma},
                                                                              {"lz4", kCompressionLz4},
                                                                              {"lz4hc", kCompressionLz4HC}};
    const auto* coding = std::find_if(std::begin(kCompressions), std::end(kCompressions),
                                      [&](const auto& known) { return known.first == compression; });
    if (coding == std::end(kCompressions))
        FailAt(*Find(entry, "compression"), key + ".compression", "expected none, lz4, lz4hc or lzma");
    bundle.compression = coding->second;
    if (const toml::node* typeTrees = Find(entry, "typeTrees"))
        bundle.typeTrees = BooleanOf(*typeTrees, key + ".typeTrees");
    // The index the new entry will get, taken before it is added. The scenes have their files by
    // now, so bundle files come after them.
    bundle.file = int32_t(m_Files.size());
    m_Files.emplace_back().name = "CAB-" + AssetBundleNameHash(bundle.bundleName);
    m_Files[bundle.file].nextLocalID = 2; // the AssetBundle is local ID 1
    // While this is set, ScriptFor makes and hands out the bundle's own scripts. The copies of an
    // earlier bundle are forgotten first, because each bundle has to carry its own; the value is
    // put back to -1 at the end.
    m_BundleFile = bundle.file;
    m_BundleScripts.clear();

    auto* object = static_cast<AssetBundle*>(Make(bundle.file, 1, AssetBundle::kClassID, nullptr, key, true));
    object->SetName(bundle.bundleName.c_str());
    object->m_AssetBundleName = bundle.bundleName.c_str();
    object->m_RuntimeCompatibility = 1;
    const toml::array& dependencies = ArrayOf(entry, "dependencies", key);
    for (size_t d = 0; d < dependencies.size(); ++d)
    {
        if (!dependencies[d].is_string())
            FailAt(dependencies[d], Indexed(key + ".dependencies", d),
                   "expected a bundle name, found " + KindOf(dependencies[d]));
        object->m_Dependencies.push_back(String(Lowered(dependencies[d].as_string()->get()).c_str()));
    }
    const toml::array& assets = ArrayOf(entry, "assets", key);
    std::set<std::string> containers;
    for (size_t a = 0; a < assets.size(); ++a)
    {
        const std::string assetKey = Indexed(key + ".assets", a);
        const toml::table& asset = TableOf(assets[a], assetKey);
        CheckKeys(asset, ManifestTable::kAssetBundleAsset, assetKey);
        // Lookups lower-case the name they are given, so only lower-case keys can be found.
        const std::string container = Lowered(TextOf(asset, "container", assetKey, nullptr));
        if (container.empty() || !containers.insert(container).second)
            FailAt(*Find(asset, "container"), assetKey + ".container",
                   container.empty() ? "a container name is needed"
                                     : "container \"" + container + "\" is listed twice (names ignore case)");
        const toml::node* prefab = Find(asset, "prefab");
        if (prefab == nullptr)
            FailAt(asset, assetKey, "a bundle asset needs a prefab (a game object tree)");
        // Marks where this asset's objects begin in the file, so that the loops below see its tree
        // and not those of earlier assets.
        const size_t firstObject = m_Files[bundle.file].objects.size();
        const int32_t root = BuildGameObject(bundle.file, *prefab, assetKey + ".prefab", 0, 0).gameObject;
        // The slice: the scripts the tree uses first, then the tree's objects.
        AssetInfo info;
        // Each asset owns one slice of the preload table. With 4 entries already there, a tree of
        // 3 objects that uses 1 script starts at index 4 and gets size 4, leaving 8 entries in
        // all. A script used by two assets is listed in both slices, so each is complete by
        // itself.
        info.preloadIndex = int32_t(object->m_PreloadTable.size());
        std::set<int32_t> scripts;
        for (size_t o = firstObject; o < m_Files[bundle.file].objects.size(); ++o)
            if (int32_t script = m_Files[bundle.file].objects[o].scriptID; script != 0)
                scripts.insert(script);
        for (int32_t script : scripts)
            object->m_PreloadTable.push_back(PPtr<Object>(script));
        for (size_t o = firstObject; o < m_Files[bundle.file].objects.size(); ++o)
            if (m_Files[bundle.file].objects[o].classID != MonoScript::kClassID)
                object->m_PreloadTable.push_back(
                    PPtr<Object>(m_Files[bundle.file].objects[o].object->GetInstanceID()));
        info.preloadSize = int32_t(object->m_PreloadTable.size()) - info.preloadIndex;
        info.asset = PPtr<Object>(root);
        object->m_Container.emplace(String(container.c_str()), info);
    }
    m_BundleFile = -1;
    m_AssetBundles.push_back(std::move(bundle));
}

void ObjectBuilder::RecordAssetBundleTypeHashes(BuildSettings& settings)
{
    std::set<int32_t> classes;
    std::set<int32_t> scripts;
    for (const BuiltAssetBundle& bundle : m_AssetBundles)
        if (!bundle.typeTrees)
            for (const BuiltObject& object : m_Files[bundle.file].objects)
            {
                const TypeTree& tree = LayoutOf(*object.object).tree;
                const Hash128 hash = TypeTreeHash(tree);
                // A component with a script is recorded under the script's key and not under its
                // class ID, since its layout depends on the script. Once a script is entered, its
                // further components fall through both branches.
                if (object.scriptID != 0 && scripts.insert(object.scriptID).second)
                    settings.scriptHashes.emplace(StoredHash128{m_ScriptKeys.at(object.scriptID)},
                                                  StoredHash128{hash});
                else if (object.scriptID == 0 && classes.insert(object.classID).second)
                    settings.runtimeClassHashes.emplace(object.classID, StoredHash128{hash});
            }
    settings.runtimeClassHashes.Sort();
    settings.scriptHashes.Sort();
}

bool ObjectBuilder::IsAssetBundleFile(size_t file) const
{
    return std::any_of(m_AssetBundles.begin(), m_AssetBundles.end(),
                       [&](const BuiltAssetBundle& bundle) { return size_t(bundle.file) == file; });
}

Hash128 ObjectBuilder::ScriptKeyOf(int32_t script) const
{
    auto found = m_ScriptKeys.find(script);
    // An ID that is not a script's gives a default-constructed hash and no error.
    return found != m_ScriptKeys.end() ? found->second : Hash128();
}

// The interface orientations a bundle lists, by their manifest names.
std::string SupportedOrientationsLine(const toml::array& names)
{
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"portrait", "UIInterfaceOrientationPortrait"},
        {"portraitUpsideDown", "UIInterfaceOrientationPortraitUpsideDown"},
        {"landscapeLeft", "UIInterfaceOrientationLandscapeLeft"},
        {"landscapeRight", "UIInterfaceOrientationLandscapeRight"},
    };
    // Builds one line with the names separated by spaces: ["portrait", "landscapeLeft"] gives
    // "UISupportedInterfaceOrientations = UIInterfaceOrientationPortrait
    // UIInterfaceOrientationLandscapeLeft". The order is the manifest's.
    std::string line = "UISupportedInterfaceOrientations =";
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string key = "bundle.orientations[" + std::to_string(i) + "]";
        const toml::node& name = *names.get(i);
        // An entry that is not a text is treated like an unknown name, so both get the same
        // message.
        const auto* known =
            name.is_string()
                ? std::find_if(std::begin(kNames), std::end(kNames),
                               [&](const auto& entry) { return entry.first == name.as_string()->get(); })
                : std::end(kNames);
        if (known == std::end(kNames))
            FailAt(name, key, "expected portrait, portraitUpsideDown, landscapeLeft or landscapeRight");
        line += " " + std::string(known->second);
    }
    return line + "\n";
}

std::string ObjectBuilder::InfoText() const
{
    // Looks the section up by itself because this method is const, and falls back to the empty
    // table just as Section does. The first three values therefore have defaults even for a
    // manifest without [bundle].
    const toml::node* section = Find(m_Manifest, "bundle");
    const toml::table& bundle = section != nullptr ? TableOf(*section, "bundle") : m_Empty;
    std::string text = "# Written by orvel-build\nCFBundleIdentifier = " +
                       TextOf(bundle, "identifier", "bundle", "com.Company.ProductName") +
                       "\nCFBundleShortVersionString = " + TextOf(bundle, "version", "bundle", "1.0") +
                       "\nCFBundleVersion = " + TextOf(bundle, "build", "bundle", "1") + "\n";
    // What the shell reads of its interface, written only when the manifest sets it.
    if (const toml::node* hidden = Find(bundle, "statusBarHidden"))
        text += std::string("UIStatusBarHidden = ") +
                (BooleanOf(*hidden, "bundle.statusBarHidden") ? "YES" : "NO") + "\n";
    if (Find(bundle, "statusBarStyle") != nullptr)
        text += "UIStatusBarStyle = " + TextOf(bundle, "statusBarStyle", "bundle", nullptr) + "\n";
    if (Find(bundle, "launchStoryboard") != nullptr)
        text += "UILaunchStoryboardName = " + TextOf(bundle, "launchStoryboard", "bundle", nullptr) + "\n";
    if (const toml::node* style = Find(bundle, "loadingActivityIndicatorStyle"))
    {
        // The kind is tested here because CheckRange lets a value that is not an integer pass.
        // Without this test the conversion two lines further down would work on the wrong kind of
        // node.
        if (!style->is_integer())
            FailAt(*style, "bundle.loadingActivityIndicatorStyle",
                   "expected an integer, found " + KindOf(*style));
        CheckRange(bundle, "loadingActivityIndicatorStyle", INT32_MIN, INT32_MAX, "bundle");
        text += "Orvel_LoadingActivityIndicatorStyle = " + std::to_string(style->as_integer()->get()) + "\n";
    }
    if (Find(bundle, "orientations") != nullptr)
        text += SupportedOrientationsLine(ArrayOf(bundle, "orientations", "bundle"));
    return text;
}

bool ObjectBuilder::PacksArchive() const
{
    const toml::node* section = Find(m_Manifest, "bundle");
    const toml::node* archive = section != nullptr ? Find(TableOf(*section, "bundle"), "archive") : nullptr;
    // A manifest without the section or without the key packs no archive. A value that is not a
    // boolean is refused, which CheckRoot brings out at the start of the build.
    return archive != nullptr && BooleanOf(*archive, "bundle.archive");
}
