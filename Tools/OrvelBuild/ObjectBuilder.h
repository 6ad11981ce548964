#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Tools/OrvelBuild/AtlasImport.h"
#include "Tools/OrvelBuild/BitmapFontImport.h"
#include "Tools/OrvelBuild/FieldEncoder.h"
#include "Tools/OrvelBuild/ManifestDocument.h"
#include "Tools/OrvelBuild/ObjectNames.h"
#include "Tools/OrvelBuild/ReferenceTable.h"
#include "Tools/OrvelBuild/TextureImport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class AnimatorController;
struct AudioClipImport;
class BuildSettings;
struct ControllerSource;
class GlslCheck;
class LightProbes;
class LightmapSettings;
namespace lkit
{
struct Float4;
struct PrecomputedProbeSet;
struct PrecomputedSystem;
} // namespace lkit
class MonoScript;
class NetworkManager;
class Object;
class TagManager;
class Texture2D;
class TypeTree;
namespace Orvel
{
class Material;
}
namespace PuppetWriter
{
struct CharacterSound;
struct TextureSource;
} // namespace PuppetWriter

// How deep game objects may nest through "children".
constexpr int kMaxChildDepth = 128;

// One object of a built file: its local ID, the object while it lives and
// where its stored bytes (references relative to the file) lie in the file's once built.
struct BuiltObject
{
    int64_t localID = 0;
    Object* object = nullptr;
    int32_t classID = 0;
    int32_t scriptID = 0; // a script component's script (where it has a class here), else 0
    uint32_t bytesBlock = 0;
    uint32_t bytesAt = 0; // in the block
    size_t byteCount = 0;
};

// One serialized file of the data folder.
struct BuiltFile
{
    std::string name;
    std::vector<BuiltObject> objects;
    std::vector<int32_t> externals;           // file numbers, in the order references first named them
    std::map<int32_t, FileReference> scripts; // the scripts' references (by instance ID), once written
    // A scene's game object trees: first and last local ID of each (its objects have the IDs between).
    std::vector<std::pair<int64_t, int64_t>> trees;
    int64_t nextLocalID = 1;
    // Every object's stored bytes, one after another in local-ID order, in blocks of a fixed size
    // (an object larger than that has a block of its own), so no byte is copied as the file grows.
    std::vector<dynamic_array<uint8_t>> bytes;

    std::span<const uint8_t> BytesOf(const BuiltObject& object) const
    {
        if (object.byteCount == 0)
            return {};
        return {bytes[object.bytesBlock].data() + object.bytesAt, object.byteCount};
    }
    void AppendBytes(BuiltObject& object, const dynamic_array<uint8_t>& stored);
};

// A file of precomputed real-time GI data: its path in the bundle folder and its bytes.
struct GIDataFile
{
    std::string path;
    std::vector<uint8_t> bytes;
};

// One asset bundle of [[bundles]]: written as "Data/Bundles/<fileName>", an archive of the
// builder's file `file` (named "CAB-" and a hash of the bundle name), its blocks coded with
// `compression`, its serialized file with or without type trees.
struct BuiltAssetBundle
{
    std::string fileName;
    std::string bundleName;
    int32_t file = -1;
    uint32_t compression = 0;
    bool typeTrees = true;
};

// The objects a manifest makes, file by file: the manifest is checked as it
// is read (its keys against one list per table, its values), every object is
// made by the engine's read pass from the manifest's values laid over the
// class's type tree, and written back by the write pass into its stored bytes.
// Every problem is thrown as a ManifestError. The engine must be running, with
// References() installed as the persistent manager while Build runs. Build
// parses the manifest's game object blocks one at a time and releases the
// tables of each scene's game objects once they are made (the manifest's
// largest part), so the manifest is not whole afterwards.
namespace TextRenderingPrivate
{
class Font;
}

class ObjectBuilder
{
public:
    // Script libraries of listed assemblies without a path are read from assemblyFolder (empty: the
    // manifest's folder).
    explicit ObjectBuilder(ManifestDocument& manifest, std::filesystem::path assemblyFolder = {});
    ~ObjectBuilder();
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    void Build();
    // Destroys the objects made; the files keep their bytes.
    void DestroyObjects();
    // Lets a file's stored bytes go once they are laid out (its objects' bytes are empty then).
    void ReleaseStoredBytes(size_t file);

    const std::vector<BuiltFile>& Files() const { return m_Files; }
    // The type tree of each kind of object built (class, script), for the files' type lists.
    const TypeTree& TreeOf(int32_t classID, int32_t scriptID) const;
    // "file:line: key: warning: ..." lines of a build that succeeded: what will run, but likely not
    // as meant (a scene without a camera, a mesh without a channel its shader reads).
    const std::vector<std::string>& Warnings() const { return m_Warnings; }
    // Assemblies copied into "Managed/": source file, name there (the script library's file name).
    const std::vector<std::pair<std::filesystem::path, std::string>>& AssemblyFiles() const
    {
        return m_AssemblyFiles;
    }
    // The text of Info.txt.
    std::string InfoText() const;
    // [bundle] archive = true: the serialized files go into "data.orvel3d" instead of loose files.
    bool PacksArchive() const;
    PersistentManagerInterface* References() { return &m_References; }
    // Pixels of `data = "stream"` textures, in the data folder as StreamFileName()
    // (empty when no texture streams); each texture's stream info names its bytes.
    const dynamic_array<uint8_t>& StreamFile() const { return m_StreamFile; }
    std::string StreamFileName() const;
    const std::vector<BuiltAssetBundle>& AssetBundles() const { return m_AssetBundles; }
    // The real-time GI data of the scenes with a realtimeGI table, loose files under "Data/".
    const std::vector<GIDataFile>& GIDataFiles() const { return m_GIDataFiles; }
    // The file belongs to an asset bundle, not to the data folder.
    bool IsAssetBundleFile(size_t file) const;
    // The identifier a script type is stored under in files without type trees (its instance ID here).
    Hash128 ScriptKeyOf(int32_t script) const;

private:
    struct Layout; // a class's (or script's) type tree and the bytes of its default object
    struct BuiltGameObject
    {
        int32_t gameObject;
        int32_t transform;
    };
    struct PendingFill
    {
        Object* behaviour;
        FieldValues values;
        std::string key;
        int32_t file;
    };
    // Light probes whose records come from a cube map, made once the textures are.
    struct PendingProbeBake
    {
        LightProbes* probes;
        std::string cubemap;
        std::string file;
        size_t line;
        std::string key;
    };
    // A field naming an asset made after the scenes (a cube map, a material), set once it is made.
    struct PendingAssetReference
    {
        int32_t* field;
        std::string asset;
        int32_t classID;
        std::string file;
        size_t line;
        std::string key;
    };

    void BuildAll();
    const toml::table* Section(const char* name);
    Object* Make(int32_t file, int64_t localID, int32_t classID, const FieldValues* values,
                 const std::string& key, bool references);
    Object* MakeNext(int32_t file, int32_t classID, const FieldValues& values, const std::string& key);
    // Lays the values over the object's type tree and reads them in.
    void Fill(Object& object, const FieldValues& values, const std::string& key,
              FieldEncoder::Options options);
    const Layout& LayoutOf(Object& object);
    void CheckRoot();
    void BuildManagers();
    void BuildConnectSettings();
    void BuildNetworkPrefabs();
    void Warn(size_t line, const std::string& key, const std::string& message);
    void WarnAboutScenesAndMeshes();
    // Refuses a name an earlier asset took, naming both lines.
    void ClaimAssetName(const toml::table& entry, const std::string& name, const std::string& key);
    void CheckTags(const toml::table& tags);
    void CheckInput(const toml::table& input);
    void ReadAssemblies();
    void ReadAssemblyLibraries(const toml::array& listed);
    // A script's class that its assembly does not hold is an error at its [[scripts]] class line, raised
    // by the first component that uses the script (naming it), or at the end when none does.
    struct MissingClass
    {
        std::string script;
        std::string assembly;
        const toml::node* classNode;
        std::string key;
    };
    [[noreturn]] void FailMissingClass(const MissingClass& missing, const std::string& user);
    void BuildScripts();
    void SetListenerDefaults();
    Object* MakeScriptingManager();
    FieldValues ScriptingManagerValues();
    void BuildScenes();
    // Builds a scene's game object; its tables are released unless a component waits to be filled.
    // The scene's LightProbes asset (in its shared-assets file) and the
    // LightmapSettings that name it; positions that make no cells give a warning.
    void BuildLightProbes(int32_t file, const toml::node& node, const std::string& key);
    // Gives every probe of each `bakeFrom` table the irradiance of its cube map.
    void BakeLightProbes();
    // The scene's LightmapSettings, made on first use.
    LightmapSettings& SceneLightmapSettings(int32_t file, const std::string& key);
    // scenes[].realtimeGI (RealtimeGIBuild.cpp): its lightmap settings are read with the scene; the
    // rest waits until every renderer's mesh is known: the renderers are packed into one system, the
    // scene's lightmap settings get its mapping, the renderers their place, the light probes a probe
    // set, and the precomputed files join the bundle in the scene's GI folder.
    void ReadRealtimeGI(int32_t file, const toml::node& node, const std::string& key,
                        const std::string& path);
    void BuildRealtimeGI();
    // A system's six files and its probe set's two (when it has one) in the folder; error tells of
    // a record that did not encode.
    void AddGIDataFiles(const std::string& folder, const Hash128& systemHash,
                        const lkit::PrecomputedSystem& system, const Hash128& probeSetHash,
                        const lkit::PrecomputedProbeSet* probeSet,
                        const std::vector<lkit::Float4>* probePositions, std::string& error);
    // Sets the pending fields that name assets of the class.
    void ResolveAssetReferences(int32_t classID);
    void BuildSceneObject(int32_t file, std::unique_ptr<toml::table> block, const toml::node& object,
                          const std::string& key);
    BuiltGameObject BuildGameObject(int32_t file, const toml::node& object, const std::string& key,
                                    int32_t father, int depth);
    void BuildComponent(int32_t file, const toml::node& component, const std::string& key,
                        const std::string& objectName, int32_t gameObject, toml::array& components);
    // The engine component classes the scripts among an object's components require (RequireComponent),
    // each once, in the order the scripts name them; as AddComponent does, they are added when the
    // manifest omits them.
    std::vector<int32_t> RequiredEngineClasses(const toml::array& components);
    // The scene's render settings from its stored fields, the rest at their defaults; first in the level.
    void BuildRenderSettings(int32_t file, const toml::node& node, const std::string& key);
    // A component written from its stored fields (Camera, Light), the rest at their defaults.
    void BuildStoredComponent(int32_t file, const toml::table& component, const std::string& key,
                              int32_t gameObject, int32_t classID, toml::array& components);
    // position, rotation or scale (suffix ".position", ...) as the table of the field's vector.
    void AddVector(FieldValues& values, const toml::table& object, const std::string& key, const char* suffix,
                   const char* field, size_t count);
    // Fills a component (a script's, or one written from stored fields), its fields' object names
    // resolved in its file; final refuses unknown names. True while a name is not known yet.
    bool FillScriptComponent(Object& behaviour, const FieldValues& values, const std::string& key,
                             int32_t file, bool final);
    void BuildResources();
    // Shaders from [[shaders]] source files, then materials over them, then the script mapper
    // listing every shader built (the built-in ones too).
    // The built-in shaders, into the default resources: made first, so manifests name them.
    void BuildBuiltinShaders();
    // The shaders the listed script libraries carry, in the list's order, then those of [[shaders]].
    void BuildShaders();
    void BuildLibraryShaders(const std::function<GlslCheck*()>& glsl);
    void BuildMaterials();
    // Each [[atlases]] entry's packed texture and its material over the widget kit's shader.
    void BuildAtlases();
    void BuildAtlasPrefab(const toml::table& entry, const std::string& key, toml::table prefab);
    // A material's "textures": its shader's texture properties set to [[textures]] assets by name.
    void SetMaterialTextures(Orvel::Material& material, const toml::table& entry, const std::string& key);
    // [[textures]]: image files imported as Texture2D assets of the first scene's assets file.
    void BuildTextures();
    void BuildAudioClips();
    // An AudioClip of file encoded from import's WAV into the stream file; its instance ID. The source's
    // errors are at source, the stream file's at `at`.
    int32_t MakeAudioClip(int32_t file, const AudioClipImport& import, const toml::node& source,
                          const std::string& sourceKey, const toml::node& at, const std::string& key);
    // [[meshes]]: glTF meshes imported as Mesh assets of the same file.
    void BuildMeshes();
    // A texture built from an image file that the glTF file's materials sample takes the sampler's
    // modes; what textures lack of them is a warning naming the glTF file.
    void SampleAsGltf(const std::string& gltfPath, const ImportedTexture& sampled);
    void BuildSprites();
    // [[avatars]] (AvatarAssets.cpp): avatars made from glTF skins, into the same file as the meshes.
    void BuildAvatars(int32_t file);
    // [[fonts]] (FontBuild.cpp): dynamic fonts with their texture and material, static ones over a
    // [[textures]] texture; fallbacks resolved once every font is made.
    void BuildFonts(int32_t file);
    // [[bitmapFonts]] (BitmapFontBuild.cpp): read before the atlases, which pack the glyph sheets of
    // their fonts as sprites; each font a prefab holding the widget kit's UIFont, made after [[fonts]],
    // which wrappers name.
    void ReadBitmapFonts();
    void AddGlyphSheets(AtlasImport& atlas, const std::string& key);
    void PlaceGlyphSheets(const AtlasImport& atlas, const PackedAtlas& packed);
    void BuildBitmapFonts(int32_t file);
    int32_t MakeGlyphSheetMaterial(int32_t file, const GlyphSheet& sheet, const std::string& name,
                                   const toml::table& entry, const std::string& key);
    // A square RGBA32 sheet as "NAME Texture" (bilinear, clamped, one level) and "NAME Material"
    // over the shader; answers the material's instance ID. `rgba` rows run bottom first unless
    // `topRowFirst`.
    int32_t MakeSheetMaterial(int32_t file, const std::vector<uint8_t>& rgba, int32_t size, bool topRowFirst,
                              int32_t shader, const std::string& name, const toml::table& entry,
                              const std::string& key);
    // [[textAssets]] (TextAssetBuild.cpp): each source file's bytes, as they are, as a TextAsset.
    void BuildTextAssets(int32_t file);
    // [[scriptableObjects]] (ScriptableObjectBuild.cpp): script data assets with their fields, given
    // inline or in a TOML file of their own.
    void BuildScriptableObjects(int32_t file);
    // [[characters]] (CharacterBuild.cpp): each character's model file, written from the model writer's
    // description, and the description's PNGs as textures, every asset named by its resource path under
    // the entry's folder and listed as a resource by BuildResources.
    void BuildCharacters(int32_t file);
    // A character's text asset (its model file, ...) at resourcePath; at and key name the manifest value
    // that asked for it.
    void AddCharacterText(int32_t file, const std::string& resourcePath, const std::string& bytes,
                          const toml::node& at, const std::string& key);
    // One of the description's PNGs as an RGBA32 texture (bilinear, clamped, no mip maps); a file that
    // does not decode is an error at the description's png line.
    void AddCharacterTexture(int32_t file, const std::string& folder, const std::string& descriptionPath,
                             const PuppetWriter::TextureSource& source, size_t index, const toml::node& at,
                             const std::string& key);
    // One of the description's voices as a PCM AudioClip; a file that is no WAV is an error at the
    // description's sound line.
    void AddCharacterSound(int32_t file, const std::string& resourcePath, const std::string& descriptionPath,
                           const PuppetWriter::CharacterSound& sound, const toml::node& at,
                           const std::string& key);
    // Claims the asset's name (its resource path) among every asset's and lists it for BuildResources.
    void AddCharacterAsset(const std::string& resourcePath, int32_t asset, const std::string& className,
                           const toml::node& at, const std::string& key);
    // [[animationClips]] (AnimationClipBuild.cpp): legacy clips from their keys; made after the other
    // assets, which their events may name.
    void BuildAnimationClips(int32_t file);
    // [[animatorControllers]] (AnimatorControllerBuild.cpp): controllers over the animator clips, made
    // after them; each state's behaviours become script objects of the controller's file.
    void BuildAnimatorControllers(int32_t file);
    int32_t AnimatorClipNamed(const toml::node& at, const std::string& name, const std::string& key);
    void BuildStateMachineBehaviours(int32_t file, const ControllerSource& source,
                                     AnimatorController& controller);
    int32_t MakeStateMachineBehaviour(int32_t file, const std::string& script, const toml::node& at,
                                      const std::string& key);
    // The built-in font "Arial.ttf", its texture and material over "Font.shader", in the default resources.
    void BuildBuiltinFont(int32_t file);
    // A dynamic font's Alpha8 256 x 256 texture and its material over "Font.shader".
    void MakeDynamicFontTexture(TextRenderingPrivate::Font& font, int32_t file, int64_t textureID,
                                int64_t materialID, const std::string& key);
    void BuildScriptMapper();
    // [graphics]: the shaders of the render paths' lighting steps (built-in or [[shaders]], or false
    // for a step switched off; a step left out gets its built-in shader where it has one), the
    // always-included shaders and the platform switches.
    void BuildGraphicsSettings();
    int32_t ShaderNamed(const toml::node& name, const std::string& key) const;
    // A shader compiled from source: its stored bytes (blob included) replace what the engine's
    // write pass would store. Errors name the source file and line; glsl (may be null) compiles
    // its OpenGL ES programs.
    void MakeShader(int32_t file, int64_t localID, const std::string& source, const std::string& path,
                    const std::string& key, GlslCheck* glsl = nullptr);
    void BuildDefaultResources();
    void BuildPreloadData(int32_t file, const std::vector<int32_t>& assets);
    // [[bundles]]: each bundle's file holds its AssetBundle at local ID 1, its assets' trees and its
    // own copies of the scripts they use.
    void BuildAssetBundles();
    // Moves a texture's pixels to the end of the stream file; at names the entry's data key.
    void StreamPixels(Texture2D& texture, const toml::node& at, const std::string& key);
    void BuildAssetBundle(const toml::table& entry, const std::string& key);
    // The script a component names: the global one, or while a bundle is built the bundle's copy.
    int32_t ScriptFor(const std::string& name);
    // The build settings hold the type hashes of every type in bundles written without type trees.
    void RecordAssetBundleTypeHashes(BuildSettings& settings);
    // Writes every object's stored bytes, destroying each scene tree once it is written.
    void WriteStoredBytes();
    void DestroyWrittenTree(BuiltFile& file, size_t last, int64_t firstLocalID);

    ManifestDocument& m_Document;
    toml::table& m_Manifest;
    std::string m_ManifestPath;
    std::filesystem::path m_AssemblyFolder;
    std::vector<std::unique_ptr<toml::table>> m_WaitingBlocks; // blocks of the pending fills' values
    const toml::table m_Empty;
    std::vector<std::pair<std::filesystem::path, std::string>> m_AssemblyFiles;
    std::vector<BuiltFile> m_Files;
    ReferenceTable m_References;
    FieldEncoder m_Encoder;
    dynamic_array<uint8_t> m_Scratch = dynamic_array<uint8_t>(kMemSerialization);
    dynamic_array<uint8_t> m_StreamFile = dynamic_array<uint8_t>(kMemSerialization);
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Layout>> m_Layouts;
    int32_t m_NextInstanceID = 2;
    std::map<std::string, int32_t> m_Scripts;     // by class name as the manifest names it
    std::map<std::string, int32_t> m_Assets;      // shared assets by name
    std::map<std::string, size_t> m_AssetLines;   // the manifest line of each asset's name
    std::map<int32_t, uint32_t> m_ShaderChannels; // the vertex channels each shader binds
    // Where each mesh renderer and each scene is listed, for warnings given once all is built.
    struct Site
    {
        int32_t file;
        int32_t object; // instance ID (a renderer), or 0 for a scene
        size_t line;
        std::string key;
    };
    std::vector<Site> m_RendererSites;
    std::vector<Site> m_SceneSites;
    std::set<int32_t> m_FilesWithCamera, m_FilesWithRenderer;
    std::vector<std::string> m_Warnings;
    std::vector<std::pair<TextureImport, Texture2D*>> m_ImageTextures; // [[textures]] with a source image
    std::map<std::string, int32_t> m_Shaders; // every shader built, by the name its source gives
    std::set<std::string> m_BuiltinShaderNames;
    std::map<int32_t, dynamic_array<uint8_t>> m_ShaderBytes; // by instance ID
    ObjectNames m_Names; // for script fields that refer to objects by name
    // Script components whose fields name objects made after them: filled again once all are made.
    std::vector<PendingFill> m_PendingFills;
    std::vector<PendingProbeBake> m_ProbeBakes;
    struct PendingRealtimeGI
    {
        int32_t file;
        const toml::table* table;
        std::string key;
        std::string scenePath;
    };
    std::vector<PendingRealtimeGI> m_RealtimeGI;
    std::map<int32_t, LightmapSettings*> m_SceneLightmapSettings; // by scene file
    std::map<int32_t, LightProbes*> m_SceneLightProbes;           // by scene file
    std::vector<GIDataFile> m_GIDataFiles;
    std::vector<PendingAssetReference> m_AssetReferences;
    // What the characters list under their folders, for BuildResources.
    struct CharacterResource
    {
        std::string path;
        int32_t asset;
        const toml::node* at;
        std::string key;
    };
    std::vector<CharacterResource> m_CharacterResources;
    struct BitmapFontEntry
    {
        BitmapFontImport font;
        const toml::table* entry;
        std::string key;
        GlyphSheet sheet;
        std::set<std::string> atlasSprites; // the sprites of the font's atlas, once packed
        bool packed = false;                // into its atlas
    };
    std::vector<BitmapFontEntry> m_BitmapFonts;
    // The font prefabs' tables, made by the builder; their script fields may wait to be filled.
    std::vector<std::unique_ptr<toml::table>> m_MadeTables;
    // The field files of [[scriptableObjects]], kept while their values wait to be filled.
    std::vector<std::unique_ptr<toml::table>> m_FieldSources;
    std::vector<int32_t> m_ScriptIDs;
    std::vector<MonoScript*> m_ScriptObjects;
    std::vector<MissingClass> m_MissingClasses;
    std::vector<std::string> m_AssemblyNames; // as listed
    std::vector<std::string> m_ScenePaths;
    TagManager* m_Tags = nullptr;
    NetworkManager* m_NetworkManager = nullptr;
    std::vector<BuiltAssetBundle> m_AssetBundles;
    int32_t m_BundleFile = -1;                      // the bundle being built, else -1
    std::map<std::string, int32_t> m_BundleScripts; // its copies of the scripts, by full name
    std::map<int32_t, Hash128> m_ScriptKeys;        // by script instance ID
};
