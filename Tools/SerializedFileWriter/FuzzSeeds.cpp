// orvel-fuzz-seeds: writes the fuzz seeds that come from the engine's own
// writers into a folder, so a seed can be written again when a format
// changes: a version-10 file with script components, a file whose script
// component is stored before its script (as the serialized-file target takes
// it: an option byte, then the file), a user-defaults store with a value of
// each kind, a user-defaults journal of such changes, and binary sub-program
// records, the Shapes sample's shader, materials and script mapper as
// orvel-build stores them, upload requests with their texture files, tiny
// movies of the media layer's test clips, small asset bundles that
// orvel-build writes (with and without type trees), the threaded device's
// command streams and rendering command-buffer streams (one with property
// sheets at the edge of their data), animation clips in every stored version,
// script fields holding the UI sample's style, and the GI data files of a small lit system.
#include "Platform/MediaLinux/TestClipWriter.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantTransfer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/BuildEngine.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/LightProbeCells.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/OrvelBuild.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/SerializedFileWriter/AnimationClipSeeds.h"
#include "Tools/SerializedFileWriter/AnimationClipVersions.h"
#include "Tools/SerializedFileWriter/AnimationVersions.h"
#include "Tools/SerializedFileWriter/AnimatorVersions.h"
#include "Tools/SerializedFileWriter/AvatarSeeds.h"
#include "Tools/SerializedFileWriter/CommandBufferSeeds.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"
#include "Tools/SerializedFileWriter/GIDataSeeds.h"
#include "Tools/SerializedFileWriter/GfxStreamSeeds.h"
#include "Tools/SerializedFileWriter/MuscleClipSeeds.h"
#include "Tools/SerializedFileWriter/ScriptFieldSeeds.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/SerializedFileWriter/TextureFileWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// A reference as the version 10 file here stores it, with both halves 32 bits wide, 8 bytes in
// all. The Reference template further down has a 64-bit path ID instead, so the two cannot stand
// in for each other.
struct ScriptReference
{
    int32_t m_FileID = 0;
    int32_t m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

// A script component as old files store it: the enabled flag, then the script.
struct ScriptComponent
{
    uint8_t m_Enabled = 1;
    ScriptReference m_Script;
    int32_t m_ScriptField = 0; // one field of the script's own, which the native component does not read
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        // Pads the single enabled byte to four, so the script reference starts at byte 4. With 8
        // bytes of reference and 4 of script field, one component takes 16 bytes.
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_ScriptField, "m_ScriptField");
    }
};

// Script extraction, the class-ID patch of default-resources scripts and the
// length mismatch of script components.
bool WriteScriptSeed(const std::string& path)
{
    SerializedFileWriteSettings settings;
    settings.version = 10;
    SerializedFileWriter writer(settings);
    ScriptComponent component;
    TypeTree tree(kMemTypeTree);
    // The tree depends on the field layout and not on the values, so it can be made before the
    // loop fills the component in. That one type then serves both objects.
    GenerateTypeTree(component, "MonoBehaviour", tree, 0);
    writer.AddType(114, &tree);
    // Pairs of file ID and path ID. File 1 is the external added at the end of this function, the
    // default resources; file 0 is this file itself, and path 77 names no object in it, as the
    // only objects stored here are 1 and 2.
    const int32_t scripts[][2] = {{1, 12000}, {0, 77}};
    for (int i = 0; i < 2; ++i)
    {
        component.m_Script.m_FileID = scripts[i][0];
        component.m_Script.m_PathID = scripts[i][1];
        // The two components carry 1000 and 1001, so their bytes differ in the script's own field
        // as well as in the reference.
        component.m_ScriptField = 1000 + i;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryStreamWriter stream;
        stream.GetCachedWriter().Start(&sink);
        component.Transfer(stream);
        stream.GetCachedWriter().End();
        // The stream has been ended by now, so bytes holds the whole component. Object IDs start
        // at 1, giving 1 and 2.
        writer.AddObject(i + 1, 114, 114, bytes.data(), bytes.size());
    }
    writer.AddExternal("library/orvel default resources");
    return writer.WriteToPath(path.c_str());
}

// Fills the caller's tree and returns the bytes of the same value, both through the value's
// Transfer, so the two always agree on the layout. The tree should be a fresh one, since the
// callers add it to a file as the type of exactly this value. The value needs a member Transfer;
// engine objects go through StreamBytes instead.
template <typename T> dynamic_array<uint8_t> StoredBytes(T& value, const char* typeName, TypeTree& tree)
{
    GenerateTypeTree(value, typeName, tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter stream;
    stream.GetCachedWriter().Start(&sink);
    value.Transfer(stream);
    stream.GetCachedWriter().End();
    return bytes;
}

// A reference with a 64-bit path ID, 12 bytes when stored. The tag adds no data: it only supplies
// the type name that goes into the tree, so references to different classes are distinct types
// with one shared layout.
template <typename Tag> struct Reference
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;
    static const char* GetTypeString() { return Tag::kTypeName; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID", 1);
        transfer.Transfer(m_PathID, "m_PathID", 1);
    }
};
struct GameObjectTag
{
    static constexpr const char* kTypeName = "PPtr<GameObject>";
};
struct ScriptTag
{
    static constexpr const char* kTypeName = "PPtr<MonoScript>";
};

// Sixteen separate one-byte fields instead of one array, so the tree lists every byte under its
// own name. The transfer takes the names from a fixed table whose order must follow the byte
// order.
struct PropertiesHash
{
    uint8_t bytes[16] = {};
    static const char* GetTypeString() { return "Hash128"; }
    template <typename F> void Transfer(F& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// A script asset as the engine writes it.
struct ScriptAsset
{
    String m_Name{"Shape"};
    int32_t m_ExecutionOrder = 0;
    PropertiesHash m_PropertiesHash;
    String m_ClassName{"Shape"};
    String m_Namespace{"FieldTests"};
    String m_AssemblyName{"ScriptFieldsTests.dll"};
    uint8_t m_IsEditorScript = 0;
    static const char* GetTypeString() { return "MonoScript"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Name, "m_Name", 1);
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 1);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 1);
        transfer.Transfer(m_ClassName, "m_ClassName", 1);
        transfer.Transfer(m_Namespace, "m_Namespace", 1);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", 1);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
        // The flag before this is a single byte, so the asset is padded to a multiple of four at
        // its end.
        transfer.Align();
    }
};

// A script component of a script with a count and a label, as the engine writes it.
struct FieldsComponent
{
    Reference<GameObjectTag> m_GameObject;
    uint8_t m_Enabled = 1;
    Reference<ScriptTag> m_Script;
    String m_Name;
    int32_t count = 7;
    String label{"seven"};
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", 1);
        // The script's own fields come after all the native ones. They have to stay last and in
        // this order, since the tree and the bytes are both produced from this sequence.
        transfer.Transfer(count, "count", 0x800);
        transfer.Transfer(label, "label", 0x800);
    }
};

// A read of the component alone meets its script produced but not read yet.
bool WriteComponentBeforeScriptSeed(const std::string& path)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    FieldsComponent component;
    // Path 2 in file 0 is the script added further down as object 2. The component is object 1 and
    // is added first, which is the order this seed is about.
    component.m_Script.m_PathID = 2;
    TypeTree componentTree(kMemTypeTree);
    dynamic_array<uint8_t> componentBytes = StoredBytes(component, "MonoBehaviour", componentTree);
    // The component's type is registered under -1 and not under 114, which appears only as the
    // object's class. The script type added next names file 0, path 2, the same script that the
    // component's m_Script refers to, so both have to change together.
    writer.AddType(-1, &componentTree);
    writer.AddScriptType(0, 2);
    writer.AddObject(1, -1, 114, componentBytes.data(), componentBytes.size(), 0);
    ScriptAsset script;
    TypeTree scriptTree(kMemTypeTree);
    dynamic_array<uint8_t> scriptBytes = StoredBytes(script, "MonoScript", scriptTree);
    writer.AddType(115, &scriptTree);
    writer.AddObject(2, 115, 115, scriptBytes.data(), scriptBytes.size());
    dynamic_array<uint8_t> file(kMemTempAlloc);
    if (!writer.Write(file))
        return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // One byte of options stands in front of the file. It is written separately, so the file's own
    // bytes, and the offsets inside them, are not shifted in memory.
    const uint8_t options = 0;
    const bool written =
        std::fwrite(&options, 1, 1, out) == 1 && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The close comes first in the condition so that it happens even after a short write. Its
    // result counts too, because buffered bytes may reach the disk, or fail to, only at this
    // point.
    return std::fclose(out) == 0 && written;
}

// A value of each kind and a removal, into the store at the path: they stay
// in its journal unless the store is synchronised.
bool WriteUserDefaults(const std::string& path, bool synchronise)
{
    // Files from an earlier run would otherwise be opened and mixed into the new seed. The results
    // are ignored, since on a first run there is nothing to remove.
    std::remove(path.c_str());
    std::remove((path + ".journal").c_str());
    UserDefaultsOpenStore(path.c_str());
    UserDefaultValue integer{UserDefaultKind::kInteger, -42, 0.0, String()};
    UserDefaultValue boolean{UserDefaultKind::kBoolean, 1, 0.0, String()};
    UserDefaultValue real{UserDefaultKind::kFloat, 0, 0.5, String()};
    // 1e-300 lies far below the smallest float, so the value survives only if it is kept as a
    // double all the way.
    UserDefaultValue precise{UserDefaultKind::kDouble, 0, 1e-300, String()};
    // The text holds a two-byte UTF-8 letter, a tab and a newline, and one of the keys below also
    // contains a tab. Such characters could be taken for separators in a text format, so they
    // exercise its escaping.
    UserDefaultValue text{UserDefaultKind::kString, 0, 0.0, String("caf\xc3\xa9\ttab\nline")};
    // The calls run in order and stop at the first that fails. The key "gone" is set and then
    // removed, which puts a removal among the recorded changes. Synchronising comes last and only
    // if asked for, since it decides whether the changes end up in the store file or stay in the
    // journal.
    const bool written = UserDefaultsSet("level", integer) && UserDefaultsSet("sound on", boolean) &&
                         UserDefaultsSet("volume", real) && UserDefaultsSet("precise", precise) &&
                         UserDefaultsSet("name\twith tab", text) && UserDefaultsSet("gone", integer) &&
                         UserDefaultsRemove("gone") && (!synchronise || UserDefaultsSynchronize());
    // Reached after a failure as well, so the store is closed before a caller renames or removes
    // its files.
    UserDefaultsCloseStore();
    return written;
}

bool WriteUserDefaultsSeed(const std::string& path)
{
    const bool written = WriteUserDefaults(path, true);
    // The journal is deleted so that only the store file remains as a seed. The removal runs even
    // if writing failed, and it must succeed: a run that leaves no journal file to delete is
    // reported as a failure.
    return std::remove((path + ".journal").c_str()) == 0 && written;
}

// The journal of a store that has no store file yet.
bool WriteUserDefaultsJournalSeed(const std::string& path)
{
    const std::string store = path + ".store";
    // The store is written under a neighbouring name and left unsynchronised, so the changes are
    // still in its journal. Renaming that journal gives the seed; if the writing failed, nothing
    // is renamed.
    const bool written =
        WriteUserDefaults(store, false) && std::rename((store + ".journal").c_str(), path.c_str()) == 0;
    // The result is not checked, because without synchronising there may be no store file at all.
    std::remove(store.c_str());
    return written;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // An empty vector compares 0 with 0, so it gives an empty file and true. A short write gives
    // false, but the partial file stays on disk.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// A record with something in every field: keywords, padded code, bindings,
// global and constant-buffer parameters, each kind of resource.
bool WriteSubProgramSeed(const std::string& path)
{
    Vesperine::ParserSubProgram sub;
    sub.programType = 4;
    sub.code = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }";
    sub.flags = 1;
    sub.keywords = {"FOG_LINEAR", "SHADOWS_DEPTH"};
    sub.channels = {{0, 0}, {1, 2}, {3, 4}};
    // The offsets follow from the sizes: _Color is four floats, 16 bytes from 0, so the matrix
    // after it starts at 16.
    sub.values = {{"_Color", kShaderParamFloat, 0, 4}};
    sub.matrices = {{"orvel_MatrixVP", kShaderParamFloat, 16, 4}};
    // Inside the buffer the 4 by 4 float matrix _M fills bytes 0 to 63 and _Scale starts right
    // behind it at 64, within the buffer's 80 bytes. The binding below refers to the buffer by
    // name, so "PerDraw" has to be spelt the same in both places.
    sub.constantBuffers = {
        {"PerDraw", 80, {{"_Scale", kShaderParamHalf, 64, 3}}, {{"_M", kShaderParamFloat, 0, 4}}}};
    sub.textures = {{"_MainTex", 0, 0, 2}, {"_Cube", 1, -1, 4}};
    sub.constantBufferBindings = {{"PerDraw", 1}};
    sub.buffers = {{"_Data", 2}};
    return WriteBytes(path, SubProgramRecordWriter::Write(sub));
}

// A stored flat-colour shader whose two programs come from its blob; with
// damaged, its decompressedSize is one byte more than the blob decodes to.
bool WriteShaderAssetSeed(const std::string& path, bool damaged)
{
    Vesperine::ParserSubProgram vertex;
    vertex.programType = 4;
    vertex.code = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }";
    vertex.values = {{"_Color", kShaderParamFloat, 0, 4}};
    vertex.channels = {{0, 0}};
    // The copy takes over the program type, the values and the channels; only the code is
    // replaced. A field added to the vertex program above this line therefore shows up in the
    // fragment program as well.
    Vesperine::ParserSubProgram fragment = vertex;
    fragment.code = "#version 300 es\nprecision mediump float;";
    const std::string source =
        "Shader \"Seeds/Flat\" { Properties { _Color (\"Colour\", Color) = (1, 0, 0, 1) } "
        "SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
        "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } } }";
    // The order of this list matters: the source text refers to its programs by index, 0 in "vp"
    // for the vertex record and 1 in "fp" for the fragment record.
    ShaderBlobWriter::StoredShader stored = ShaderBlobWriter::MakeStoredShader(
        "Seeds/Flat", source,
        {SubProgramRecordWriter::Write(vertex), SubProgramRecordWriter::Write(fragment)});
    // Changed only after the shader is complete, so the blob itself stays intact and just the
    // recorded size is wrong by one.
    if (damaged)
        ++stored.decompressedSize;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    stored.Transfer(writer);
    writer.GetCachedWriter().End();
    return WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
// Gives the flat bytes of a value with no type tree, for targets that read the native layout
// directly. The bytes are copied out of the engine's array type into a plain vector, so the result
// can be prefixed, cut or extended by the callers.
template <typename T> std::vector<uint8_t> StreamBytes(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    // Engine objects are written through their virtual pass, so a base-class reference still
    // writes the real class. Plain records only have a Transfer template. The choice has to be
    // made at compile time, because the branch not taken would not compile for the other kind.
    if constexpr (std::is_base_of_v<Object, T>)
        value.VirtualTransferWrite(writer);
    else
        value.Transfer(writer);
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The Shapes sample's shader as orvel-build stores it: its source compiled, blob and all.
bool CompileShapesShader(ShaderBlobWriter::StoredShader& stored)
{
    std::ifstream file(ORVEL_SHAPES_SHADER, std::ios::binary);
    // A source that cannot be opened gives an empty string here, which goes to the compiler as it
    // is. The compiler's error text is dropped on return, so callers learn only that compiling
    // failed.
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ShaderCompileError error;
    return CompileShader(source, stored, error);
}

bool WriteShapesShaderSeed(const std::string& path)
{
    ShaderBlobWriter::StoredShader stored;
    return CompileShapesShader(stored) && WriteBytes(path, StreamBytes(stored));
}

// The engine-class target reads its class ID first, 16-bit little-endian.
void PrefixEngineClassID(std::vector<uint8_t>& bytes, int32_t classID)
{
    // Low byte first: class 114 becomes 0x72, 0x00. Only 16 bits are kept, so an ID above 65535
    // would lose its upper part. The insertion moves all existing bytes up by two, so changes made
    // at known offsets have to happen before this call.
    bytes.insert(bytes.begin(), {uint8_t(classID & 0xFF), uint8_t(classID >> 8)});
}

bool WriteEngineClassSeed(const std::string& path, Object& object)
{
    std::vector<uint8_t> bytes = StreamBytes(object);
    // The ID is taken from the object itself, so it always belongs to the class whose write pass
    // produced the bytes.
    PrefixEngineClassID(bytes, object.GetClassID());
    return WriteBytes(path, bytes);
}

// A static font of three characters and kerning, and a dynamic font (its records stored as
// none, a few bytes of font data), written by the engine's write passes, for the engine-class target.
bool WriteFontEngineClassSeeds(const std::string& folder)
{
    // A failed start is still followed by a stop. Nothing has been produced at this point, so
    // there is no object to destroy first. Most of the engine-class writers below open in the same
    // way.
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    using TextRenderingPrivate::Font;
    auto* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    font->Reset();
    font->SetName("Seed");
    font->m_FontSize = 16;
    font->m_CharacterRects.resize(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Characters 65 to 67 are A, B and C. Their texture rectangles start at 0, 0.25 and 0.5
        // across, side by side, and only the middle one is flipped.
        font->m_CharacterRects[i].index = 65 + i;
        font->m_CharacterRects[i].uv = Rectf{0.25f * float(i), 0.5f, 0.25f, 0.5f};
        font->m_CharacterRects[i].vert = Rectf{0.0f, 0.0f, 8.0f, -8.0f};
        font->m_CharacterRects[i].advance = 9.0f;
        font->m_CharacterRects[i].flipped = i == 1;
    }
    // The pair is A and V. V, 86, is not among the three character records, so the kerning table
    // mentions a character the font does not hold.
    font->m_KerningValues[{65, 86}] = -1.0f;
    font->m_FontNames = {String("Seed Sans"), String("Arial")};
    bool written = WriteEngineClassSeed(folder + "/engine-class-font-static", *font);
    // From here the same object is turned into the dynamic font. The static seed must already be
    // on disk, and everything not changed here, such as the name and the font size, carries over.
    font->m_ConvertCase = Font::kDynamicConvertCase;
    const char data[] = "\0\1\0\0\0\x0b\0\x80\0\x03\0\x30OS/2";
    // The length comes from the array and not from a search for the terminator, because the data
    // contains zero bytes. One is subtracted to leave out the NUL that the compiler adds to a
    // string literal.
    font->m_FontData.assign(data, data + sizeof(data) - 1);
    written = written && WriteEngineClassSeed(folder + "/engine-class-font-dynamic", *font);
    DestroyObjectInstance(font);
    StopBuildEngine();
    return written;
}

// The Shapes sample's "Red" material over its shader and the script mapper
// listing that shader, written by the engine's write passes as orvel-build
// writes them, for the engine-class target.
bool WriteShapesEngineClassSeeds(const std::string& folder)
{
    ShaderBlobWriter::StoredShader stored;
    if (!CompileShapesShader(stored) || !StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    // The shader is not filled in by hand but loaded: the compiled form is turned into bytes, and
    // the object reads them back through its own read pass. The material and the script mapper
    // made afterwards then refer to a shader that went through the same steps as a loaded one.
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    const std::vector<uint8_t> shaderBytes = StreamBytes(stored);
    // The reader works on the engine's array type, so the bytes are copied over. Both this copy
    // and the memory reader must live until the read has ended.
    dynamic_array<uint8_t> readable(kMemTempAlloc);
    readable.assign(shaderBytes.begin(), shaderBytes.end());
    MemoryCacheReader source(readable);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, readable.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    // Both load steps follow the read, the threaded one first. The material is created from the
    // shader only after they are done.
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, 0);
    material->SetName("Red");
    FastPropertyName color;
    color.Init("_Color");
    material->SetColorProperty(color, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    auto* mapper = static_cast<ScriptMapper*>(
        Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // The mapper refers to the shader by instance ID and lists it under the name from the compiled
    // form, so the shader must still exist and have its final ID here.
    mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), stored.name.c_str());
    // With an unsupported shader neither seed is written and the result is false. Each later write
    // likewise needs the one before it to have worked.
    const bool written = shader->IsSupported() &&
                         WriteEngineClassSeed(folder + "/engine-class-material", *material) &&
                         WriteEngineClassSeed(folder + "/engine-class-scriptmapper", *mapper);
    // The mapper and the material go first, because both refer to the shader. All three are
    // destroyed before the engine is stopped.
    DestroyObjectInstance(mapper);
    DestroyObjectInstance(material);
    DestroyObjectInstance(shader);
    StopBuildEngine();
    return written;
}

// A camera as a new one is stored, and one with every kind of setting
// changed (orthographic with near 0, a viewport past the right edge, a
// negative depth, one layer), for the engine-class target.
bool WriteCameraEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* camera =
        static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    camera->Reset();
    // Written straight after the reset and before any setter, so this seed holds the defaults. The
    // setters below then change the same camera for the second seed.
    bool written = WriteEngineClassSeed(folder + "/engine-class-camera", *camera);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    camera->SetNear(0.0f);
    // The viewport starts at 0.5 and is 0.75 wide, so it ends at 1.25, a quarter of the screen
    // past the right edge.
    camera->SetNormalizedViewportRect({0.5f, 0.0f, 0.75f, 1.0f});
    camera->SetDepth(-1.0f);
    // 0x8 has only bit 3 set, so the camera draws layer 3 alone.
    camera->SetCullingMask(0x8u);
    camera->SetClearFlags(2);
    camera->SetRenderingPath(3);
    camera->SetHDR(true);
    // With the earlier result on the left, a failed first seed means that the second is not
    // attempted. Writers that put it on the right go on to the remaining seeds instead.
    written = written && WriteEngineClassSeed(folder + "/engine-class-camera-orthographic", *camera);
    DestroyObjectInstance(camera);
    StopBuildEngine();
    return written;
}

// A canvas with every stored field away from its default, a half-transparent
// canvas group and a canvas renderer, for the engine-class target.
bool WriteCanvasEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* canvas = static_cast<UI::Canvas*>(
        Object::Produce(UI::Canvas::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    canvas->SetPlaneDistance(40.0f);
    canvas->SetPixelPerfect(true);
    canvas->SetOverridePixelPerfect(true);
    canvas->SetTargetDisplay(1);
    canvas->SetSortingOrder(-3);
    canvas->SetRenderMode(UI::kScreenSpaceOverlay);
    bool written = WriteEngineClassSeed(folder + "/engine-class-canvas", *canvas);
    // The group and the renderer are produced whether or not the canvas was written; only their
    // files depend on it. The three destroy calls at the end can therefore rely on all of them
    // having been made.
    auto* group = static_cast<UI::CanvasGroup*>(
        Object::Produce(UI::CanvasGroup::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    group->SetAlpha(0.5f);
    written = written && WriteEngineClassSeed(folder + "/engine-class-canvasgroup", *group);
    auto* renderer = static_cast<UI::CanvasRenderer*>(
        Object::Produce(UI::CanvasRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    written = written && WriteEngineClassSeed(folder + "/engine-class-canvasrenderer", *renderer);
    DestroyObjectInstance(renderer);
    DestroyObjectInstance(group);
    DestroyObjectInstance(canvas);
    StopBuildEngine();
    return written;
}

// The graphics settings with every field set, and the same bytes as an older
// file ends them, without the platform switches, for the engine-class target.
bool WriteGraphicsSettingsEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // The IDs 2, 4 and 6 used here are plain numbers. No shader or variant collection is created
    // for them, as the seed only needs references stored in these fields.
    settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader = PPtr<Shader>(2);
    settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode = 0;
    settings->GetAlwaysIncludedShaders() = {PPtr<Shader>(2), PPtr<Shader>(4)};
    settings->GetPreloadedShaders() = {PPtr<ShaderVariantCollection>(6)};
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    bool written = WriteEngineClassSeed(folder + "/engine-class-graphicssettings", *settings);
    // The object is streamed a second time without the class ID, so the cut below works on the
    // bare record. The ID is then put in front by hand.
    std::vector<uint8_t> bytes = StreamBytes(*settings);
    // One byte for the switch and three of padding make the 4. The cut relies on that switch being
    // the last thing the class writes; a field added behind it would be cut instead.
    bytes.resize(bytes.size() - 4); // the switch's byte and its alignment
    PrefixEngineClassID(bytes, GraphicsSettings::kClassID);
    written = written && WriteBytes(folder + "/engine-class-graphicssettings-noshadersettings", bytes);
    DestroyObjectInstance(settings);
    StopBuildEngine();
    return written;
}

// Quality levels and lights whose shadow settings are out of range (cascade
// counts -1, 0, 3 and 5, a NaN and a negative shadow distance, split
// fractions out of order; shadow resolutions 7 and -2, a NaN bias), for the
// engine-class target.
// Light probes at the corners of one tetrahedron (one inner cell, four outer
// ones), stored whole and damaged: a corner past the probes, a neighbour past
// the cells, hull rays short of the positions and a NaN position. Written as a
// plain record of the same layout, so only the asset's check at load sees them.
struct StoredLightProbes
{
    String name{"Seed"};
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> baked{kMemDynamicArray};
    // No tree goes with these bytes, so the order and types of the three fields must match what
    // the real asset reads. A change to the asset's layout has to be repeated here.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name", 0x1);
        transfer.Transfer(data, "m_Data");
        transfer.Transfer(baked, "m_BakedCoefficients");
    }
};

// No engine object is made here, only a plain record, so unlike its neighbours this writer neither
// starts nor stops the build engine.
bool WriteLightProbesEngineClassSeeds(const std::string& folder)
{
    LightProbeCellInput input;
    input.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    input.tetrahedra = {{0, 1, 2, 3}};
    // The tetrahedron's four faces, each leaving out one corner: the first skips probe 3, the next
    // skips 2, then 1, then 0.
    input.hull = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    // Each seed pairs a file name with a function that spoils one thing in freshly built cells.
    // The first function does nothing, which gives the undamaged seed; a new kind of damage needs
    // just one more row.
    const struct
    {
        const char* name;
        void (*damage)(LightProbeData&);
    } seeds[] = {
        {"engine-class-lightprobes", [](LightProbeData&) {}},
        {"engine-class-lightprobes-badcorner",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[2] = 40; }},
        {"engine-class-lightprobes-badneighbour",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[3].neighbors[1] = -9; }},
        {"engine-class-lightprobes-shortrays",
         [](LightProbeData& d) { d.m_Tetrahedralization.m_HullRays.resize(2); }},
        {"engine-class-lightprobes-nanposition",
         [](LightProbeData& d) { d.m_Positions[1].x = std::numeric_limits<float>::quiet_NaN(); }},
    };
    bool written = true;
    for (const auto& seed : seeds)
    {
        // Built anew for every row, so the damage done for one seed cannot reach the next. The
        // build works on good input each time, and the damage comes after it. If the build itself
        // fails, the function returns at once and the remaining rows are not written.
        StoredLightProbes stored;
        std::string reason;
        if (!BuildLightProbeCells(input, stored.data, reason))
            return false;
        seed.damage(stored.data);
        // One set of coefficients for each of the four probes. Their first coefficients are 1, 2,
        // 3 and 4, so the probes can be told apart.
        stored.baked.resize(4);
        for (size_t i = 0; i < stored.baked.size(); ++i)
            stored.baked[i].sh[0] = float(i + 1);
        std::vector<uint8_t> bytes = StreamBytes(stored);
        PrefixEngineClassID(bytes, LightProbes::kClassID);
        // The write stands before the running result, so a failed file does not keep the later
        // ones from being written.
        written = WriteBytes(folder + "/" + seed.name, bytes) && written;
    }
    return written;
}

bool WriteShadowSettingsEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    quality->Reset();
    // The four counts are dealt out to the quality levels in turn: level 0 gets -1, level 3 gets 5
    // and a level 4 would start again with -1. All four appear only if there are at least four
    // levels.
    const int32_t cascades[] = {-1, 0, 3, 5};
    for (size_t i = 0; i < quality->m_QualitySettings.size(); ++i)
    {
        QualitySetting& level = quality->m_QualitySettings[i];
        level.shadows = 2;
        level.shadowCascades = cascades[i % 4];
        level.shadowCascade4Split = Vector3f(0.5f, 0.2f, 0.9f);
    }
    // Set after the loop, on the first two levels by index, so the reset must have left at least
    // two of them. The other levels keep their own distance and differ only in the shadow settings
    // from the loop.
    quality->m_QualitySettings[0].shadowDistance = std::numeric_limits<float>::quiet_NaN();
    quality->m_QualitySettings[1].shadowDistance = -40.0f;
    bool written = WriteEngineClassSeed(folder + "/engine-class-quality-shadows", *quality);
    DestroyObjectInstance(quality);
    // Each row spoils one value and leaves the other plausible, so a seed reaches one check at a
    // time. The last hyphen in the second name belongs to the number: that light has resolution
    // -2.
    const struct
    {
        const char* name;
        int32_t resolution;
        float bias;
    } lights[] = {{"engine-class-light-shadow-resolution7", 7, 0.05f},
                  {"engine-class-light-shadow-resolution-2", -2, 0.05f},
                  {"engine-class-light-shadow-nanbias", 1, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& seed : lights)
    {
        // A new light is made for each row, so nothing from the previous row remains in its data.
        auto* light =
            static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        SharedLightData& data = light->GetWritableLightData();
        data.m_Shadows.m_Type = 2;
        data.m_Shadows.m_Resolution = seed.resolution;
        data.m_Shadows.m_Bias = seed.bias;
        written = WriteEngineClassSeed(folder + "/" + seed.name, *light) && written;
        DestroyObjectInstance(light);
    }
    StopBuildEngine();
    return written;
}

// A cube map with mips and a source texture, and a volume with mips, for the
// engine-class target.
bool WriteCubeAndVolumeSeeds(const std::string& folder)
{
    auto* cube =
        static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    auto* volume =
        static_cast<Texture3D*>(Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (cube == nullptr || volume == nullptr)
        return false;
    cube->Reset();
    cube->SetName("cube");
    bool written = cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMaps);
    SharedTextureData* store = cube->GetTextureData();
    // The running result is part of the loop condition, so the pixel store is not touched when
    // setting up the texture failed. The bytes wrap at 256: for i = 9, 9 * 29 + 3 = 264 is stored
    // as 8.
    for (uint64_t i = 0; written && i < store->GetImagesSize(); ++i)
        store->GetData()[i] = uint8_t(i * 29 + 3);
    // Slot 1 gets the cube map's own instance ID, so the stored reference is one that exists
    // without a second texture being made.
    cube->SetSourceTexture(1, PPtr<Texture2D>(cube->GetInstanceID()));
    written = written && WriteEngineClassSeed(folder + "/engine-class-cubemap", *cube);
    volume->Reset();
    volume->SetName("volume");
    // A volume 4 wide, 2 high and 4 deep. If the cube map failed, this is skipped, and through the
    // same flag the fill loop and the write are skipped too.
    written = written && volume->InitTexture(4, 2, 4, kTexFormatARGB32, true);
    for (uint32_t i = 0; written && i < volume->GetDataSize(); ++i)
        volume->GetData()[i] = uint8_t(i * 13 + 5);
    written = written && WriteEngineClassSeed(folder + "/engine-class-texture3d", *volume);
    DestroyObjectInstance(volume);
    DestroyObjectInstance(cube);
    return written;
}

// Textures written by the engine's write pass in the formats the loader
// treats differently (plain, padded, decoded, stream path), for the texture
// load target (a first byte picking a largest side of 256 and the native
// read) and, one of them, for the engine-class target.
bool WriteTextureSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    // The sizes are chosen along with the formats: 12 by 6, 12 by 8, 6 by 6 and 10 by 10 have
    // sides that are not powers of two, and 6 by 6 is not even a whole number of 4 by 4 blocks.
    // Only the last row names a stream path.
    const struct
    {
        const char* name;
        int32_t width, height, format;
        uint32_t flags;
        const char* streamPath;
    } textures[] = {
        {"rgba32-mips", 8, 8, kTexFormatRGBA32, Texture2D::kMipMaps, nullptr},
        {"rgb565-odd", 12, 6, kTexFormatRGB565, 0, nullptr},
        {"dxt5-odd", 12, 8, kTexFormatDXT5, Texture2D::kMipMaps, nullptr},
        {"etc2-odd", 6, 6, kTexFormatETC2_RGB, 0, nullptr},
        {"astc-5x5", 10, 10, kTexFormatASTC_RGB_5x5, 0, nullptr},
        {"pvrtc4", 8, 8, kTexFormatPVRTC_RGB4, 0, nullptr},
        {"atc", 8, 4, kTexFormatATC_RGB4, 0, nullptr},
        {"stream", 8, 8, kTexFormatRGBA32, 0, "missing.resS"},
    };
    bool written = true;
    for (const auto& t : textures)
    {
        Texture2D* texture = CreateTexture2DObject();
        texture->SetName(t.name);
        texture->InitTexture(t.width, t.height, t.format, t.flags);
        SharedTextureData* store = texture->GetTextureData();
        // The fill pattern wraps at 256, so byte 7 is 7 * 37 + 11 = 270, stored as 14. A texture
        // without a pixel store skips the loop.
        for (uint64_t i = 0; store != nullptr && i < store->GetImagesSize(); ++i)
            store->GetData()[i] = uint8_t(i * 37 + 11);
        if (t.streamPath != nullptr)
        {
            StreamingInfo stream;
            // The recorded length is the size of the images the texture holds, 8 * 8 * 4 = 256
            // bytes for the row with a stream path. It is set before the texture is written, so
            // that the stream fields are part of the seed.
            stream.size = uint32_t(store->GetImagesSize());
            stream.path = t.streamPath;
            texture->SetStreamData(stream);
        }
        std::vector<uint8_t> bytes = StreamBytes(*texture);
        // The byte has 8 in its upper four bits and 0 in its lower four, which makes 128. It
        // stands in front of the native bytes and takes the place of the class ID used by the
        // engine-class seeds.
        bytes.insert(bytes.begin(), uint8_t(8 << 4));
        written = WriteBytes(folder + "/texture2d-" + t.name, bytes) && written;
        // One format is enough for the engine-class target. The object is written again from
        // scratch here, so the extra byte added above is not part of this seed.
        if (t.format == kTexFormatDXT5)
            written = WriteEngineClassSeed(folder + "/engine-class-texture2d", *texture) && written;
        DestroyObjectInstance(texture);
    }
    written = WriteCubeAndVolumeSeeds(folder) && written;
    StopBuildEngine();
    return written;
}

// A two-quad mesh with positions, colours, UVs and two sub-meshes, stored
// plain and compressed, for the engine-class target.
bool WriteMeshEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    mesh->SetName("TwoQuads");
    // Corners 0 to 3 form a unit square at depth 0, and corners 4 to 7 the same square moved 2 to
    // the right at depth 1. The texture coordinates below repeat for each square.
    const Vector3f positions[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {2, 0, 1}, {3, 0, 1}, {3, 1, 1}, {2, 1, 1}};
    const float uvs[16] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
    ColorRGBA32 colors[8];
    for (uint32_t i = 0; i < 8; ++i)
        colors[i] = ColorRGBA32(uint8_t(i * 30), 255, uint8_t(255 - i * 30), 255);
    const uint32_t first[6] = {0, 1, 2, 0, 2, 3};
    // The second square is stored as one quad with 4 indices, while the first is two triangles
    // with 6. The mesh thus holds two different topologies over one vertex buffer.
    const uint32_t second[4] = {4, 5, 6, 7};
    mesh->SetVertices(positions, 8);
    mesh->SetUVs(0, uvs, 2, 8);
    mesh->SetColors32(colors, 8);
    // The count is raised before indices are given to sub-meshes 0 and 1, and the vertices are in
    // place before any index refers to them.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(first, 6, 0);
    mesh->SetIndices(second, 4, 1, kTopologyQuads, 0);
    bool written = WriteEngineClassSeed(folder + "/engine-class-mesh", *mesh);
    // Only the compression setting changes; both seeds are the same mesh, so the plain one has to
    // be written before this line.
    mesh->SetMeshCompression(2);
    written = WriteEngineClassSeed(folder + "/engine-class-mesh-compressed", *mesh) && written;
    DestroyObjectInstance(mesh);
    StopBuildEngine();
    return written;
}

// A generic, a humanoid and an optimised avatar, for the engine-class target.
bool WriteAvatarEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* avatar =
        static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    avatar->SetName("Rig");
    bool written = true;
    const std::pair<AvatarSeedKind, const char*> seeds[] = {{AvatarSeedKind::kGeneric, "generic"},
                                                            {AvatarSeedKind::kHumanoid, "humanoid"},
                                                            {AvatarSeedKind::kOptimized, "optimized"}};
    // One avatar takes each form in turn. A form it refuses writes no file and makes the result
    // false, but the remaining kinds are still tried because the running result is checked last.
    for (const auto& [kind, name] : seeds)
        written = avatar->SetStoredForm(MakeAvatarSeedForm(kind)) &&
                  WriteEngineClassSeed(folder + "/engine-class-avatar-" + name, *avatar) && written;
    DestroyObjectInstance(avatar);
    StopBuildEngine();
    return written;
}

// Controllers as orvel-build writes them: two plain layers, a synced masked layer over one machine with
// nodes, and a state of every blend kind nested, for the engine-class target.
bool WriteAnimatorControllerEngineClassSeeds(const std::string& folder)
{
    // The start of every manifest text below: one controller with two floats, a trigger and an int
    // that defaults to 2. The layers in each seed refer to these parameters by name, so a rename
    // here has to be followed there.
    const std::string head =
        "[[animatorControllers]]\nname = \"C\"\nparameters = [{ name = \"X\", type = \"float\" }, "
        "{ name = \"Y\", type = \"float\" }, { name = \"Go\", type = \"trigger\" }, "
        "{ name = \"N\", type = \"int\", default = 2 }]\n";
    // Two states shared by the seeds "layered" and "synced". The transition from Idle needs a
    // state called Walk in the same list, and the synced layer replaces the motion of Walk by
    // name.
    const std::string idle =
        "{ name = \"Idle\", motion = \"A\", transitions = [{ destination = \"Walk\", exitTime = 0.5, "
        "duration = 0.25, conditions = [{ parameter = \"Go\", mode = \"if\" }] }] }, "
        "{ name = \"Walk\", motion = \"B\", speedParameter = \"X\" }";
    // Each row pairs a file suffix with a whole manifest text. In "blendtrees" a single state
    // holds a 1D tree whose four children are trees themselves, one for each of the other kinds,
    // so one seed covers all five. Motions are named only A or B, which must match the clip list
    // passed to the form writer below.
    const std::pair<const char*, std::string> seeds[] = {
        {"layered", head + "layers = [{ name = \"Base\", states = [" + idle +
                        "] }, { name = \"Arms\", weight = 0.5, "
                        "blending = \"additive\", states = [" +
                        idle + "] }]\n"},
        {"synced",
         head +
             "layers = [{ name = \"Base\", nodes = [{ name = \"In\", transitions = [{ destination = "
             "\"Walk\" }] }, { name = \"Out\", entry = false }], anyStateTransitions = [{ destination = "
             "\"In\", conditions = [{ parameter = \"N\", mode = \"equals\", threshold = 0 }] }], states = [" +
             idle +
             "] }, { name = \"Top\", syncedLayer = \"Base\", syncedTiming = true, mask = { human = "
             "[\"Head\"], transforms = [\"Hips/Spine\"] }, motions = { Walk = \"A\" } }]\n"},
        {"blendtrees",
         head +
             "layers = [{ name = \"Base\", states = [{ name = \"All\", motion = { type = \"1D\", "
             "parameter = \"X\", children = [{ motion = { type = \"simpleDirectional\", parameter = "
             "\"X\", parameterY = \"Y\", children = [{ motion = \"A\", position = [1.0, 0.0] }, { motion "
             "= \"B\", position = [-1.0, 0.0] }] } }, { motion = { type = \"freeformDirectional\", "
             "parameter = \"X\", parameterY = \"Y\", children = [{ motion = \"A\", position = [0.0, 0.0] "
             "}, { motion = \"B\", position = [0.0, 2.0] }] } }, { motion = { type = \"freeformCartesian\", "
             "parameter = \"X\", parameterY = \"Y\", children = [{ motion = \"A\", position = [0.0, 0.0] "
             "}, { motion = \"B\", position = [1.0, 1.0] }] } }, { motion = { type = \"direct\", children = "
             "[{ motion = \"A\", parameter = \"X\" }, { motion = \"B\", parameter = \"Y\", timeScale = "
             "2.0 }] } }] } }] }]\n"},
    };
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    controller->SetName("C");
    bool written = true;
    for (const auto& [name, text] : seeds)
    {
        const toml::table manifest = ParseManifest(text, "seed.toml");
        // The table is dereferenced without a test, which works because every text begins with the
        // shared start and so has a first entry in animatorControllers.
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        // Two empty clip references, one for each of the names A and B handed over below and in
        // the same order. The array is moved into the controller, so it has to be made again for
        // every seed.
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        clips.push_back(PPtr<AnimationClip>(0));
        clips.push_back(PPtr<AnimationClip>(0));
        written = controller->SetControllerForm(WriteControllerForm(source, {"A", "B"}), std::move(clips)) &&
                  WriteEngineClassSeed(folder + "/engine-class-animatorcontroller-" + name, *controller) &&
                  written;
    }
    DestroyObjectInstance(controller);
    StopBuildEngine();
    return written;
}

// Clips whose arrays do not fit their bytes: a curve attribute's length and the muscle clip's sample count
// beyond the stream, a packed time vector claiming more items than its bytes hold, and one whose bit
// size is wider than an item can be; and one with a key and a dense sample that are not finite.
bool WriteDamagedAnimationClipSeeds(const std::string& folder)
{
    bool written = true;
    // Each entry does two jobs. With its hyphen it is the end of the file name, and without it,
    // after substr(1), it is the name of the damage to apply.
    for (const char* damage : {"-hugearray", "-hugesamples", "-packeditems", "-packedbits", "-nonfinite"})
    {
        const std::string kind = damage;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName("Hop");
        // The test asks whether the name begins with "-packed". It is true for "-packeditems" and
        // "-packedbits", whose damage concerns packed data and so needs a clip filled in
        // compressed form, and false for the other three.
        FillAnimationClipSeed(*clip, kind.rfind("-packed", 0) == 0);
        std::vector<uint8_t> bytes = StreamBytes(*clip);
        // The damage is done to the finished bytes, so the clip object itself stays well formed.
        // It has to come before the class ID is added, since the two extra bytes would shift every
        // position in the stream.
        DamageAnimationClipSeedBytes(bytes.data(), bytes.size(), kind.substr(1));
        PrefixEngineClassID(bytes, clip->GetClassID());
        written = WriteBytes(folder + "/engine-class-animationclip" + kind, bytes) && written;
        DestroyObjectInstance(clip);
    }
    return written;
}

// Clips in the older stored versions 4 and 5, plain and compressed, with a muscle clip, for the
// engine-class target. (A serialized file holding them with their tree is beyond the targets' input size.)
bool WriteOlderAnimationClipSeeds(const std::string& folder)
{
    bool written = true;
    // The casts give the list the element type int16_t, which the version parameter takes. With
    // both settings of the inner loop this makes four files: v4 and v5, each plain and compressed.
    for (int16_t version : {int16_t(4), int16_t(5)})
        for (bool compressed : {false, true})
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            clip->SetName("Hop");
            FillAnimationClipSeed(*clip, compressed);
            // The writing function fills a tree as well, but it is dropped here: the engine-class
            // target gets the native bytes only.
            TypeTree tree(kMemTypeTree);
            dynamic_array<uint8_t> stored(kMemTempAlloc);
            // A refused version would leave the byte array empty. The file would then hold just
            // the class ID, and the result would be false.
            written = WriteAnimationClipVersion(*clip, version, tree, stored) && written;
            std::vector<uint8_t> bytes(stored.begin(), stored.end());
            PrefixEngineClassID(bytes, clip->GetClassID());
            const std::string name = "/engine-class-animationclip-v" + std::to_string(version);
            written = WriteBytes(folder + name + (compressed ? "-compressed" : ""), bytes) && written;
            DestroyObjectInstance(clip);
        }
    return written;
}

// Animation components listing two clips, with the culling types older data stores (2, 3) and ones out of
// range, for the engine-class target.
bool WriteAnimationEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    bool written = true;
    // The value becomes part of the file name, so -7 gives a name ending in "culling-7". The field
    // is set directly, which lets values such as 1000 reach the write pass unchanged.
    for (int32_t culling : {1, 3, -7, 1000})
    {
        auto* animation = static_cast<Animation*>(
            Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        animation->m_Animation = PPtr<AnimationClip>(12);
        animation->m_Animations.push_back(PPtr<AnimationClip>(12));
        animation->m_Animations.push_back(PPtr<AnimationClip>(14));
        animation->m_WrapMode = 2;
        animation->m_CullingType = culling;
        written = WriteEngineClassSeed(folder + "/engine-class-animation-culling" + std::to_string(culling),
                                       *animation) &&
                  written;
        DestroyObjectInstance(animation);
    }
    // Whole files with their own tree for the serialized-file target: version 2 components (culling type 1
    // stores "m_AnimateOnlyIfVisible" true, any other false) and version 3 ones out of range.
    const struct
    {
        const char* name;
        int16_t version;
        int32_t culling;
    } files[] = {{"v2-visible", 2, 1},
                 {"v2-always", 2, 0},
                 {"v3-culling3", 3, 3},
                 {"v3-culling-7", 3, -7},
                 {"v3-culling1000", 3, 1000}};
    for (const auto& entry : files)
    {
        // These components list one clip and leave m_Animation alone, unlike the ones above. The
        // culling type and the version are all that differ from row to row.
        auto* animation = static_cast<Animation*>(
            Object::Produce(Animation::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        animation->m_Animations.push_back(PPtr<AnimationClip>(12));
        animation->m_WrapMode = 2;
        animation->m_CullingType = entry.culling;
        // A new file for each row, because a file keeps a single tree for the class and the rows
        // mix versions 2 and 3.
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        dynamic_array<uint8_t> file(kMemTempAlloc);
        // Starts the seed with one zero byte, the option byte that the serialized-file target
        // reads in front of the file. The file's bytes are appended after it.
        std::vector<uint8_t> seed(1, 0);
        // Both steps have to work before anything goes to disk. If one fails, the row has no file
        // and the loop goes on, still destroying its component.
        if (AddAnimationVersion(writer, 1, *animation, entry.version) && writer.Write(file))
        {
            seed.insert(seed.end(), file.begin(), file.end());
            written = WriteBytes(folder + "/sfile-animation-" + entry.name, seed) && written;
        }
        else
            written = false;
        DestroyObjectInstance(animation);
    }
    StopBuildEngine();
    return written;
}

// Animators in the current version with each update mode for the engine-class target, and whole files of
// version 2 with and without "m_AnimatePhysics" for the serialized-file target.
bool WriteAnimatorEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    bool written = true;
    // The three modes differ only in this field; the avatar and controller IDs are plain numbers
    // with no objects behind them. The mode also ends the file name, so the three seeds do not
    // overwrite each other.
    for (int32_t updateMode : {0, 1, 2})
    {
        auto* animator = static_cast<Animator*>(
            Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        animator->m_Avatar = PPtr<Avatar>(12);
        animator->m_Controller = PPtr<RuntimeAnimatorController>(14);
        animator->m_CullingMode = Animator::kCullUpdateTransforms;
        animator->m_UpdateMode = updateMode;
        animator->m_ApplyRootMotion = true;
        written = WriteEngineClassSeed(folder + "/engine-class-animator-update" + std::to_string(updateMode),
                                       *animator) &&
                  written;
        DestroyObjectInstance(animator);
    }
    const struct
    {
        const char* name;
        StoredAnimatorForm form;
    } files[] = {{"v2-physics", StoredAnimatorForm::kAnimatePhysics},
                 {"v2-oldest", StoredAnimatorForm::kWithoutAnimatePhysics},
                 {"v3", StoredAnimatorForm::kCurrent}};
    for (const auto& entry : files)
    {
        auto* animator = static_cast<Animator*>(
            Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // All three files store a component with this mode, so the form decides what is left of
        // it: "v2-physics" stores true, "v2-oldest" stores nothing about it and "v3" stores the
        // mode itself.
        animator->m_UpdateMode = Animator::kUpdateAnimatePhysics;
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        dynamic_array<uint8_t> file(kMemTempAlloc);
        std::vector<uint8_t> seed(1, 0);
        // Adding an animator cannot be refused, as every form has a layout. Only writing the file
        // can fail here, in contrast to the Animation files above.
        AddAnimatorVersion(writer, 1, *animator, entry.form);
        if (writer.Write(file))
        {
            seed.insert(seed.end(), file.begin(), file.end());
            written = WriteBytes(folder + "/sfile-animator-" + entry.name, seed) && written;
        }
        else
            written = false;
        DestroyObjectInstance(animator);
    }
    StopBuildEngine();
    return written;
}

// Animation clips, plain and compressed, with a muscle clip, and one whose recorded muscle clip size is 4
// GiB, for the engine-class target; damaged ones and the older versions.
bool WriteAnimationClipEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    bool written = true;
    const std::pair<const char*, bool> seeds[] = {{"", false}, {"-compressed", true}, {"-hugemuscle", false}};
    for (const auto& [suffix, compressed] : seeds)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName("Hop");
        FillAnimationClipSeed(*clip, compressed);
        // The suffix is a character pointer, so it is made into a string to compare the text and
        // not the address. Only the recorded size becomes 4294967295; the muscle clip behind it
        // keeps its real length.
        if (std::string(suffix) == "-hugemuscle")
            clip->m_MuscleClipSize = 0xFFFFFFFFu;
        written = WriteEngineClassSeed(folder + "/engine-class-animationclip" + suffix, *clip) && written;
        DestroyObjectInstance(clip);
    }
    // Both helpers produce clips of their own and need the engine started above, so they run
    // before it is stopped. Each is called even if an earlier seed failed.
    written = WriteDamagedAnimationClipSeeds(folder) && written;
    written = WriteOlderAnimationClipSeeds(folder) && written;
    StopBuildEngine();
    return written;
}

// Baked animator clips: each as an engine-class seed, and its muscle clip alone (a leading 0 for the native
// read, then the record, then five floats: current, previous and target times, speed, cycle offset) for the
// muscle-clip target.
bool WriteBakedClipSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    bool written = true;
    for (const char* kind : kBakedClipSeedKinds)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        clip->SetName(kind);
        std::string error;
        // A kind that cannot be baked is reported by name with its reason, which the caller's
        // general message does not give. The clip is still destroyed, and the loop goes on to the
        // next kind.
        if (!FillBakedClipSeed(*clip, kind, error))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: baked clip '%s': %s\n", kind, error.c_str());
            written = false;
        }
        else
        {
            written =
                WriteEngineClassSeed(folder + "/engine-class-animationclip-baked-" + kind, *clip) && written;
            // The constant is borrowed from the clip, and the context points at the clip's
            // allocator. The record built from them is therefore valid only until the clip is
            // destroyed at the end of this round.
            trovant::ClipMuscleConstant& constant = *clip->m_MuscleClip;
            trovant::muscle_transfer::Context context{&clip->GetAllocator()};
            trovant::ClipMuscleConstantRecord record{constant, context};
            std::vector<uint8_t> bytes = StreamBytes(record);
            // The zero goes in front after the record is complete, so padding inside the record is
            // still counted from the record's own start.
            bytes.insert(bytes.begin(), uint8_t(0));
            // In the order given above: time 1.35, previous time 0.8, target time 2.5, speed 1 and
            // cycle offset 0. They are appended as raw memory, 20 bytes, in the byte order of the
            // machine that writes the seed.
            const float parameters[5] = {1.35f, 0.8f, 2.5f, 1.0f, 0.0f};
            const uint8_t* at = reinterpret_cast<const uint8_t*>(parameters);
            bytes.insert(bytes.end(), at, at + sizeof(parameters));
            written = WriteBytes(folder + "/muscle-clip-" + kind, bytes) && written;
        }
        DestroyObjectInstance(clip);
    }
    StopBuildEngine();
    return written;
}

// A render texture with every stored setting away from its default, and
// lightmap settings with two lightmaps and a GI mapping of two systems in two
// atlases and a terrain, for the engine-class target.
bool WriteRenderTargetEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    texture->SetName("target");
    texture->SetWidth(96);
    texture->SetHeight(48);
    texture->SetAntiAliasing(4);
    texture->SetDepthFormat(1);
    texture->SetColorFormat(11);
    texture->SetGenerateMips(false);
    // The texture is finished and destroyed before the lightmap settings are made, so the two
    // seeds share nothing but the running engine.
    bool written = WriteEngineClassSeed(folder + "/engine-class-rendertexture", *texture);
    DestroyObjectInstance(texture);

    auto* settings = static_cast<LightmapSettings*>(
        Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    settings->Reset();
    settings->SetLightmaps(std::vector<LightmapData>(2));
    settings->m_LightmapsMode = 2;
    EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    // Each round adds one renderer, one system and one atlas that point at each other by index.
    // System i covers a single renderer, starting at i, and lies in atlas i, whose first system is
    // i. A change to one of the three lists has to keep these indices in step.
    for (int32_t i = 0; i < 2; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.systemId = i;
        // Both renderers are scaled by a half; their offsets are 0 and 0.25, so they differ in
        // where they lie.
        renderer.dynamicLightmapSTInSystem = {0.5f, 0.5f, 0.25f * float(i), 0.0f};
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(i);
        system.rendererSize = 1;
        system.atlasIndex = i;
        // The first hash byte is 1 for one system and 2 for the other, which keeps the two
        // systems' hashes apart.
        system.inputSystemHash.hash.bytes[0] = uint8_t(i + 1);
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.firstSystemId = i;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_TerrainChunks.push_back({0, 2, 1});
    written = WriteEngineClassSeed(folder + "/engine-class-lightmapsettings", *settings) && written;
    DestroyObjectInstance(settings);
    StopBuildEngine();
    return written;
}

// A text asset whose bytes hold a NUL (scripts read its text up to it), for the engine-class target.
bool WriteTextAssetEngineClassSeed(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* asset =
        static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    asset->SetName("Notes");
    // The zero escape ends at the letter after it, since "a" is not an octal digit. The last byte,
    // 0xFF, cannot occur in valid UTF-8, so the seed also holds text that does not decode.
    constexpr char kBytes[] = "first line\nbefore\0after the NUL\xff";
    // The view is given its length explicitly. Built from the pointer alone it would end at the
    // NUL, and the second half would be lost. The subtraction drops the terminator of the literal.
    asset->AssignText(std::string_view(kBytes, sizeof(kBytes) - 1));
    const bool written = WriteEngineClassSeed(folder + "/engine-class-textasset-nul", *asset);
    DestroyObjectInstance(asset);
    StopBuildEngine();
    return written;
}

// An audio source in its stored form: a 3D one with a custom rolloff curve and spread and reverb curves,
// and one whose values all lie outside their ranges (a NaN pitch, negative distances, priority 1000), for
// the engine-class target.
bool WriteAudioSourceEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* source = static_cast<AudioSource*>(
        Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    source->Reset();
    source->SetSpatialBlend(1.0f);
    source->m_RolloffMode = 2;
    // The curve's existing keys are removed first, so exactly the three added below remain: full
    // volume at 0, a quarter halfway and silence at 1. The other two curves keep the keys they had
    // and gain one.
    source->m_RolloffCustomCurve.EraseKeys(0, source->m_RolloffCustomCurve.GetKeyCount());
    source->m_RolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    source->m_RolloffCustomCurve.AddKey(Keyframe(0.5f, 0.25f));
    source->m_RolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    source->m_SpreadCustomCurve.AddKey(Keyframe(1.0f, 0.5f));
    source->m_ReverbZoneMixCustomCurve.AddKey(Keyframe(1.0f, 1.1f));
    bool written = WriteEngineClassSeed(folder + "/engine-class-audiosource", *source);
    // The values are put straight into the fields, so no setter gets to adjust them before they
    // are stored. The source is the one from the first seed, which means its curves are in this
    // file too.
    source->m_Pitch = std::numeric_limits<float>::quiet_NaN();
    source->m_Volume = -2.0f;
    source->m_MinDistance = -5.0f;
    source->m_MaxDistance = -std::numeric_limits<float>::infinity();
    source->m_Priority = 1000;
    source->m_RolloffMode = 7;
    written = WriteEngineClassSeed(folder + "/engine-class-audiosource-out-of-range", *source) && written;
    DestroyObjectInstance(source);
    StopBuildEngine();
    return written;
}

// A rectangle-packed quad sprite, and the same sprite tightly packed with
// its axes exchanged, for the engine-class target.
bool WriteSpriteEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    sprite->SetName("Quad");
    sprite->SetRect({0, 0, 64, 32});
    sprite->SetBorder({4, 4, 4, 4});
    // A reference into the sprite, not a copy. What is set through it is what the write pass
    // stores, and the later change to settingsRaw acts on the same sprite.
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.textureRect = {8, 16, 64, 32};
    rd.settingsRaw = 3;
    // The numbers fit the other two sets: 100 times a corner's position plus the offset gives its
    // texel. Across, -0.32 * 100 + 40 = 8 and 0.32 * 100 + 40 = 72, which is 8 + 64; upwards, the
    // same with 0.16 and 32 gives 16 and 48. A new textureRect or new corners need new values
    // here.
    rd.uvTransform = {100, 40, 100, 32};
    SharedSpriteRenderData& shared = *rd.GetSharedData();
    for (const Vector3f& p : {Vector3f(-0.32f, -0.16f, 0), Vector3f(-0.32f, 0.16f, 0),
                              Vector3f(0.32f, 0.16f, 0), Vector3f(0.32f, -0.16f, 0)})
        shared.vertices.push_back({p, {0, 0}});
    // Two triangles, 0-1-2 and 2-3-0, sharing the diagonal between corners 0 and 2 and going round
    // the quad in the same direction.
    for (uint16_t index : {0, 1, 2, 2, 3, 0})
        shared.indices.push_back(index);
    bool written = WriteEngineClassSeed(folder + "/engine-class-sprite", *sprite);
    // 1 | (4 << 2) is 17: bit 0 stays set as in the 3 used before, bit 1 is cleared, and the value
    // 4 is placed from bit 2 upwards. The vertices and rectangles stay as they were.
    rd.settingsRaw = 1 | (4u << 2);
    written = WriteEngineClassSeed(folder + "/engine-class-sprite-tight", *sprite) && written;
    DestroyObjectInstance(sprite);
    StopBuildEngine();
    return written;
}

// A mesh renderer statically batched over two materials, sorted and
// lightmapped, a mesh filter naming a mesh, and a tinted, mirrored sprite
// renderer naming a sprite, for the engine-class target.
bool WriteRendererEngineClassSeeds(const std::string& folder)
{
    if (!StartBuildEngine())
    {
        StopBuildEngine();
        return false;
    }
    auto* renderer = static_cast<MeshRenderer*>(
        Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    auto* filter = static_cast<MeshFilter*>(
        Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    renderer->ResetFull();
    // The material count comes first, as the slots must exist before one is filled. Only slot 0 is
    // given a material; slot 1 stays as the count left it.
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(PPtr<Orvel::Material>(7), 0);
    // The subsets are crossed over: slot 0 uses subset 1 and slot 1 uses subset 0. A reader that
    // ignored the stored indices would give a different result from one that uses them.
    renderer->SetSubsetIndex(0, 1);
    renderer->SetSubsetIndex(1, 0);
    renderer->SetSortingOrder(-3);
    renderer->SetLightmapIndex(2);
    renderer->SetCastShadows(2);
    renderer->SetAdditionalVertexStreams(PPtr<Mesh>(9));
    bool written = WriteEngineClassSeed(folder + "/engine-class-meshrenderer", *renderer);
    // The same number as the additional vertex streams above. No mesh is made for it; like 7 for
    // the material and 11 for the sprite, it is just an ID to store.
    filter->SetMeshID(9);
    written = WriteEngineClassSeed(folder + "/engine-class-meshfilter", *filter) && written;
    DestroyObjectInstance(filter);
    DestroyObjectInstance(renderer);
    auto* sprite = static_cast<SpriteRenderer*>(
        Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    sprite->SetMaterialCount(1);
    sprite->SetMaterial(PPtr<Orvel::Material>(7), 0);
    sprite->SetSortingOrder(5);
    sprite->SetSprite(11);
    sprite->SetColor({1.0f, 0.5f, 0.25f, 0.75f});
    sprite->SetFlipX(true);
    written = WriteEngineClassSeed(folder + "/engine-class-spriterenderer", *sprite) && written;
    DestroyObjectInstance(sprite);
    StopBuildEngine();
    return written;
}
} // namespace

// An upload request as the upload-request target takes it: the loader's
// description, the pixels' offset in the file, bytes taken from the ring
// first, then the texture file itself.
bool WriteUploadRequestSeed(const std::string& path, const TextureFileShape& shape, bool prepared)
{
    // One image's size times the number of images, so a cube map gets the pixels of all six faces
    // in one run.
    std::vector<uint8_t> pixels(size_t(TextureImageSize(shape)) * size_t(shape.imageCount));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    std::vector<uint8_t> file;
    // Lays the pixels out in a complete texture file and returns where they begin. The largest
    // 64-bit value means failure, and then no seed is created.
    const uint64_t offset = LayOutTextureFile("Seed", shape, pixels, file);
    if (offset == UINT64_MAX)
        return false;
    AsyncUploadTextureDesc desc = MakeTextureDesc(shape);
    if (prepared)
    {
        // Sides rounded up to the next power of two, as for a device without odd sizes.
        const uint32_t size = uint32_t(ComputeMipChainSize(8, 8, shape.format, 1));
        desc.settings |= (1u << 29) | (1u << 30);
        // Both entries receive the same description, a single level with the shape's own format
        // and image count. The two settings bits above are set together with them.
        desc.prepared[0] = desc.prepared[1] = {shape.format, 8, 8, 1, shape.imageCount, size};
    }
    // The offset is stored in 32 bits, which is enough for these small files. The second word is
    // the number of bytes taken from the ring beforehand.
    const uint32_t words[2] = {uint32_t(offset), 700000};
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // The description is written as raw memory, so the seed follows the struct's layout in this
    // build. If a field is added to the struct, the seeds have to be written again.
    const bool written = std::fwrite(&desc, sizeof(desc), 1, out) == 1 &&
                         std::fwrite(words, 4, 2, out) == 2 &&
                         std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

// A compressed level as the texture-decode target takes it: i32 format,
// u16 width and height, then the level built by our block builders.
bool WriteTextureDecodeSeed(const std::string& path, int32_t format, uint16_t width, uint16_t height)
{
    const uint64_t levelBytes = ComputeTextureLevelSize(width, height, format);
    std::vector<uint8_t> level;
    // Counts blocks from 1, not 0, and drives all the patterns below. Multiplying by it changes
    // the index bits from block to block, so neighbouring blocks differ while every run gives the
    // same bytes.
    uint32_t n = 0;
    while (level.size() < levelBytes)
    {
        ++n;
        // All channels stay within 0 to 15, the range of the 4-bit colours. For n = 3 the first
        // colour is 3, 5, 9 and the second 12, 3, 9.
        const std::array<uint8_t, 3> a = {uint8_t(n % 16), uint8_t(n * 7 % 16), uint8_t(n * 3 % 16)};
        const std::array<uint8_t, 3> b = {uint8_t(15 - a[0]), uint8_t(n % 5), uint8_t(9)};
        Block8 block;
        // The formats are told apart by number ranges, so this test and the ASTC one below depend
        // on the order of the format constants.
        if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
            block = BuildPvrtcWord(0x1B1B1B1Bu * n, 1u << 14 | n << 9 | 0x1F0u, 0x7A5Au + n, n % 2 == 1);
        else if (format >= kTexFormatASTC_RGB_4x4)
        {
            const Block16 astc =
                BuildAstcConstantBlock(uint16_t(n * 4099), 0x8000, uint16_t(65535 - n), 0xFFFF);
            level.insert(level.end(), astc.begin(), astc.end());
            // An ASTC block has 16 bytes and has been added already, so the 8-byte insertion at
            // the end of the loop must be skipped.
            continue;
        }
        else if (format == kTexFormatETC2_RGBA8 && n % 2 == 1)
            block = BuildEacBlock(uint8_t(n * 37), n % 16, n * 5 % 16,
                                  {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0});
        else
        {
            const uint32_t indices = 0x9C3A5F06u * n;
            // Walks through the five ETC block modes in turn. The ATC format has no builder of its
            // own and gets these blocks as well.
            switch (n % 5)
            {
            case 0:
                block = BuildEtcIndividualBlock(a, b, n % 8, 7 - n % 8, n % 3 == 0, indices);
                break;
            case 1:
                // The sums are 20 - 4 = 16, 10 + 3 = 13 and 31 + 0 = 31, all within 0 to 31, so
                // the block stays in differential mode. Bit 33 is clear when n leaves 1 on
                // division by 4, which already happens for the first block.
                block = BuildEtcDifferentialBlock({20, 10, 31}, {-4, 3, 0}, n % 8, 2, n % 2 == 0, indices,
                                                  n % 4 != 1);
                break;
            case 2:
                block = BuildEtc2TBlock(a, b, n % 8, indices);
                break;
            case 3:
                // The distance takes only its two stored bits, 0 to 3. Bit 33 is cleared here,
                // unlike in the T and planar cases, which keep the default.
                block = BuildEtc2HBlock(a, b, n % 4, indices, false);
                break;
            default:
                block =
                    BuildEtc2PlanarBlock({uint8_t(n % 64), 90, 3}, {60, uint8_t(n % 128), 40}, {1, 2, 63});
                break;
            }
        }
        level.insert(level.end(), block.begin(), block.end());
    }
    // The loop adds whole blocks, so the last one may run past the level. Cutting to the computed
    // size gives the decoder exactly as many bytes as the format and sides call for.
    level.resize(size_t(levelBytes));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const uint16_t sides[2] = {width, height};
    const bool written = std::fwrite(&format, 4, 1, out) == 1 && std::fwrite(sides, 2, 2, out) == 2 &&
                         std::fwrite(level.data(), 1, level.size(), out) == level.size();
    return std::fclose(out) == 0 && written;
}

// An asset bundle as the bundle target takes it: a flags byte (1: also load with a CRC), eight
// piece sizes, then the bundle orvel-build writes for the manifest.
bool WriteAssetBundleSeed(const std::string& path, const std::string& bundleEntry)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char pattern[] = "/tmp/orvel-fuzz-seeds-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    const std::string folder = pattern;
    const std::string manifest = folder + "/bundle.toml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // manifest is therefore complete on disk before the build below opens it.
    std::ofstream(manifest)
        << "[[assemblies]]\nname = \"Game.dll\"\n"
           "[[scripts]]\nclass = \"Spinner\"\nnamespace = \"Basics\"\nassembly = \"Game.dll\"\n"
           "[[scenes]]\npath = \"Assets/A.scene\"\n"
        << bundleEntry
        << "[[bundles.assets]]\ncontainer = \"Assets/A.prefab\"\nprefab = { name = \"A\", "
           "components = [{ type = \"MonoBehaviour\", script = \"Basics.Spinner\" }], "
           "children = [{ name = \"B\" }] }\n"
           "[[bundles.assets]]\ncontainer = \"Assets/C.prefab\"\nprefab = { name = \"C\" }\n";
    const std::string out = folder + "/App";
    const char* const arguments[] = {"orvel-build", manifest.c_str(), out.c_str(), "--assembly-dir",
                                     ORVEL_GAME_LIBRARY_DIR};
    // Runs the builder inside this process with the arguments a command line would have, program
    // name first. The 5 must match the length of the array.
    bool written = RunOrvelBuild(5, arguments) == 0;
    // The name "b" is the one the bundle entries in main give as their file. If that name changes
    // there, this path has to follow.
    std::ifstream file(out + "/Data/Bundles/b", std::ios::binary);
    // Nine bytes: the flags byte with value 1, then the eight piece sizes. The bundle is appended
    // right behind them.
    std::vector<uint8_t> bytes = {1, 0x12, 0x34, 0x56, 0x78, 0, 6, 255, 31};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A bundle that could not be opened leaves just the nine leading bytes, so more than nine
    // means that something was read. A seed above 8192 bytes is refused as well, so a bundle that
    // grows too much shows up as a failure here.
    written = written && bytes.size() > 9 && bytes.size() <= 8192 && WriteBytes(path, bytes);
    // Runs after success and failure alike, once the bundle has been read into memory. Its result
    // has no effect on the seed.
    std::system(("rm -rf '" + folder + "'").c_str());
    return written;
}

// A quad as the glTF importer's fuzz target reads it: first byte 0 and the .gltf
// text, or first byte 1 and the .glb without its magic (the target puts it back);
// and the quad placed by a node with an animation.
bool WriteGltfSeeds(const std::string& folder)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    tinygltf::Buffer buffer;
    // The 12 position floats take 48 bytes and the 6 indices 12, so the buffer has 60. The second
    // view starts at 48, right after the positions.
    buffer.data.resize(sizeof(positions) + sizeof(indices));
    std::memcpy(buffer.data.data(), positions, sizeof(positions));
    std::memcpy(buffer.data.data() + sizeof(positions), indices, sizeof(indices));
    model.buffers.push_back(buffer);
    model.bufferViews.resize(2);
    model.bufferViews[0].buffer = model.bufferViews[1].buffer = 0;
    model.bufferViews[0].byteLength = sizeof(positions);
    model.bufferViews[1].byteOffset = sizeof(positions);
    model.bufferViews[1].byteLength = sizeof(indices);
    model.accessors.resize(2);
    model.accessors[0].bufferView = 0;
    model.accessors[0].type = TINYGLTF_TYPE_VEC3;
    model.accessors[0].componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    model.accessors[0].count = 4;
    model.accessors[1].bufferView = 1;
    model.accessors[1].type = TINYGLTF_TYPE_SCALAR;
    model.accessors[1].componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    model.accessors[1].count = 6;
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = 0;
    primitive.indices = 1;
    model.meshes.emplace_back().primitives.push_back(primitive);
    // Captures the model by reference, so each call writes the model as it is at that moment:
    // first the bare quad, later the same model with nodes and animation. It makes two files per
    // name, one text and one binary.
    auto write = [&](const char* name)
    {
        bool written = true;
        for (bool binary : {false, true})
        {
            tinygltf::TinyGLTF writer;
            std::ostringstream out;
            if (!writer.WriteGltfSceneToStream(&model, out, false, binary))
                return false;
            const std::string bytes = out.str();
            std::ofstream file(folder + "/gltf-" + name + (binary ? "-glb" : "-text"), std::ios::binary);
            // The leading byte tells the target which kind follows. The binary form loses its
            // first four bytes, the magic, which the target adds again; the text form is kept
            // whole.
            file.put(binary ? 1 : 0);
            file << (binary ? bytes.substr(4) : bytes);
            written = written && file.good();
        }
        return written;
    };
    bool written = write("quad");
    // The quad again with a node tree and an animation: a linear translation and a cubic-spline rotation.
    model.nodes.resize(2);
    model.nodes[0].name = "Root";
    model.nodes[0].children = {1};
    model.nodes[1].name = "Quad";
    model.nodes[1].mesh = 0;
    // Three key times, shared by two accessors further down. The translations below are three keys
    // of three floats: at the origin, one step right, then one step up.
    const float times[] = {0.0f, 0.5f, 1.0f};
    const float translations[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    // Two keys of a cubic spline, each stored as in-tangent, value and out-tangent of four floats,
    // 24 in all. The first value is no rotation; the second, 0.38 and 0.92, is a turn of about 45
    // degrees around the vertical axis. Only the first key's out-tangent is not zero.
    const float rotations[] = {0, 0, 0, 0, 0, 0,     0, 1,     0, 0.1f, 0, 0,
                               0, 0, 0, 0, 0, 0.38f, 0, 0.92f, 0, 0,    0, 0};
    // Appends the floats to the one buffer, adds a view and an accessor for them and returns the
    // accessor's index. Sampler inputs and outputs below are these indices, so the accessors
    // already there must not be reordered.
    auto addFloats = [&](const float* values, size_t count, int type)
    {
        std::vector<unsigned char>& data = model.buffers[0].data;
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken before the buffer grows, so it is the place where the new floats begin. The first
        // call starts at 60, a multiple of 4, and since every call adds whole floats the later
        // ones stay aligned too.
        view.byteOffset = data.size();
        view.byteLength = count * sizeof(float);
        data.resize(data.size() + view.byteLength);
        std::memcpy(data.data() + view.byteOffset, values, view.byteLength);
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = int(model.bufferViews.size() - 1);
        accessor.type = type;
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        // The accessor counts elements, not floats: 9 floats of a three-part vector are 3, and the
        // 24 rotation floats are 6, three for each of the two spline keys.
        accessor.count = count / (type == TINYGLTF_TYPE_SCALAR ? 1 : type == TINYGLTF_TYPE_VEC3 ? 3 : 4);
        model.accessors.push_back(accessor);
        return int(model.accessors.size() - 1);
    };
    tinygltf::Animation animation;
    animation.name = "Slide";
    const int timeAccessor = addFloats(times, 3, TINYGLTF_TYPE_SCALAR);
    // Uses only the first two times, 0 and 0.5, because the rotation has two keys. A sampler's
    // input must have as many times as its output has keys.
    const int spinTimes = addFloats(times, 2, TINYGLTF_TYPE_SCALAR);
    const int translationAccessor = addFloats(translations, 9, TINYGLTF_TYPE_VEC3);
    const int rotationAccessor = addFloats(rotations, 24, TINYGLTF_TYPE_VEC4);
    animation.samplers.resize(2);
    animation.samplers[0].input = timeAccessor;
    animation.samplers[0].output = translationAccessor;
    animation.samplers[0].interpolation = "LINEAR";
    animation.samplers[1].input = spinTimes;
    animation.samplers[1].output = rotationAccessor;
    animation.samplers[1].interpolation = "CUBICSPLINE";
    // Both channels move node 1, the quad, and not the root above it. Each channel picks its
    // sampler by index: 0 for the linear translation, 1 for the spline rotation.
    animation.channels.resize(2);
    animation.channels[0].sampler = 0;
    animation.channels[0].target_node = 1;
    animation.channels[0].target_path = "translation";
    animation.channels[1].sampler = 1;
    animation.channels[1].target_node = 1;
    animation.channels[1].target_path = "rotation";
    model.animations.push_back(animation);
    // The animated files are written even if the plain ones failed, and the result is true only if
    // both worked.
    return write("animated") && written;
}

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::printf(
            "Usage: orvel-fuzz-seeds <seed-folder>\nWrites the fuzz targets' seed inputs into the folder.\n");
        return 0;
    }
    // Exactly one argument is taken, and one that begins with a hyphen is treated as a mistyped
    // option, not as a folder. The exit code is 2 for wrong usage, which keeps it apart from 1 for
    // a seed that could not be written.
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "Usage: orvel-fuzz-seeds <seed-folder>\n");
        return 2;
    }
    // Memory comes first and the startup tables second, before any engine container or object is
    // used. The matching cleanup is the last call before the return.
    InitializeMemory();
    InstallEngineStartupTables();
    // The bundle seeds are built in-process as orvel-build builds them: with the engine API built in, which
    // the samples' script library derives its scripts from.
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 1);
    const std::string folder = argv[1];
    // Cleared by any failure and never set again. The program goes on after a failure, so one run
    // reports every seed that could not be written and still writes the rest.
    bool written = true;
    if (!WriteScriptSeed(folder + "/sfile-v10-scripts"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/sfile-v10-scripts'\n", folder.c_str());
        written = false;
    }
    if (!WriteComponentBeforeScriptSeed(folder + "/sfile-v15-component-before-script"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/sfile-v15-component-before-script'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteUserDefaultsSeed(folder + "/text-userdefaults"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/text-userdefaults'\n", folder.c_str());
        written = false;
    }
    if (!WriteUserDefaultsJournalSeed(folder + "/text-userdefaults-journal"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/text-userdefaults-journal'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteSubProgramSeed(folder + "/subprogram-record"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/subprogram-record'\n", folder.c_str());
        written = false;
    }
    // Both variants come from one function, and the flag picks the name as well as the damage, so
    // the two cannot get out of step.
    for (const bool damaged : {false, true})
    {
        const char* name = damaged ? "shader-asset-damaged-size" : "shader-asset-flat";
        if (!WriteShaderAssetSeed(folder + "/" + name, damaged))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s'\n", folder.c_str(), name);
            written = false;
        }
    }
    if (!WriteShapesShaderSeed(folder + "/shader-asset-shapes"))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/shader-asset-shapes'\n", folder.c_str());
        written = false;
    }
    if (!WriteCameraEngineClassSeeds(folder))
    {
        std::fprintf(stderr,
                     "orvel-fuzz-seeds: unable to write '%s/engine-class-camera' and '-orthographic'\n",
                     folder.c_str());
        written = false;
    }
    // The two entries differ in compression, dependencies and type trees. Both call their file
    // "b", the name the bundle writer looks for after the build, and the text is placed in front
    // of the assets that belong to the bundle.
    const struct
    {
        const char* name;
        const char* entry;
    } bundles[] = {
        {"bundle-lz4", "[[bundles]]\nfile = \"b\"\ncompression = \"lz4\"\ndependencies = [\"base\"]\n"},
        {"bundle-none-notrees", "[[bundles]]\nfile = \"b\"\ntypeTrees = false\n"},
    };
    for (const auto& bundle : bundles)
        if (!WriteAssetBundleSeed(folder + "/" + bundle.name, bundle.entry))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s'\n", folder.c_str(), bundle.name);
            written = false;
        }
    if (!WriteGraphicsSettingsEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-graphicssettings*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteLightProbesEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-lightprobes*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteShadowSettingsEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-*shadow*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteFontEngineClassSeeds(folder))
    {
        std::fprintf(stderr,
                     "orvel-fuzz-seeds: unable to write '%s/engine-class-font-static' and '-dynamic'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteShapesEngineClassSeeds(folder))
    {
        std::fprintf(stderr,
                     "orvel-fuzz-seeds: unable to write '%s/engine-class-material' and '-scriptmapper'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteMeshEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-mesh*'\n", folder.c_str());
        written = false;
    }
    if (!WriteAvatarEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-avatar-*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteAnimatorControllerEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-animatorcontroller-*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteAnimationClipEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-animationclip*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteBakedClipSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/muscle-clip-*' and baked clips\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteAnimationEngineClassSeeds(folder))
    {
        std::fprintf(
            stderr,
            "orvel-fuzz-seeds: unable to write '%s/engine-class-animation*' and '%s/sfile-animation-*'\n",
            folder.c_str(), folder.c_str());
        written = false;
    }
    if (!WriteAnimatorEngineClassSeeds(folder))
    {
        std::fprintf(
            stderr,
            "orvel-fuzz-seeds: unable to write '%s/engine-class-animator-*' and '%s/sfile-animator-*'\n",
            folder.c_str(), folder.c_str());
        written = false;
    }
    if (!WriteRenderTargetEngineClassSeeds(folder))
    {
        std::fprintf(
            stderr,
            "orvel-fuzz-seeds: unable to write '%s/engine-class-rendertexture' and '-lightmapsettings'\n",
            folder.c_str());
        written = false;
    }
    if (!WriteSpriteEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-sprite*'\n", folder.c_str());
        written = false;
    }
    if (!WriteAudioSourceEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-audiosource*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteTextAssetEngineClassSeed(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-textasset-nul'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteRendererEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-mesh{renderer,filter}'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteCanvasEngineClassSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/engine-class-canvas*'\n", folder.c_str());
        written = false;
    }
    if (!WriteGltfSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/gltf-quad-*' and '-animated-*'\n",
                     folder.c_str());
        written = false;
    }
    if (!WriteTextureSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/texture2d-*'\n", folder.c_str());
        written = false;
    }
    // The first shape is 16 by 16 with the full chain of 5 levels: 16, 8, 4, 2 and 1. The second,
    // 6 by 5, is the one marked as prepared, since its sides round up to the 8 by 8 that the
    // writer fills in. The cube has six images.
    const struct
    {
        const char* name;
        TextureFileShape shape;
        bool prepared;
    } uploads[] = {
        {"upload-request-mips", {16, 16, kTexFormatRGBA32, 5, 1, 2}, false},
        {"upload-request-prepared", {6, 5, kTexFormatRGB24, 1, 1, 2}, true},
        {"upload-request-cube", {8, 8, kTexFormatDXT1, 2, 6, 4}, false},
    };
    for (const auto& upload : uploads)
        if (!WriteUploadRequestSeed(folder + "/" + upload.name, upload.shape, upload.prepared))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s'\n", folder.c_str(), upload.name);
            written = false;
        }
    // Several sizes are not whole numbers of blocks. An ASTC image of 13 by 7 in blocks of 6 by 6
    // needs 3 by 2 blocks, 96 bytes, and an ETC2 image of 8 by 9 needs a third row of blocks for a
    // single line of texels.
    const struct
    {
        const char* name;
        int32_t format;
        uint16_t width, height;
    } decodes[] = {
        {"texture-decode-etc1", kTexFormatETC_RGB4, 6, 6},
        {"texture-decode-etc2-rgb", kTexFormatETC2_RGB, 20, 8},
        {"texture-decode-etc2-rgba1", kTexFormatETC2_RGBA1, 8, 9},
        {"texture-decode-etc2-rgba8", kTexFormatETC2_RGBA8, 12, 12},
        {"texture-decode-pvrtc-rgb4", kTexFormatPVRTC_RGB4, 16, 16},
        {"texture-decode-pvrtc-rgba2", kTexFormatPVRTC_RGBA2, 32, 8},
        {"texture-decode-astc-6x6", kTexFormatASTC_RGBA_6x6, 13, 7},
        {"texture-decode-atc", kTexFormatATC_RGBA8, 8, 8},
    };
    for (const auto& decode : decodes)
        if (!WriteTextureDecodeSeed(folder + "/" + decode.name, decode.format, decode.width, decode.height))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s'\n", folder.c_str(), decode.name);
            written = false;
        }
    const struct
    {
        const char* name;
        media::ClipFormat clip;
    } movies[] = {
        {"movie-ffv1.mkv", {media::ClipCodec::kFFV1Matroska, 16, 16, 3, 10}},
        {"movie-mjpeg.mp4", {media::ClipCodec::kMJPEGMP4, 16, 16, 2, 10}},
        {"movie-h264.mp4", {media::ClipCodec::kH264MP4, 16, 16, 2, 10}},
        {"movie-vp8.webm", {media::ClipCodec::kVP8WebM, 16, 16, 2, 10}},
    };
    for (const auto& movie : movies)
    {
        // A new error for each movie, so the reason printed always belongs to the file named
        // beside it.
        media::MediaError error;
        if (!media::WriteTestClip(folder + "/" + movie.name, movie.clip, error))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s': %s\n", folder.c_str(),
                         movie.name, error.failureReason.c_str());
            written = false;
        }
    }
    // The table holds the functions and not their results, so each stream is made only when its
    // turn comes in the loop. The functions share one signature, which lets a new stream seed be
    // added as a single row.
    const struct
    {
        const char* name;
        std::vector<uint8_t> (*make)();
    } streams[] = {
        {"gfx-stream-frame", &MakeGfxMainStreamSeed},
        {"gfx-display-list-frame", &MakeGfxDisplayListSeed},
        {"command-buffer-invert", &MakeCommandBufferInvertSeed},
        {"command-buffer-globals", &MakeCommandBufferGlobalsSeed},
        {"command-buffer-draws", &MakeCommandBufferDrawsSeed},
        {"command-buffer-sheet-edge", &MakeCommandBufferSheetEdgeSeed},
    };
    for (const auto& stream : streams)
        if (!WriteBytes(folder + "/" + stream.name, stream.make()))
        {
            std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/%s'\n", folder.c_str(), stream.name);
            written = false;
        }
    if (!WriteUIStyleScriptFieldSeeds(folder))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: unable to write '%s/script-fields-ui-style-*'\n",
                     folder.c_str());
        written = false;
    }
    // This writer names the failing seed in its own error text, so the message is printed as it
    // is, without adding a file name.
    std::string giError;
    if (!WriteGIDataSeeds(folder, giError))
    {
        std::fprintf(stderr, "orvel-fuzz-seeds: %s\n", giError.c_str());
        written = false;
    }
    // The seed functions have returned by now, and with them went the engine containers they used,
    // so nothing here still holds engine memory when it is taken down.
    CleanupMemory();
    return written ? 0 : 1;
}
