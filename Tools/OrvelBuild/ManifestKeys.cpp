/*
 * Holds the manifest's vocabulary as constant tables and checks parsed TOML tables against it.
 * Each key table lists the names one kind of manifest table may hold, with type, default and
 * description; kSections ties these lists to ManifestTable values with a heading and an example,
 * and kClassSections does the like for tables described by an engine class. CheckKeys goes from a
 * ManifestTable through KeysOf and SectionOf to the key list, and an unlisted name ends in FailAt
 * with a suggestion from NearestKey. The tables are constexpr and nothing here changes them, so
 * the spans and references handed out stay good for the whole run and calls may come in any order.
 */
#include "Tools/OrvelBuild/ManifestKeys.h"

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/MeshImport.h"
#include "Tools/OrvelBuild/MuscleClipSettingKeys.h"
#include "Tools/OrvelBuild/TextureImport.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

namespace
{
// Joins names into one line of text for a row's list of accepted values: {"before", "after"}
// becomes "before", "after", quotes included. An empty list gives an empty text. The names go in
// as they are, so one that held a quote would not be escaped.
std::string Quoted(std::initializer_list<std::string_view> names)
{
    // Whether the text is still empty also tells the first name from the rest. That holds because
    // each pass adds at least a pair of quotes, so the text can't be empty on the second pass.
    std::string text;
    // The separator is chosen with the opening quote, so nothing has to be cut off at the end. The
    // name is made a std::string first because a plain character pointer and a string_view can't
    // be added together.
    for (std::string_view name : names)
        text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return text;
}

// These are the names CheckKeys takes for ManifestTable::kRoot, so a new top-level section has to
// be listed here or it is refused as unknown. What may stand inside a section is described
// elsewhere: [player], [time] or [physics] by a class in kClassSections, [bundle] or [[scenes]] by
// a key list in kSections. Names match by exact case: audioclips is refused, and since NearestKey
// ignores case it is answered with "audioClips" at distance 0.
constexpr ManifestKey kRootKeys[] = {
    {"bundle", "table", "-", "The bundle's identity and the shell's interface settings: [bundle]."},
    {"player", "table", "-", "Player settings: [player]."},
    {"build", "table", "-", "Build settings: [build]."},
    {"quality", "table", "-", "Quality levels: [quality]."},
    {"tags", "table", "-", "Tags, layers and sorting layers: [tags]."},
    {"time", "table", "-", "Time settings: [time]."},
    {"physics2d", "table", "-", "2D physics settings: [physics2d]."},
    {"input", "table", "-", "Input axes: [input]."},
    {"audio", "table", "-", "Audio settings: [audio]."},
    {"physics", "table", "-", "3D physics settings: [physics]; the layer matrix as 32 integers."},
    {"network", "table", "-", "Legacy networking settings: [network]."},
    {"assemblies", "array of tables", "-", "Script assemblies: [[assemblies]]."},
    {"scripts", "array of tables", "-", "Script classes: [[scripts]]."},
    {"scenes", "array of tables", "", "The scenes, the first loaded at start-up: [[scenes]]. At least one."},
    {"assets", "array of tables", "-", "Shared assets (prefabs): [[assets]]."},
    {"resources", "array of tables", "-", "Assets scripts load by path: [[resources]]."},
    {"shaders", "array of tables", "-", "Shader sources: [[shaders]]."},
    {"materials", "array of tables", "-", "Materials: [[materials]]."},
    {"bundles", "array of tables", "-", "Asset bundles written beside the data: [[bundles]]."},
    {"textures", "array of tables", "-", "Textures: [[textures]]."},
    {"meshes", "array of tables", "-", "Meshes imported from glTF: [[meshes]]."},
    {"graphics", "table", "-", "Graphics settings: [graphics]."},
    {"connect", "table", "-", "Connect settings, the analytics client's: [connect]."},
    {"atlases", "array of tables", "-", "Sprite atlases of the widget kit: [[atlases]]."},
    {"sprites", "array of tables", "-", "Sprites cut from textures: [[sprites]]."},
    {"fonts", "array of tables", "-", "Fonts: [[fonts]]."},
    {"bitmapFonts", "array of tables", "-", "The widget kit's fonts: [[bitmapFonts]]."},
    {"avatars", "array of tables", "-", "Avatars made from glTF skins: [[avatars]]."},
    {"audioClips", "array of tables", "-", "Audio clips: [[audioClips]]."},
    {"textAssets", "array of tables", "-", "Text or bytes from files: [[textAssets]]."},
    {"scriptableObjects", "array of tables", "-",
     "Script data assets with their fields: [[scriptableObjects]]."},
    {"characters", "array of tables", "-", "Character models and their textures: [[characters]]."},
    {"animationClips", "array of tables", "-",
     "Animation clips from keys or glTF animations: [[animationClips]]."},
    {"animatorControllers", "array of tables", "-",
     "Animator controllers: layered state machines of clips and blend trees: [[animatorControllers]]."},
};
// The columns are the key, its type, its default, its description and, on some rows, a function
// that gives the accepted values as text. A "-" in the default column stands where there is no
// default value to show. Strings show their quotes in that column, so "1.0" here is a TOML string
// and not a number.
constexpr ManifestKey kBundleKeys[] = {
    {"identifier", "string", "\"com.Company.ProductName\"",
     "The bundle identifier (Info.txt's CFBundleIdentifier)."},
    {"version", "string", "\"1.0\"", "The version users see (CFBundleShortVersionString)."},
    {"build", "string", "\"1\"", "The build number (CFBundleVersion)."},
    {"archive", "boolean", "false", "Pack the data files into one archive, data.orvel3d."},
    {"statusBarHidden", "boolean", "-", "Whether the shell hides the status bar."},
    {"statusBarStyle", "string", "-", "The status bar's style, as the shell names it."},
    {"launchStoryboard", "string", "-", "The launch screen the shell shows while the engine starts."},
    {"loadingActivityIndicatorStyle", "integer", "-",
     "The style of the activity indicator shown while loading."},
    {"orientations", "array of strings", "-", "The interface orientations the shell supports.",
     [] {
         // The row holds a lambda and not the finished text because Quoted builds a std::string at
         // run time, which a constexpr table can't contain. A lambda without captures is itself a
         // constant. CheckKeys never calls it: it judges names of keys, not their values.
         return Quoted({"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"});
     }},
};
// The name given here is what the assembly key of a [[scripts]] entry has to repeat, so renaming
// an assembly means changing its scripts as well. The order of the entries matters too: a library
// comes after those it builds on, as the section's text in kSections says.
constexpr ManifestKey kAssemblyKeys[] = {
    {"name", "string", "", "The assembly's file name, as scripts name it (\"Game.dll\")."},
    {"path", "string", "-", "The assembly file to copy into Data/Managed/, relative to the manifest."},
};
// Having a row for fields means CheckKeys lets that name through, so its refusal isn't made by
// CheckKeys and it gets no "unknown key" message. Script fields belong in the fields table of a
// component, which kComponentKeys lists.
constexpr ManifestKey kScriptKeys[] = {
    {"class", "string", "", "The class name."},
    {"namespace", "string", "\"\"", "The class's namespace."},
    {"assembly", "string", "\"Assembly-CSharp.dll\"",
     "The assembly that holds the class, listed under [[assemblies]]."},
    {"executionOrder", "integer", "0", "Where the script's callbacks run among others (lower first)."},
    {"engineClass", "boolean", "false",
     "The class is the engine's own: its run-on-load methods run in the engine's turn."},
    {"runOnLoad", "array of tables", "-", "Static methods run as the game loads: scripts[].runOnLoad[]."},
    {"fields", "table", "-", "Not accepted: a script's fields are set on its components."},
};
// Rows for the tables inside a script's runOnLoad array. CheckKeys on the script sees only the
// name runOnLoad, so these entries need a call of their own with ManifestTable::kRunOnLoad.
constexpr ManifestKey kRunOnLoadKeys[] = {
    {"method", "string", "", "The static method's name."},
    {"phase", "string", "\"after\"", "Before or after the first scene loads.",
     [] {
         // The row's default, "after", is one of the two values. The other rows with both a quoted
         // default and a lambda keep to this as well, so a renamed value has to be changed in both
         // places.
         return Quoted({"before", "after"});
     }},
};
// The nested tables are described in different places: renderSettings by the RenderSettings row of
// kClassSections, the other three by key lists in kSections. When ManifestDocument leaves the
// [[scenes.objects]] blocks out of its root, a scene with such blocks has no objects key there at
// all, since BlocksFit turns the split down otherwise. So checking a scene from the root says
// nothing about its separately parsed objects.
constexpr ManifestKey kSceneKeys[] = {
    {"path", "string", "", "The scene's path, as scripts load it (\"Assets/Scenes/Main.scene\")."},
    {"renderSettings", "table", "-", "The scene's render settings: scenes[].renderSettings."},
    {"objects", "array of tables", "-", "The scene's root game objects: scenes[].objects[]."},
    {"lightProbes", "table", "-", "The scene's light probes: scenes[].lightProbes."},
    {"realtimeGI", "table", "-", "The scene's real-time global illumination: scenes[].realtimeGI."},
};
// The renderers are named by game object, so the names have to match those given in the scene's
// objects. At 8 texels per unit, a wall 4 units long gets about 32 texels along that side, so cost
// grows with the square of this number.
constexpr ManifestKey kRealtimeGIKeys[] = {
    {"renderers", "array of strings", "",
     "The game objects whose mesh renderers are lit as one system; each mesh needs real-time UVs (uv2)."},
    {"texelsPerUnit", "number", "", "Real-time lightmap texels per world unit, above 0."},
    {"lightmapSettings", "table", "-", "The scene's GI settings: scenes[].realtimeGI.lightmapSettings."},
};
// The settings inside m_GISettings are listed only in the description, as text. CheckKeys doesn't
// go down into that table, so a misspelt m_BounceScale isn't noticed here, while a misspelt
// m_GISettings is.
constexpr ManifestKey kRealtimeGISettingsKeys[] = {
    {"m_GISettings", "table", "-",
     "m_BounceScale, m_IndirectOutputScale, m_AlbedoBoost, m_TemporalCoherenceThreshold, "
     "m_EnvironmentLightingMode, m_EnableBakedLightmaps, m_EnableRealtimeLightmaps."},
    {"m_RuntimeCPUUsage", "integer", "25", "The share of the worker threads the solver may use, in percent."},
};
// One list serves root objects, their children and the prefab trees of [[assets]] and [[bundles]],
// so a key added here is taken in all of them. CheckKeys looks at one level only, so each child
// needs its own call. The words "the two tables below" in the components row count on the order in
// kSections, where the script and engine component sections come right after the game object.
constexpr ManifestKey kGameObjectKeys[] = {
    {"name", "string", "\"GameObject\"", "The name; references by name use it."},
    {"tag", "string", "\"Untagged\"", "A built-in tag or one listed under [tags] tags."},
    {"layer", "integer", "0", "The layer, 0 to 31."},
    {"active", "boolean", "true", "Whether the game object starts active."},
    {"position", "[x, y, z]", "[0, 0, 0]", "The local position."},
    {"rotation", "[x, y, z, w]", "[0, 0, 0, 1]", "The local rotation, a quaternion (not all zero)."},
    {"scale", "[x, y, z]", "[1, 1, 1]", "The local scale."},
    {"components", "array of tables", "-", "Its components, after its transform: the two tables below."},
    {"children", "array of tables", "-", "Child game objects, tables like this one (at most 64 deep)."},
    {"rect", "table", "-", "Makes the transform a rect transform laid out by scenes[].objects[].rect."},
};
// What sets a script component apart is the script key, which kCameraComponentKeys lacks. The kind
// therefore has to be picked from the component's type before CheckKeys is called. The names
// within fields belong to the script class and aren't covered by this list.
constexpr ManifestKey kComponentKeys[] = {
    {"type", "string", "", "\"MonoBehaviour\" for a script component."},
    {"script", "string", "", "The script's class, \"Namespace.Class\", listed under [[scripts]]."},
    {"enabled", "boolean", "true", "Whether the component starts enabled."},
    {"fields", "table", "-",
     "The script's fields by name; references name a game object or asset (a field of a script class takes "
     "the object's first script of that class or one derived from it, a MonoBehaviour field its first "
     "script), or `{ object = \"name\", component = \"class\" }` for the script of that class."},
};
// The list isn't only for cameras: its section also names Light, MeshFilter, LODGroup and others.
// A script key on such a component is refused without a suggestion, as none of type, enabled and
// fields lies within the two edits allowed for names of that length.
constexpr ManifestKey kCameraComponentKeys[] = {
    {"type", "string", "", "The engine component's class; its stored fields are listed below."},
    {"enabled", "boolean", "true", "Whether the component starts enabled."},
    {"fields", "table", "-",
     "The component's stored fields by their stored names; the rest keep their defaults."},
};
// The name shares one space with all other kinds of asset, so a prefab can't be called the same
// as, say, a text asset. The tree under prefab follows kGameObjectKeys and is checked apart from
// this table.
constexpr ManifestKey kAssetKeys[] = {
    {"name", "string", "", "The asset's name, shared by every kind of asset."},
    {"prefab", "table", "", "A game-object tree, written like scenes[].objects[]."},
};
// Two names are at work here: path is what scripts ask for, asset is what the manifest calls the
// thing. With path = "Prefabs/Coin" and asset = "Coin", a script loads by the first. As paths are
// compared ignoring case, two that differ only in case stand for the same one.
constexpr ManifestKey kResourceKeys[] = {
    {"path", "string", "", "The path scripts load it by (compared ignoring case)."},
    {"asset", "string", "", "The asset, by name."},
    {"dependencies", "array of strings", "-", "Assets or scripts loaded with it, by name."},
};
// There is no name key, because a shader is known by the name its source gives, and that is the
// name materials use. Writing name in a [[shaders]] entry is refused as unknown.
constexpr ManifestKey kShaderKeys[] = {
    {"source", "string", "",
     "The shader source file, relative to the manifest; its programs are compiled here."},
};
// The floats, colors and textures tables are keyed by the shader's property names, such as
// _MainTex, so their contents can't be checked against a fixed list; only the outer names are. The
// default of lightmapFlags is a sum of bits: 5 is 1 (real-time) plus 4 (black), and 7 has all
// three set.
constexpr ManifestKey kMaterialKeys[] = {
    {"name", "string", "", "The material's name."},
    {"shader", "string", "", "The shader, by the name its source gives (or a built-in shader's name)."},
    {"floats", "table", "-", "Float and range properties by name."},
    {"colors", "table", "-", "Colour and vector properties by name, each [r, g, b, a]."},
    {"textures", "table", "-", "Texture properties by name, each a texture under [[textures]]."},
    {"keywords", "array of strings", "-", "Shader keywords the material turns on."},
    {"queue", "integer", "-1", "The render queue, -1 (the shader's) to 5000."},
    {"lightmapFlags", "integer", "5", "Emission bits for the GI: 1 real-time, 2 baked, 4 black; 0 to 7."},
};
// The default column is text for readers, not a value to parse: where a default comes from another
// key it is put in words. So a bundle with file = "bonus" and no name is known as "bonus".
constexpr ManifestKey kAssetBundleKeys[] = {
    {"file", "string", "", "The bundle's file in Data/Bundles/, a plain file name."},
    {"name", "string", "the file name", "The name the bundle is known by (lower-cased)."},
    {"compression", "string", "\"none\"", "How the bundle's blocks are compressed.",
     [] {
         // These are four separate choices, with lz4 and lz4hc listed apart even though LZ4 HC
         // output is read by the same decoder; HC only spends more time on compressing.
         return Quoted({"none", "lz4", "lz4hc", "lzma"});
     }},
    {"dependencies", "array of strings", "-", "Bundles this one needs, by name."},
    {"assets", "array of tables", "-", "The bundle's assets: bundles[].assets[]."},
    {"typeTrees", "boolean", "true", "Whether the bundle's file stores its type trees."},
};
// An entry is addressed by container and not by a name key as in [[assets]], though both carry a
// tree under prefab. Because the container is lower-cased, "Bonus" and "bonus" come to the same
// path.
constexpr ManifestKey kAssetBundleAssetKeys[] = {
    {"container", "string", "", "The path the asset is loaded by from the bundle (lower-cased)."},
    {"prefab", "table", "", "A game-object tree, written like scenes[].objects[]."},
};
// The list can't express that source and faces replace each other, and CheckKeys doesn't ask which
// keys are present: a table with both, or with neither, passes it. For format, filter and wrap the
// accepted values come from named functions instead of a lambda here, so those lists aren't
// repeated in this table.
constexpr ManifestKey kTextureKeys[] = {
    {"name", "string", "", "The texture's name."},
    {"source", "string", "", "The image file (PNG, JPEG, ...), relative to the manifest; or give faces."},
    {"faces", "array of 6 strings", "-", "A cube map's six images: +X, -X, +Y, -Y, +Z, -Z."},
    {"layout", "string", "\"image\"", "\"cross\": the source is a cube map laid out as a cross.",
     [] {
         // With "cross" one image holds all six sides, so it goes with source; six separate images
         // go in faces.
         return Quoted({"image", "cross"});
     }},
    {"format", "string", "\"RGBA32\"", "The stored format; compressed ones are encoded here.",
     TextureFormatNames},
    {"mipmaps", "boolean", "true", "Whether the texture has a mip chain."},
    {"readable", "boolean", "false", "Whether scripts may read its pixels."},
    {"filter", "string", "\"bilinear\"", "The filter mode.", TextureFilterNames},
    {"wrap", "string", "\"repeat\"", "The wrap mode.", TextureWrapNames},
    {"aniso", "integer", "1", "The anisotropy level, 0 to 16."},
    {"sRGB", "boolean", "true", "Whether the colours are sRGB (read as linear in linear colour space)."},
    {"data", "string", "\"inline\"",
     "\"stream\": the pixels go in a file of their own, loaded as the texture is.",
     [] {
         // The choice is about where the pixels are put, not how they are encoded; that is the
         // format key's matter.
         return Quoted({"inline", "stream"});
     }},
};
// Two keys decide independently how a clip is handled: compression says how the samples are
// stored, loadType what happens to them when the sound is loaded. A clip can thus be stored as
// vorbis and still be decoded into memory in full.
constexpr ManifestKey kAudioClipKeys[] = {
    {"name", "string", "", "The clip's name."},
    {"source", "string", "", "The WAV file (PCM or float samples), relative to the manifest."},
    {"compression", "string", "\"pcm\"", "How the samples are stored: encoded here through FFmpeg.",
     [] {
         // The first value, pcm, is the default and stores plain samples; the others are codecs.
         return Quoted({"pcm", "vorbis", "adpcm", "mp3", "aac"});
     }},
    {"loadType", "string", "\"decompress\"", "Decoded into memory, kept compressed in memory, or streamed.",
     [] {
         // The values stand in the order of the description: decompress is decoded into memory,
         // compressed stays compressed in memory, stream is read as it plays.
         return Quoted({"decompress", "compressed", "stream"});
     }},
    {"preload", "boolean", "true", "Whether the sound loads with the clip."},
    {"background", "boolean", "false", "Whether the sound loads without blocking."},
    {"legacy3D", "boolean", "false", "Whether old scene data treats the clip as 3D."},
};
// Two kinds of font share this list. A dynamic font has source and may use characterSpacing; a
// static one has texture and characters, and may use asciiStartOffset and convertCase. CheckKeys
// takes any mixture of them, since it knows only one list for kFont. The style bits add up, so 3
// is bold and italic.
constexpr ManifestKey kFontKeys[] = {
    {"name", "string", "", "The font's name, as other fonts and scripts name it."},
    {"source", "string", "-",
     "A TrueType or OpenType file FreeType opens, a regular file of at most 1 GiB, relative to the manifest: "
     "a "
     "dynamic font."},
    {"texture", "string", "-", "A static font's texture, under [[textures]]; give characters with it."},
    {"characters", "array of tables", "-", "A static font's characters: fonts[].characters[]."},
    {"size", "integer", "16", "The font size in pixels."},
    {"names", "array of strings", "the face's family",
     "Family names searched for faces, first first; a dynamic font's default is its file's family."},
    {"fallbacks", "array of strings", "-", "Fonts under [[fonts]] whose faces serve missing characters."},
    {"renderingMode", "integer", "0", "0 smooth without hinting, 1 hinted, 2 hard-edged, 3 OS default."},
    {"characterSpacing", "integer", "1", "Pixels between glyphs in a dynamic font's texture."},
    {"characterPadding", "integer", "0", "Pixels of padding around each glyph."},
    {"tracking", "number", "1.0", "The factor on every advance."},
    {"style", "integer", "0", "Style bits of every glyph: 1 bold, 2 italic."},
    {"lineSpacing", "number", "the face's", "The distance between base lines, in pixels."},
    {"asciiStartOffset", "integer", "0", "Subtracted from character codes to form a static font's indices."},
    {"convertCase", "integer", "0", "A static font's case conversion: 1 to upper case, 2 to lower case."},
    {"kerning", "array of tables", "-", "Kerning: { first, second, value }, characters as codes."},
};
// The index is the character code less the font's asciiStartOffset: "A" is code 65, so it is index
// 65 with the default offset 0 and index 33 with an offset of 32. Because vert has y pointing up,
// the section's example of height -8 starting at 0 reaches eight pixels below its starting edge.
constexpr ManifestKey kFontCharacterKeys[] = {
    {"index", "integer", "", "The character's index (code minus asciiStartOffset)."},
    {"uv", "[x, y, width, height]", "", "Its rectangle in the texture, in texture units."},
    {"vert", "[x, y, width, height]", "", "Its quad from the pen on the base line, y up, in pixels."},
    {"advance", "number", "", "The pen advance in pixels."},
    {"flipped", "boolean", "false", "Whether the glyph is stored turned in the texture."},
};
// The presence of human decides between a humanoid and a generic rig. The keys inside human and
// limits are names of bones and muscles, which CheckKeys doesn't see when it is given the avatar's
// table. Muscle names contain spaces, so TOML needs them quoted: "Spine Front-Back" = [-30, 30], a
// range that keeps to the rule of holding 0.
constexpr ManifestKey kAvatarKeys[] = {
    {"name", "string", "", "The avatar's name."},
    {"source", "string", "", "A glTF file (.gltf or .glb) with a skin, relative to the manifest."},
    {"root", "string", "", "The rig's root node; node identifiers are the paths below it."},
    {"human", "table", "-",
     "A humanoid's bones: body bone (\"Hips\", \"LeftUpperLeg\", ...) or finger bone (\"LeftThumbProximal\", "
     "...) to node name. Hips, Spine, Head, the legs, feet, arms and hands are needed. Absent for a generic "
     "rig."},
    {"rootMotionBone", "string", "-", "The node whose motion moves the avatar."},
    {"scale", "number", "the hips' height", "A humanoid's scale, positive."},
    {"footOffset", "number", "0", "How far the feet's goals lie below the ankles."},
    {"armStretch", "number", "0.05", "How far arms stretch to reach a goal, 0 to 1."},
    {"legStretch", "number", "0.05", "How far legs stretch to reach a goal, 0 to 1."},
    {"twist", "[arm, forearm, upperLeg, leg]", "[0.5, 0.5, 0.5, 0.5]",
     "The share of each limb bone's twist moved to its parent, 0 to 1."},
    {"limits", "table", "-",
     "Per muscle (\"Spine Front-Back\", \"Left Thumb Spread\", ...) its [min, max] angles in degrees, "
     "min <= 0 <= max; others keep the builder's defaults."},
};
// The indices16 key has just one accepted value, true. A 16-bit index can tell apart 65,536
// vertices. Channels, compression and collision take their accepted values from named functions,
// so a change to those lists isn't made in this table.
constexpr ManifestKey kMeshKeys[] = {
    {"name", "string", "", "The mesh's name."},
    {"source", "string", "", "The glTF file (.gltf or .glb), relative to the manifest."},
    {"mesh", "string or integer", "0", "The glTF mesh, by name or index."},
    {"channels", "array of strings", "every channel the file has",
     "The vertex channels kept (positions always).", MeshChannelNames},
    {"indices16", "boolean", "true", "Meshes hold 16-bit indices; false is refused."},
    {"readable", "boolean", "true", "Whether scripts may read its vertices."},
    {"compression", "string", "\"off\"", "How the stored vertices are compressed.", MeshCompressionNames},
    {"collision", "array of strings", "-", "Collision meshes cooked and stored with the mesh.",
     MeshCollisionNames},
};
// The two test addresses belong to testMode, which also starts the client when enabled is false.
// So enabled = false alone doesn't tell that the client stays idle; both keys have to be looked
// at.
constexpr ManifestKey kConnectKeys[] = {
    {"enabled", "boolean", "false", "The analytics client reports."},
    {"initializeOnStartup", "boolean", "true", "Stored with the settings; no script call reads it."},
    {"testMode", "boolean", "false", "The client starts even when not enabled, with the test URLs."},
    {"testEventUrl", "string", "\"\"", "The events' endpoint in test mode."},
    {"testConfigUrl", "string", "\"\"", "The remote configuration's base URL in test mode."},
};
// Only the entries of network.prefabs are listed here; the rest of [network] is described by the
// NetworkManager row in kClassSections. The 32 hexadecimal digits make 128 bits, four for each
// digit. The prefab has to be one of [[assets]], so one that lives only in a bundle can't be
// named.
constexpr ManifestKey kNetworkPrefabKeys[] = {
    {"guid", "string", "", "The GUID network instantiation names the prefab by: 32 hexadecimal digits."},
    {"prefab", "string", "", "The name of a prefab of [[assets]]."},
};
// The keys typed "string or false" have three cases: a name picks a shader, false turns the step
// off, and leaving the key out gives the default. These must be kept apart when reading, as an
// absent key and false don't mean the same for deferred and legacyDeferred. The value true isn't
// among the accepted ones.
constexpr ManifestKey kGraphicsKeys[] = {
    {"deferred", "string or false", "the built-in shader",
     "The deferred-shading shader by name; false turns it off."},
    {"deferredReflections", "string or false", "-",
     "The deferred-reflections shader by name; false turns it off."},
    {"legacyDeferred", "string or false", "the built-in shader",
     "The light pre-pass shader by name; false turns it off."},
    {"alwaysIncluded", "array of strings", "-",
     "Shaders, by name, shipped whether or not a material uses them."},
    {"screenSpaceShadows", "boolean", "false", "Whether directional shadows are gathered in screen space."},
};
// Pixels and fractions are mixed here: rect and border are in pixels, pivot is a fraction of rect.
// A 32 by 32 rectangle has its default pivot at 16, 16 and, at 100 pixels per unit, is 0.32 units
// wide. Its border may have left 10 and right 20, which makes 30, but not 20 and 20, which makes
// 40 and goes over the 32.
constexpr ManifestKey kSpriteKeys[] = {
    {"name", "string", "", "The sprite's name."},
    {"texture", "string", "", "The texture it is cut from, under [[textures]]."},
    {"rect", "[x, y, width, height]", "", "The rectangle of the texture, in pixels, of a positive size."},
    {"pivot", "[x, y]", "[0.5, 0.5]", "The pivot, relative to the rectangle."},
    {"pixelsToUnits", "number", "100", "Pixels per world unit (positive)."},
    {"packed", "boolean", "false", "Whether the sprite is drawn from a packed atlas."},
    {"border", "[left, bottom, right, top]", "[0, 0, 0, 0]",
     "Nine-slice borders in pixels, none negative, each axis's pair within the rectangle."},
};
// One entry produces several assets with derived names: an atlas called "Menu" makes "Menu
// Texture", "Menu Material" and a prefab "Menu". As asset names are shared between kinds, none of
// the three may be used for something else. A maxSize of 2048 or 4096 is a power of two; 3000 is
// not.
constexpr ManifestKey kAtlasKeys[] = {
    {"name", "string", "",
     "The atlas's name; its texture is \"<name> Texture\" and its material \"<name> Material\", over the "
     "widget kit's default shader (premultiplied: its premultiplied one), so WidgetKit.dll must be listed."},
    {"sprites", "array of tables", "", "The sprites packed into it: atlases[].sprites[]."},
    {"padding", "integer", "1", "Pixels kept clear between sprites, 0 to 64."},
    {"maxSize", "integer", "2048", "The largest side of the square texture, a power of two up to 8192."},
    {"pixelScale", "number", "1", "Pixels of the atlas per virtual pixel of the widgets (positive)."},
    {"premultiplied", "boolean", "false", "Whether the texture's colours are stored multiplied by alpha."},
};
// Unlike kSpriteKeys there is no rect, because the packing decides where a sprite lands, and the
// image comes from a file of its own and not from a [[textures]] entry. The border's order is
// left, bottom, right, top, the same as for a plain sprite, even though the atlas counts its
// rectangles from the top.
constexpr ManifestKey kAtlasSpriteKeys[] = {
    {"name", "string", "", "The sprite's name, once an atlas."},
    {"source", "string", "", "A PNG file of at most 8192 pixels a side, relative to the manifest."},
    {"border", "[left, bottom, right, top]", "[0, 0, 0, 0]",
     "The edges a sliced widget keeps unstretched, in pixels of the image, within its size."},
    {"trim", "boolean", "false",
     "Whether the image's fully transparent margins are cut off, kept as the sprite's padding."},
};
// Three forms share this list: source alone gives a sheet of its own, source with atlas puts the
// glyphs into that atlas, and font wraps an engine font. Some keys change meaning or drop out with
// the form: size is the glyphs' size in the first two and a default size in the third, maxSize
// counts only for a sheet of its own, and style only for an engine font. CheckKeys doesn't tell
// the forms apart.
constexpr ManifestKey kBitmapFontKeys[] = {
    {"name", "string", "",
     "The font asset's name: a prefab whose root holds the widget kit's UIFont, which [[scripts]] must "
     "list (class = \"UIFont\", assembly = \"WidgetKit.dll\"). A font of its own texture also makes \"<name> "
     "Texture\" and \"<name> Material\"."},
    {"source", "string", "-",
     "A TrueType or OpenType file rasterised with FreeType, relative to the manifest: a bitmap font."},
    {"size", "integer", "16", "The glyphs' size in pixels, 1 to 256; an engine font's default size."},
    {"characters", "string", "printable ASCII", "The characters rasterised, each once."},
    {"kerning", "boolean", "true", "Whether the font's kerning pairs among the characters are kept."},
    {"symbols", "array of tables", "-", "Texts drawn as atlas sprites: bitmapFonts[].symbols[]."},
    {"atlas", "string", "-",
     "An atlas under [[atlases]] that packs the glyph sheet as one sprite, the font's name, and holds "
     "the symbols' sprites."},
    {"maxSize", "integer", "2048",
     "The largest side of a glyph sheet of its own, a power of two up to 8192; in an atlas, the atlas's."},
    {"font", "string", "-", "A font under [[fonts]] that the asset wraps instead: an engine font."},
    {"style", "integer", "0", "The style an engine font is asked for: 1 bold, 2 italic."},
};
// The sprite is looked up in the font's atlas, so symbols only make sense together with the atlas
// key. A sequence may be several characters long, as ":)" in the section's example.
constexpr ManifestKey kBitmapFontSymbolKeys[] = {
    {"sequence", "string", "", "The text the sprite stands for, not empty."},
    {"sprite", "string", "", "The sprite's name in its atlas."},
};
// The limit of 64 MiB is 67,108,864 bytes. As NUL bytes are kept, the length has to be carried
// along with the data; treating it as a C string would cut it at the first NUL.
constexpr ManifestKey kTextAssetKeys[] = {
    {"name", "string", "", "The asset's name, shared by every kind of asset."},
    {"source", "string", "",
     "A regular file of at most 64 MiB, relative to the manifest; its bytes are kept as they are, NUL "
     "included."},
};
// The fields can stand in the manifest or in a file of their own, given by source, which replaces
// them. The names within fields belong to the script class and lie outside this list. An error in
// the separate file has to be looked up by that file's lines, not the manifest's.
constexpr ManifestKey kScriptableObjectKeys[] = {
    {"name", "string", "", "The asset's name, shared by every kind of asset."},
    {"script", "string", "", "A ScriptableObject class under [[scripts]], as namespace.class."},
    {"fields", "table", "{}",
     "The script's fields, as a script component's are written; the others keep the class's defaults."},
    {"source", "string", "-",
     "In place of fields: a TOML file of them (at most 64 MiB), relative to the manifest; its errors name "
     "its own lines."},
};
// Paths are put together from resources and name: with resources = "Characters/Hero" and name =
// "hero" the model is listed as Characters/Hero/hero.moc. The model keeps its extension while the
// textures lose their ".png", so a script asks for the two in different ways.
constexpr ManifestKey kCharacterKeys[] = {
    {"name", "string", "", "The model file's name: it is listed as RESOURCES/NAME.moc."},
    {"source", "string", "",
     "The character's description (the model writer's TOML), relative to the manifest; its PNGs lie beside "
     "it."},
    {"resources", "string", "",
     "The folder its assets are listed under: each PNG as a texture at its path without \".png\" (RGBA32, "
     "bilinear, clamped, no mip maps)."},
};

// The 27 numbers of a probe are three runs of 9: red at 0 to 8, green at 9 to 17, blue at 18 to
// 26. There is one such array for each position, so four probes need four arrays, 108 numbers in
// all. Four points outside one plane are the fewest that enclose a volume, here a tetrahedron.
// With bakeFrom the sh key is left out.
constexpr ManifestKey kLightProbeKeys[] = {
    {"positions", "array of [x, y, z]", "",
     "The probes' world positions; four or more, not all in one plane."},
    {"sh", "array of arrays of 27 numbers", "-",
     "Each probe's lighting as spherical-harmonics coefficients: 9 for red, then green, then blue."},
    {"bakeFrom", "string", "-",
     "In place of sh: a cube map under [[textures]] whose light every probe takes, projected "
     "(uncompressed)."},
};
// The size is the distance between the anchors plus sizeDelta. With the defaults both anchors lie
// at the same point, so the distance is 0 and the rectangle is 100 by 100. In a parent 200 wide,
// anchors at 0.25 and 0.75 are 100 apart, and a sizeDelta of 20 makes it 120 wide. Anchors at 0
// and 1 with a sizeDelta of 0 fill the parent.
constexpr ManifestKey kRectKeys[] = {
    {"anchorMin", "[x, y]", "[0.5, 0.5]", "The lower-left anchor, a fraction of the parent's rectangle."},
    {"anchorMax", "[x, y]", "[0.5, 0.5]", "The upper-right anchor, a fraction of the parent's rectangle."},
    {"anchoredPosition", "[x, y]", "[0, 0]", "The pivot's place relative to the anchors."},
    {"sizeDelta", "[x, y]", "[100, 100]", "The size beyond the distance between the anchors."},
    {"pivot", "[x, y]", "[0.5, 0.5]",
     "The point the rectangle is placed and turned about, a fraction of it."},
};
// This is only the first part of what a clip accepts; CheckKeys works with kAnimationClipAllKeys,
// which has the muscle-clip settings after these. A row added here needs no other change, since
// the joined length is worked out from both arrays. The position, rotation, euler and scale curves
// share one key list, while float has another.
constexpr ManifestKey kAnimationClipKeys[] = {
    {"name", "string", "", "The clip's name, shared by every kind of asset."},
    {"legacy", "boolean", "true", "Played by the Animation component; false marks a clip for animators."},
    {"wrapMode", "integer", "0",
     "What playback does past the end: 0 the state's default, 1 once, 2 loop, 4 ping-pong, 8 clamp forever."},
    {"sampleRate", "number", "60", "Samples a second the clip was authored at, 0.001 to 1000."},
    {"compressed", "boolean", "false", "Rotation curves stored packed, at a small loss of precision."},
    {"position", "array of tables", "-", "Transform positions: animationClips[].position[]."},
    {"rotation", "array of tables", "-",
     "Transform rotations as quaternions [x, y, z, w], played normalised, so never all zero."},
    {"euler", "array of tables", "-", "Transform rotations as Euler angles in degrees."},
    {"scale", "array of tables", "-", "Transform scales."},
    {"float", "array of tables", "-", "Float properties of components: animationClips[].float[]."},
    {"events", "array of tables", "-", "Calls made as playback crosses a time: animationClips[].events[]."},
    {"source", "string", "-", "A glTF file whose animation adds its channels as transform curves."},
    {"animation", "string", "-", "With source: the glTF animation's name, or its index."},
};
// An animator clip's muscle-clip settings follow the clip's own keys.
template <size_t A, size_t B>
constexpr std::array<ManifestKey, A + B> KeysThen(const ManifestKey (&first)[A], const ManifestKey (&then)[B])
{
    // A built-in array can't be returned from a function, so the joined list is a std::array whose
    // length is the sum of the two deduced ones. It is filled with empty entries first, because
    // the loops below assign to existing elements.
    std::array<ManifestKey, A + B> keys{};
    for (size_t i = 0; i < A; ++i)
        keys[i] = first[i];
    // The second list starts at index A, right after the last of the first. The 13 clip keys take
    // 0 to 12, so the first muscle-clip setting lands at 13 and the last at A + B - 1; no entry
    // stays empty.
    for (size_t i = 0; i < B; ++i)
        keys[A + i] = then[i];
    return keys;
}
// The joined list needs a named constant: kSections only refers to its key lists and doesn't own
// them, so a temporary would be gone after the initialiser. It also has to come before kSections.
// CheckKeys has one list for both kinds of clip, so it takes the muscle-clip settings on a legacy
// clip as well.
constexpr auto kAnimationClipAllKeys = KeysThen(kAnimationClipKeys, kMuscleClipSettingKeys);
// Used for position, rotation, euler and scale alike; what differs is the shape of the values in
// keys, which this list can't show. Positions, Euler angles and scales have three numbers,
// rotations four. The wrap numbers aren't those of the clip's wrapMode: 2 is clamp here but loop
// there.
constexpr ManifestKey kAnimationClipCurveKeys[] = {
    {"path", "string", "\"\"", "The animated transform, as a path below the clip's game object."},
    {"keys", "array of tables", "", "The keys, in ascending time order: animationClips[].position[].keys[]."},
    {"preWrap", "integer", "2", "Before the first key: 0 ping-pong, 1 repeat, 2 clamp."},
    {"postWrap", "integer", "2", "After the last key: 0 ping-pong, 1 repeat, 2 clamp."},
};
// A float curve also has to say which field it drives, hence attribute and type or script, which
// kAnimationClipCurveKeys doesn't have. The component is given either by type or by script, and
// CheckKeys doesn't test that one of them is there.
constexpr ManifestKey kAnimationClipFloatCurveKeys[] = {
    {"path", "string", "\"\"", "The game object, as a path below the clip's game object."},
    {"attribute", "string", "", "The animated field (\"m_LocalPosition.y\", \"m_IsActive\", \"_Color.r\")."},
    {"type", "string or integer", "",
     "The component: an engine class name or class ID; left out when script is given."},
    {"script", "string", "-", "A script class under [[scripts]] whose component's field is animated."},
    {"keys", "array of tables", "", "The keys, in ascending time order."},
    {"preWrap", "integer", "2", "Before the first key: 0 ping-pong, 1 repeat, 2 clamp."},
    {"postWrap", "integer", "2", "After the last key: 0 ping-pong, 1 repeat, 2 clamp."},
};
// The value's shape follows from the curve the key is in, and the slopes follow the value's: a
// position key has [x, y, z] for inSlope and outSlope, a float key a single number. Slopes are per
// second, as time is in seconds: going from 0 to 2 in half a second is a slope of 4.
constexpr ManifestKey kAnimationClipKeyKeys[] = {
    {"time", "number", "", "Seconds from the clip's start, 0 to 1000000."},
    {"value", "number or array", "", "A number for float curves, [x, y, z] or [x, y, z, w] for transforms."},
    {"inSlope", "number or array", "0", "The slope arriving at the key."},
    {"outSlope", "number or array", "0", "The slope leaving the key."},
};
// The keys data, float, int and object are separate parameters side by side, not alternatives of
// one value. Events have to be written in ascending time, so a new one goes at its place and not
// simply at the end.
constexpr ManifestKey kAnimationClipEventKeys[] = {
    {"time", "number", "", "Seconds from the clip's start; events in ascending time order."},
    {"function", "string", "", "The method called on the game object's scripts."},
    {"data", "string", "\"\"", "A text parameter."},
    {"float", "number", "0", "A number parameter."},
    {"int", "integer", "0", "An integer parameter."},
    {"object", "string", "-", "An asset parameter, by name."},
};

// A controller is a tree of tables, and each level has its own key list below: parameters, layers,
// then states, transitions and conditions. CheckKeys does one level a call, so whoever walks the
// tree has to call it again with the matching ManifestTable at each step down.
constexpr ManifestKey kAnimatorControllerKeys[] = {
    {"name", "string", "", "The controller's name, unique among the assets."},
    {"parameters", "array of tables", "-", "The parameters: animatorControllers[].parameters[]."},
    {"layers", "array of tables", "-",
     "The layers, the first at the bottom: animatorControllers[].layers[]."},
};
// States, blend trees and conditions refer to a parameter by this name, and its type limits where
// it fits: speedParameter wants a float, mirrorParameter a bool. Renaming or retyping one means
// going through all of those.
constexpr ManifestKey kControllerParameterKeys[] = {
    {"name", "string", "", "The parameter's name, unique in the controller; scripts address it by it."},
    {"type", "string", "", "\"float\", \"int\", \"bool\" or \"trigger\"."},
    {"default", "number or boolean", "0", "The value it starts with (a boolean for bools and triggers)."},
};
// A layer either has states of its own or, with syncedLayer, borrows another layer's and gives
// only motions keyed by state name. The dot is kept out of layer names because "Base.Walk"
// addresses state Walk of layer Base, and a dot in the layer's name would leave open where it
// ends.
constexpr ManifestKey kControllerLayerKeys[] = {
    {"name", "string", "", "The layer's name, unique in the controller and without '.'."},
    {"weight", "number", "1", "The layer's weight, 0 to 1."},
    {"blending", "string", "\"override\"", "\"override\" or \"additive\"."},
    {"mask", "table", "-", "The parts the layer animates: animatorControllers[].layers[].mask."},
    {"ikPass", "boolean", "false", "Scripts get the layer's inverse-kinematics callback."},
    {"syncedLayer", "string", "-", "Plays the states of this other layer with motions of its own."},
    {"syncedTiming", "boolean", "false", "A synced layer's weight also times the shared states."},
    {"motions", "table", "-", "A synced layer's motions by state name: a clip's name or a blend tree."},
    {"states", "array of tables", "-", "The states: animatorControllers[].layers[].states[]."},
    {"anyStateTransitions", "array of tables", "-", "Transitions taken from whatever state plays."},
    {"nodes", "array of tables", "-", "Entry and exit nodes: animatorControllers[].layers[].nodes[]."},
    {"defaultState", "string", "the first state", "The state the layer starts in, by name."},
};
// Leaving out a list doesn't mean nothing but everything, so a mask with only human still covers
// all transforms. Paths are taken from the animator downwards, which is why a leading "/" and ".."
// have no place in them.
constexpr ManifestKey kControllerMaskKeys[] = {
    {"human", "array of strings", "every part",
     "Body parts: \"Root\", \"Body\", \"Head\", \"LeftLeg\", \"RightLeg\", \"LeftArm\", \"RightArm\", "
     "\"LeftFingers\", \"RightFingers\", \"LeftFootIK\", \"RightFootIK\", \"LeftHandIK\", \"RightHandIK\"."},
    {"transforms", "array of strings", "every transform",
     "Transform paths below the animator (\"Hips/Spine\"), without \"..\" or a leading \"/\"."},
};
// The parameter keys don't all work the same way. speedParameter multiplies speed: a speed of 2
// with the parameter at 0.5 plays at 1. mirrorParameter and cycleOffsetParameter take the place of
// mirror and cycleOffset. The order of transitions is their priority, so moving an entry can
// change which one is taken.
constexpr ManifestKey kControllerStateKeys[] = {
    {"name", "string", "", "The state's name, unique in its layer; \"Layer.State\" addresses it too."},
    {"tag", "string", "\"\"", "A tag scripts read from the state's information."},
    {"motion", "string or table", "-",
     "A clip's name, or a blend tree: animatorControllers[].layers[].states[].motion."},
    {"speed", "number", "1", "The playing speed; negative plays backwards."},
    {"speedParameter", "string", "-", "A float parameter multiplying the speed."},
    {"mirror", "boolean", "false", "Plays humanoid clips mirrored."},
    {"mirrorParameter", "string", "-", "A bool parameter in place of mirror."},
    {"cycleOffset", "number", "0", "The normalized time the state starts at."},
    {"cycleOffsetParameter", "string", "-", "A float parameter in place of cycleOffset."},
    {"footIK", "boolean", "false", "Runs the feet's inverse-kinematics pass while the state plays."},
    {"writeDefaults", "boolean", "true", "Values no clip of the state animates go back to their defaults."},
    {"behaviours", "array of strings", "-", "StateMachineBehaviour scripts under [[scripts]], by class."},
    {"transitions", "array of tables", "-", "The transitions, in priority order: ...states[].transitions[]."},
};
// The type decides which other keys count: 1D uses parameter, the three 2D types parameter and
// parameterY, and direct neither, as its children carry their own. With normalize, direct weights
// of 0.5 and 1.5 add up to 2 and become 0.25 and 0.75; weights of 0.2 and 0.3 add up to less than
// 1 and stay as they are.
constexpr ManifestKey kControllerBlendTreeKeys[] = {
    {"type", "string", "",
     "\"1D\", \"simpleDirectional\", \"freeformDirectional\", \"freeformCartesian\" or \"direct\"."},
    {"parameter", "string", "", "The float parameter blended by (x for 2D trees); not for direct trees."},
    {"parameterY", "string", "-", "A 2D tree's second float parameter."},
    {"normalize", "boolean", "true", "A direct tree divides its weights by their sum when it exceeds 1."},
    {"children", "array of tables", "", "The children: ...motion.children[]."},
};
// The tree's type picks which of threshold, position and parameter a child uses. Without
// thresholds, three children of a 1D tree lie at 0, 1 and 2. Thresholds have to ascend, so giving
// only some of them can clash with an index taken as default. As motion may be a blend tree again,
// trees can nest.
constexpr ManifestKey kControllerBlendChildKeys[] = {
    {"motion", "string or table", "", "A clip's name or a blend tree."},
    {"threshold", "number", "the child's index", "A 1D child's parameter value; they ascend."},
    {"position", "[x, y]", "", "A 2D child's parameter values; no two children share one."},
    {"parameter", "string", "", "A direct child's float parameter, its weight."},
    {"timeScale", "number", "1", "Scales the child's speed; not 0."},
    {"mirror", "boolean", "false", "Plays the child mirrored."},
    {"cycleOffset", "number", "0", "Shifts the child's normalized time."},
};
// The unit of duration hangs on fixedDuration. For a state two seconds long at speed 1, an
// exitTime of 0.9 fires at 1.8 seconds, and a duration of 0.1 blends for 0.2 seconds; with
// fixedDuration the same 0.1 is a tenth of a second. The exitTime stays in normalized time either
// way.
constexpr ManifestKey kControllerTransitionKeys[] = {
    {"destination", "string", "", "A state (by name or \"Layer.State\") or a node of the layer."},
    {"conditions", "array of tables", "-",
     "Conditions, all of which must hold: ...transitions[].conditions[]."},
    {"exitTime", "number", "-",
     "Fires once the state's normalized time passes this; absent: conditions only."},
    {"duration", "number", "0", "The blend's length: in the state's normalized time, or seconds if fixed."},
    {"fixedDuration", "boolean", "false", "The duration is in seconds."},
    {"offset", "number", "0", "The destination's normalized start time, 0 to 1."},
    {"interruptionSource", "string", "\"none\"",
     "Which transitions may interrupt it: \"none\", \"current\", \"next\", \"currentThenNext\" or "
     "\"nextThenCurrent\"."},
    {"orderedInterruption", "boolean", "true", "Only transitions before it in its list interrupt it."},
    {"canTransitionToSelf", "boolean", "false", "An any-state transition may restart its own destination."},
};
// The entry key defaults to true, so an exit node has to say entry = false. Nodes and states can
// both be the destination of a transition, so a node named like a state of its layer would make
// that name unclear.
constexpr ManifestKey kControllerNodeKeys[] = {
    {"name", "string", "", "The node's name; transitions name it as their destination."},
    {"entry", "boolean", "true", "An entry node, else an exit node."},
    {"transitions", "array of tables", "-", "Where the node leads: destination and conditions."},
};
// Leaving a node takes no time and can't be interrupted, so only where and when remain of a
// state's transition keys. With this kind CheckKeys refuses duration or exitTime as unknown, so
// the two sorts of transition mustn't be checked with the same ManifestTable.
constexpr ManifestKey kControllerNodeTransitionKeys[] = {
    {"destination", "string", "", "A state or a node of the layer."},
    {"conditions", "array of tables", "-", "Conditions, all of which must hold."},
};
// The parameter's type limits the mode: a bool or trigger goes with if and ifNot, a float with
// greater and less, an int with those two and equals and notEqual. The threshold counts for the
// four comparing modes only. To test a float for a range, two conditions are needed, as all of
// them must hold.
constexpr ManifestKey kControllerConditionKeys[] = {
    {"parameter", "string", "", "The parameter tested."},
    {"mode", "string", "",
     "\"if\", \"ifNot\" (bools, triggers), \"greater\", \"less\" (floats, ints), \"equals\", \"notEqual\" "
     "(ints)."},
    {"threshold", "number", "0", "What greater, less, equals and notEqual compare with."},
};

// Joins each ManifestTable value to its heading, description, key list and example. SectionOf
// finds rows by value, so their order doesn't matter to CheckKeys, except that kRoot has to stay
// first as the row SectionOf falls back on. ManifestSections hands the rows out in this order. A
// new ManifestTable value needs a row here, or its tables are checked against the root's names.
constexpr ManifestSection kSections[] = {
    {ManifestTable::kRoot, "(the manifest)", "The top level of the manifest names its sections.", kRootKeys,
     "[[scenes]]\npath = \"Assets/Scenes/Main.scene\""},
    {ManifestTable::kBundle, "[bundle]", "What Info.txt says of the bundle, and how its data is stored.",
     kBundleKeys,
     "[bundle]\nidentifier = \"com.example.game\"\nversion = \"1.2\"\norientations = [\"portrait\"]"},
    {ManifestTable::kAssembly, "[[assemblies]]",
     "The script assemblies the player loads, in order; a script library loads after those it builds on "
     "(the LINKS of orvel_add_script_assembly), which must be listed too. A script library is copied into "
     "Data/Managed/ as a file (a path that is a symbolic link gives the file it leads to), its SHA-256 "
     "recorded in Data/Managed/Libraries.sha256, which the player checks it against before loading it. "
     "The shaders a library carries (ORVEL_SCRIPT_ASSEMBLY_SHADERS) are compiled as [[shaders]] are, before "
     "them, into the bundle and the script mapper, so materials and Shader.Find name them; errors name the "
     "library and the shader's file in it (`Kit.so(Kit.shader):12`).",
     kAssemblyKeys, "[[assemblies]]\nname = \"Game.dll\""},
    {ManifestTable::kScript, "[[scripts]]", "The script classes components and run-on-load methods name.",
     kScriptKeys, "[[scripts]]\nclass = \"Mover\"\nnamespace = \"Game\"\nassembly = \"Game.dll\""},
    {ManifestTable::kRunOnLoad, "scripts[].runOnLoad[]", "A static method the game calls as it loads.",
     kRunOnLoadKeys, "runOnLoad = [{ method = \"Setup\", phase = \"before\" }]"},
    {ManifestTable::kScene, "[[scenes]]", "A scene of the build, in build order.", kSceneKeys,
     "[[scenes]]\npath = \"Assets/Scenes/Main.scene\""},
    {ManifestTable::kGameObject, "scenes[].objects[]",
     "A game object with its transform, components and children.", kGameObjectKeys,
     "[[scenes.objects]]\nname = \"Player\"\nposition = [0.0, 1.0, 0.0]\ncomponents = [{ type = "
     "\"MonoBehaviour\", "
     "script = \"Game.Mover\", fields = { speed = 2.0 } }]"},
    {ManifestTable::kComponent, "script component",
     "A component of a script class: `type = \"MonoBehaviour\"`.", kComponentKeys,
     "{ type = \"MonoBehaviour\", script = \"Game.Mover\", fields = { target = \"Player\" } }"},
    {ManifestTable::kCameraComponent, "engine component",
     "A component of an engine class (Camera, Light, MeshFilter, MeshRenderer, SpriteRenderer, "
     "SkinnedMeshRenderer, LODGroup); its fields are listed under \"Engine classes\" below.",
     kCameraComponentKeys, "{ type = \"Light\", fields = { m_Type = 1, m_Intensity = 0.8 } }"},
    {ManifestTable::kAsset, "[[assets]]", "A shared asset: a prefab stored with the first scene.", kAssetKeys,
     "[[assets]]\nname = \"Coin\"\nprefab = { name = \"Coin\" }"},
    {ManifestTable::kResource, "[[resources]]", "An asset scripts load by path.", kResourceKeys,
     "[[resources]]\npath = \"Prefabs/Coin\"\nasset = \"Coin\""},
    {ManifestTable::kShader, "[[shaders]]", "A shader compiled from source.", kShaderKeys,
     "[[shaders]]\nsource = \"Lit.shader\""},
    {ManifestTable::kMaterial, "[[materials]]", "A material over a shader.", kMaterialKeys,
     "[[materials]]\nname = \"Crate\"\nshader = \"Legacy Shaders/Diffuse\"\ncolors = { _Color = [1.0, 1.0, "
     "1.0, "
     "1.0] }\ntextures = { _MainTex = \"Crate\" }"},
    {ManifestTable::kAssetBundle, "[[bundles]]", "An asset bundle, written as Data/Bundles/FILE.",
     kAssetBundleKeys,
     "[[bundles]]\nfile = \"bonus\"\ncompression = \"lz4\"\nassets = [{ container = \"Bonus\", prefab = { "
     "name = "
     "\"Bonus\" } }]"},
    {ManifestTable::kAssetBundleAsset, "bundles[].assets[]", "An asset of an asset bundle.",
     kAssetBundleAssetKeys, "{ container = \"Bonus\", prefab = { name = \"Bonus\" } }"},
    {ManifestTable::kTexture, "[[textures]]", "A texture imported from an image (or six).", kTextureKeys,
     "[[textures]]\nname = \"Crate\"\nsource = \"crate.png\"\nformat = \"ETC2_RGBA8\""},
    {ManifestTable::kMesh, "[[meshes]]", "A mesh imported from a glTF file.", kMeshKeys,
     "[[meshes]]\nname = \"Cube\"\nsource = \"cube.gltf\""},
    {ManifestTable::kConnect, "[connect]", "The analytics settings of the connect settings.", kConnectKeys,
     "[connect]\nenabled = true\ntestMode = true\ntestEventUrl = \"http://127.0.0.1:8080/events\""},
    {ManifestTable::kNetworkPrefab, "network.prefabs[]", "A prefab network instantiation makes, by GUID.",
     kNetworkPrefabKeys,
     "[network]\nprefabs = [{ guid = \"000000010000000200000003000000a0\", prefab = \"Coin\" }]"},
    {ManifestTable::kGraphics, "[graphics]", "The shaders of the built-in rendering steps.", kGraphicsKeys,
     "[graphics]\nalwaysIncluded = [\"Legacy Shaders/Diffuse\"]"},
    {ManifestTable::kSprite, "[[sprites]]", "A sprite: a rectangle of a texture.", kSpriteKeys,
     "[[sprites]]\nname = \"Coin\"\ntexture = \"Atlas\"\nrect = [0, 0, 32, 32]"},
    {ManifestTable::kAtlas, "[[atlases]]",
     "PNG sprites packed into one RGBA32 texture (bilinear, clamped, no mipmaps) for the widget kit; "
     "sprite rectangles are pixels with y from the top. Writes the texture (\"<name> Texture\"), a material "
     "over the kit's shader (\"<name> Material\") and a prefab named after the atlas whose root holds the "
     "kit's UIAtlas with one record per sprite: list UIAtlas of WidgetKit.dll under [[scripts]]. A sprite "
     "over maxSize, a repeated name, a border wider than its sprite and an unreadable PNG are refused.",
     kAtlasKeys,
     "[[atlases]]\nname = \"Menu\"\nsprites = [{ name = \"window\", source = \"window.png\", border = [8, 8, "
     "8, 8] "
     "},\n  { name = \"coin\", source = \"coin.png\", trim = true }]"},
    {ManifestTable::kAtlasSprite, "atlases[].sprites[]", "A sprite of an atlas.", kAtlasSpriteKeys,
     "{ name = \"button\", source = \"button.png\", border = [4, 4, 4, 4], trim = true }"},
    {ManifestTable::kBitmapFont, "[[bitmapFonts]]",
     "A font of the widget kit: glyphs rasterised unhinted from a font file onto a sheet of their own "
     "or into an atlas (white texels, coverage as alpha, over the kit's default shader), or an engine font "
     "wrapped. A missing font file or character, a sheet over maxSize, a repeated name and a symbol naming "
     "no sprite are refused.",
     kBitmapFontKeys, "[[bitmapFonts]]\nname = \"Sans16\"\nsource = \"DejaVuSans.ttf\"\nsize = 16"},
    {ManifestTable::kBitmapFontSymbol, "bitmapFonts[].symbols[]", "A text a bitmap font draws as a sprite.",
     kBitmapFontSymbolKeys, "{ sequence = \":)\", sprite = \"smile\" }"},
    {ManifestTable::kFont, "[[fonts]]", "A font: dynamic from a font file, or static over a texture.",
     kFontKeys, "[[fonts]]\nname = \"Title\"\nsource = \"title.ttf\"\nsize = 24"},
    {ManifestTable::kAudioClip, "[[audioClips]]",
     "An audio clip encoded from a WAV file into the stream file.", kAudioClipKeys,
     "[[audioClips]]\nname = \"Beep\"\nsource = \"beep.wav\"\ncompression = \"vorbis\""},
    {ManifestTable::kFontCharacter, "fonts[].characters[]", "A static font's character.", kFontCharacterKeys,
     "characters = [{ index = 65, uv = [0.0, 0.5, 0.25, 0.5], vert = [0, 0, 8, -8], advance = 9 }]"},
    {ManifestTable::kAvatar, "[[avatars]]",
     "An avatar from a glTF skin: humanoid with a human bone map, else generic.", kAvatarKeys,
     "[[avatars]]\nname = \"Hero\"\nsource = \"hero.gltf\"\nroot = \"Armature\"\n"
     "human = { Hips = \"pelvis\", Spine = \"spine\", Head = \"head\" } # and the limbs\n"
     "limits = { \"Spine Front-Back\" = [-30, 30] }"},
    {ManifestTable::kTextAsset, "[[textAssets]]", "A text asset: a file's text or bytes, read by scripts.",
     kTextAssetKeys, "[[textAssets]]\nname = \"Credits\"\nsource = \"credits.txt\""},
    {ManifestTable::kScriptableObject, "[[scriptableObjects]]",
     "A script's data asset: an instance of a ScriptableObject class with its fields, which resources and "
     "script fields name.",
     kScriptableObjectKeys,
     "[[scriptableObjects]]\nname = \"Prices\"\nscript = \"Shop.PriceList\"\nfields = { prices = [3, 5, 8] "
     "}"},
    {ManifestTable::kCharacter, "[[characters]]",
     "A character model written from its description, and its textures, loaded by path.", kCharacterKeys,
     "[[characters]]\nname = \"hero\"\nsource = \"hero.toml\"\nresources = \"Characters/Hero\""},
    {ManifestTable::kLightProbes, "scenes[].lightProbes",
     "Light probes that light the scene's probe-using renderers between and around them.", kLightProbeKeys,
     "lightProbes = { positions = [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4]], sh = [[0.5, ...], ...] }"},
    {ManifestTable::kRealtimeGI, "scenes[].realtimeGI",
     "Renderers lit by bounced light solved at run time: their system's data is precomputed into the "
     "scene's GI folder.",
     kRealtimeGIKeys, "realtimeGI = { renderers = [\"Floor\", \"Wall\"], texelsPerUnit = 8 }"},
    {ManifestTable::kRealtimeGISettings, "scenes[].realtimeGI.lightmapSettings",
     "The scene's lightmap settings the real-time GI reads.", kRealtimeGISettingsKeys,
     "lightmapSettings = { m_GISettings = { m_BounceScale = 1.0 }, m_RuntimeCPUUsage = 50 }"},
    {ManifestTable::kRect, "scenes[].objects[].rect", "The layout of a rect transform.", kRectKeys,
     "rect = { anchorMin = [0.0, 0.0], anchorMax = [1.0, 1.0], sizeDelta = [0.0, 0.0] }"},
    {ManifestTable::kAnimationClip, "[[animationClips]]",
     "An animation clip written from its keys or a glTF animation; legacy = false bakes it for animators.",
     kAnimationClipAllKeys,
     "[[animationClips]]\nname = \"Bob\"\nwrapMode = 2\nposition = [{ path = \"\", keys = [{ time = 0.0, "
     "value = [0, 0, 0] }, { time = 0.5, value = [0, 2, 0] }] }]"},
    {ManifestTable::kAnimationClipCurve, "animationClips[].position[]",
     "A transform curve (position, rotation, euler or scale).", kAnimationClipCurveKeys,
     "{ path = \"Arm\", keys = [{ time = 0.0, value = [0, 0, 0, 1] }], postWrap = 1 }"},
    {ManifestTable::kAnimationClipFloatCurve, "animationClips[].float[]", "A curve of one float field.",
     kAnimationClipFloatCurveKeys,
     "{ attribute = \"m_IsActive\", type = \"GameObject\", keys = [{ time = 0.0, value = 1 }] }"},
    {ManifestTable::kAnimationClipKey, "animationClips[].position[].keys[]", "A key of a curve.",
     kAnimationClipKeyKeys, "{ time = 0.5, value = [0, 2, 0], inSlope = [0, 0, 0], outSlope = [0, 0, 0] }"},
    {ManifestTable::kAnimationClipEvent, "animationClips[].events[]", "An animation event.",
     kAnimationClipEventKeys, "{ time = 0.5, function = \"Step\", int = 1 }"},
    {ManifestTable::kAnimatorController, "[[animatorControllers]]",
     "An animator controller: parameters and layers of state machines.", kAnimatorControllerKeys,
     "[[animatorControllers]]\nname = \"Walker\"\nparameters = [{ name = \"Speed\", type = \"float\" }]\n"
     "layers = [{ name = \"Base\", states = [{ name = \"Walk\", motion = \"WalkClip\" }] }]"},
    {ManifestTable::kControllerParameter, "animatorControllers[].parameters[]", "A controller parameter.",
     kControllerParameterKeys, "{ name = \"Jump\", type = \"trigger\" }"},
    {ManifestTable::kControllerLayer, "animatorControllers[].layers[]",
     "A layer: its own state machine, or a synced layer's motions for another layer's states.",
     kControllerLayerKeys,
     "{ name = \"Upper\", weight = 0.5, syncedLayer = \"Base\", motions = { Walk = \"Wave\" } }"},
    {ManifestTable::kControllerMask, "animatorControllers[].layers[].mask", "What a layer animates.",
     kControllerMaskKeys, "mask = { human = [\"Body\", \"Head\"], transforms = [\"Hips/Spine\"] }"},
    {ManifestTable::kControllerState, "animatorControllers[].layers[].states[]", "A state of a layer.",
     kControllerStateKeys,
     "{ name = \"Run\", motion = \"RunClip\", speedParameter = \"Pace\", transitions = [{ destination = "
     "\"Idle\", exitTime = 0.9, duration = 0.1 }] }"},
    {ManifestTable::kControllerBlendTree, "animatorControllers[].layers[].states[].motion",
     "A blend tree (a motion given as a table).", kControllerBlendTreeKeys,
     "motion = { type = \"1D\", parameter = \"Speed\", children = [{ motion = \"Walk\", threshold = 0 }, "
     "{ motion = \"Run\", threshold = 1 }] }"},
    {ManifestTable::kControllerBlendChild, "animatorControllers[].layers[].states[].motion.children[]",
     "A child of a blend tree.", kControllerBlendChildKeys, "{ motion = \"Left\", position = [-1.0, 0.0] }"},
    {ManifestTable::kControllerTransition, "animatorControllers[].layers[].states[].transitions[]",
     "A transition from a state, or from any state.", kControllerTransitionKeys,
     "{ destination = \"Jump\", conditions = [{ parameter = \"Jump\", mode = \"if\" }], duration = 0.25, "
     "fixedDuration = true }"},
    {ManifestTable::kControllerNode, "animatorControllers[].layers[].nodes[]", "An entry or exit node.",
     kControllerNodeKeys, "{ name = \"Enter\", transitions = [{ destination = \"Idle\" }] }"},
    {ManifestTable::kControllerNodeTransition, "animatorControllers[].layers[].nodes[].transitions[]",
     "Where a node leads.", kControllerNodeTransitionKeys, "{ destination = \"Idle\" }"},
    {ManifestTable::kControllerCondition,
     "animatorControllers[].layers[].states[].transitions[].conditions[]", "A condition of a transition.",
     kControllerConditionKeys, "{ parameter = \"Speed\", mode = \"greater\", threshold = 0.5 }"},
};

// These tables are described by an engine class and so have no key list, only the class's name;
// CheckKeys doesn't use them. The form of the heading carries meaning: IsComponentSection takes
// one with neither "[" nor "." for a component. A component must therefore be headed by its bare
// name, as "Light", and a settings table by its path, as "[time]". Both sorts are mixed in the
// order.
constexpr ManifestClassSection kClassSections[] = {
    {"[player]", "PlayerSettings", "Player settings.",
     "[player]\ncompanyName = \"Example\"\nproductName = \"Game\""},
    {"[build]", "BuildSettings", "Build settings (the scene list comes from [[scenes]]).",
     "[build]\nisDebugBuild = false"},
    {"[quality]", "QualitySettings", "Quality levels.",
     "[quality]\nm_CurrentQuality = 0\nm_QualitySettings = [{ name = \"Simple\", pixelLightCount = 1 }]"},
    {"[tags]", "TagManager", "Tags (listed user tags are numbered in order), layers and sorting layers.",
     "[tags]\ntags = [\"Enemy\"]"},
    {"[time]", "TimeManager", "Time settings.", "[time]\n\"Fixed Timestep\" = 0.02"},
    {"[audio]", "AudioManager",
     "Audio settings: volume, 3D scales, the output's speaker mode, rate, DSP buffer and voice counts.",
     "[audio]\nm_Volume = 0.8\n\"Default Speaker Mode\" = 2"},
    {"[physics2d]", "Physics2DSettings",
     "2D physics settings; the layer matrix is 32 integers, one row a layer.",
     "[physics2d]\nm_Gravity = { x = 0.0, y = -9.81 }\nm_VelocityIterations = 8"},
    {"Rigidbody2D", "Rigidbody2D", "An engine component: a 2D rigid body.",
     "{ type = \"Rigidbody2D\", fields = { m_Mass = 2.0 } }"},
    {"BoxCollider2D", "BoxCollider2D", "An engine component: a 2D box collider.",
     "{ type = \"BoxCollider2D\", fields = { m_Size = { x = 20.0, y = 1.0 } } }"},
    {"[physics]", "PhysicsManager",
     "3D physics settings: gravity, the default contact and sleep values, and which layers collide; the "
     "layer matrix is 32 integers, one row a layer.",
     "[physics]\nm_Gravity = { x = 0.0, y = -9.81, z = 0.0 }\nm_SolverIterationCount = 8"},
    {"[network]", "NetworkManager",
     "Legacy networking settings: the log level (0 errors, 1 information, 2 everything), the state "
     "sends per second and the prefabs network instantiation makes (network.prefabs[]).",
     "[network]\nm_DebugLevel = 2\nm_Sendrate = 15.0"},
    {"NetworkView", "NetworkView",
     "An engine component: keeps its observed component (the transform unless set) in step between "
     "players; m_StateSynchronization 0 off, 1 reliable delta-compressed, 2 unreliable; m_ViewID a scene "
     "view ID (m_Type 1).",
     "{ type = \"NetworkView\", fields = { m_StateSynchronization = 1, m_ViewID = { m_ID = 1, m_Type = 1 } } "
     "}"},
    {"Rigidbody", "Rigidbody", "An engine component: a 3D rigid body, moved by the physics world.",
     "{ type = \"Rigidbody\", fields = { m_Mass = 2.0, m_UseGravity = true } }"},
    {"BoxCollider", "BoxCollider", "An engine component: a 3D box collider.",
     "{ type = \"BoxCollider\", fields = { m_Size = { x = 20.0, y = 1.0, z = 20.0 } } }"},
    {"MeshCollider", "MeshCollider",
     "An engine component: a collider made from a mesh (by name), convex or of its triangles.",
     "{ type = \"MeshCollider\", fields = { m_Mesh = \"Ramp\", m_Convex = false } }"},
    {"Canvas", "Canvas", "An engine component: the root of a canvas UI.",
     "{ type = \"Canvas\", fields = { m_RenderMode = 0, m_SortingOrder = 5 } }"},
    {"CanvasGroup", "CanvasGroup", "An engine component: fades a branch of a canvas UI.",
     "{ type = \"CanvasGroup\", fields = { m_Alpha = 0.5 } }"},
    {"CanvasRenderer", "CanvasRenderer", "An engine component: hands one UI element to its canvas.",
     "{ type = \"CanvasRenderer\" }"},
    {"[input]", "InputManager", "Input axes; buttons are named keys.",
     "[input]\nm_Axes = [{ m_Name = \"Horizontal\", negativeButton = \"left\", positiveButton = \"right\" "
     "}]"},
    {"scenes[].renderSettings", "RenderSettings", "A scene's fog, ambient light and reflections.",
     "renderSettings = { m_Fog = true, m_FogMode = 1 }"},
    {"Camera", "Camera", "An engine component: a camera.",
     "{ type = \"Camera\", fields = { m_ClearFlags = 2 } }"},
    {"Light", "Light", "An engine component: a light.",
     "{ type = \"Light\", fields = { m_Type = 2, m_Range = 5.0 } }"},
    {"MeshFilter", "MeshFilter", "An engine component: the mesh a renderer draws.",
     "{ type = \"MeshFilter\", fields = { m_Mesh = \"Cube\" } }"},
    {"MeshRenderer", "MeshRenderer", "An engine component: draws its game object's mesh.",
     "{ type = \"MeshRenderer\", fields = { m_Materials = [\"Crate\"] } }"},
    {"SpriteRenderer", "SpriteRenderer", "An engine component: draws a sprite.",
     "{ type = \"SpriteRenderer\", fields = { m_Sprite = \"Coin\" } }"},
    {"SkinnedMeshRenderer", "SkinnedMeshRenderer", "An engine component: draws a skinned mesh.",
     "{ type = \"SkinnedMeshRenderer\", fields = { m_Mesh = \"Arm\", m_Materials = [\"Skin\"] } }"},
    {"LODGroup", "LODGroup", "An engine component: levels of detail by screen height.",
     "{ type = \"LODGroup\", fields = { m_LODs = [{ screenRelativeHeight = 0.5, renderers = [\"Near\"] }] } "
     "}"},
    {"AudioListener", "AudioListener", "An engine component: where the scene is heard from.",
     "{ type = \"AudioListener\" }"},
    {"AudioSource", "AudioSource",
     "An engine component: plays a clip at its game object (2D as written; a spatial blend curve makes it "
     "3D).",
     "{ type = \"AudioSource\", fields = { m_audioClip = \"Beep\", m_Volume = 0.5 } }"},
    {"Animation", "Animation", "An engine component: plays legacy clips ([[animationClips]], by name).",
     "{ type = \"Animation\", fields = { m_Animation = \"Bob\", m_Animations = [\"Bob\"] } }"},
    {"Animator", "Animator",
     "An engine component: animates its game object from a controller ([[animatorControllers]]) through an "
     "avatar ([[avatars]]), both by name.",
     "{ type = \"Animator\", fields = { m_Avatar = \"Hero\", m_Controller = \"Walker\" } }"},
};

// Gives a view of the static list, so nothing is copied or has to be freed. A value without a row
// gets the root's keys, by way of SectionOf.
std::span<const ManifestKey> KeysOf(ManifestTable kind)
{
    return SectionOf(kind).keys;
}
// Changes only the ASCII letters A to Z: "Q" is 81, less 65 plus 97 is 113, "q". Bytes of UTF-8
// text beyond ASCII stay as they are, even where char is signed and they are negative, a case in
// which std::tolower would need a cast first. The result doesn't depend on the locale.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Edits (insert, delete, replace, swap of neighbours) from a to b, ignoring case.
size_t Distance(std::string_view a, std::string_view b)
{
    // Three rows take the place of the full table of distances: a cell needs the row above it and,
    // for a swap of neighbours, the one above that. Each row has one more cell than b has
    // characters, as column 0 stands for the empty beginning of b. The zeros in before are never
    // read, since the swap step waits for the second row.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    // Row 0 compares an empty text with the first j characters of b, which takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    // After each pass the row for the first i characters of a is complete, and it depends only on
    // the two rows before it.
    for (size_t i = 1; i <= a.size(); ++i)
    {
        // Column 0 turns the first i characters of a into nothing, which takes i deletions. It has
        // to be set before the inner loop, which reads current[j - 1] from j = 1 on.
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            // Rows and columns count characters taken, so the character that row i adds is a[i -
            // 1], and likewise for b.
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            // The three ways to get here are dropping a character of a, adding one of b, or going
            // on from both shorter texts, which is free if the characters match and costs one
            // replacement otherwise.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            // Takes two crossed neighbours as one edit instead of two: for "tpye" and "type", at i
            // = 3 and j = 3 the pairs "py" and "yp" cross, and before[1], which is 0, plus 1 gives
            // 1. The tests for i and j come first because a[i - 2] and b[j - 2] would otherwise
            // reach before the start.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // Moves the rows on by one without copying: before gets the old previous, and previous the
        // row just filled. The order matters, since swapping previous and current first would put
        // the new row into before. What ends up in current is the oldest row, which the next pass
        // writes over.
        before.swap(previous);
        previous.swap(current);
    }
    // The finished row is in previous because of the last swap. If a is empty the loop never ran
    // and this is row 0, so the result is the length of b.
    return previous[b.size()];
}
} // namespace

// Picks the known name with the fewest edits from the given one, or an empty text if none is close
// enough. It compares with each known name in full, which is affordable because CheckKeys asks
// only after it has found an unknown key. On a tie the name listed first wins, so the order of a
// key table can decide the suggestion.
std::string NearestKey(std::string_view name, std::span<const std::string_view> known)
{
    // Close means at most a third of the longer name changed (at least one edit allowed).
    std::string_view best;
    // The 0 isn't a real distance: it is read only once best has a name, and by then it has been
    // set along with it.
    size_t bestDistance = 0;
    // All candidates are tried, without stopping at the first that is close, as a later one may be
    // closer.
    for (std::string_view candidate : known)
    {
        // Case is ignored here although CheckKeys compares exactly, so a key wrong only in case
        // has distance 0 and finds its proper spelling.
        const size_t distance = Distance(name, candidate);
        // The division rounds down: "positon" against "position" allows 8 / 3 = 2 edits and needs
        // 1. Names of up to five characters allow one, and without the lower limit of 1 those of
        // one or two would allow none. The type is spelled out for std::max because the literal 1
        // is an int and the other side a size_t.
        const size_t allowed = std::max<size_t>(1, std::max(name.size(), candidate.size()) / 3);
        // The limit is checked for each candidate by its own length, so a nearer but short name
        // can be turned down while a longer one further off passes. The strict comparison keeps
        // the earlier name when two are equally near.
        if (distance <= allowed && (best.empty() || distance < bestDistance))
        {
            // Only a view is kept while searching, which points into the caller's text.
            best = candidate;
            bestDistance = distance;
        }
    }
    // Copies the name, so the result doesn't depend on how long the caller's list lives. With no
    // match the view is empty, and so is the copy, which DidYouMean takes as nothing to suggest.
    return std::string(best);
}

// Made to be put straight after a message: it brings its own leading space, so "unknown key"
// becomes: unknown key (did you mean "scenes"?). For an empty name it adds nothing, and the caller
// needn't test whether a suggestion was found.
std::string DidYouMean(const std::string& nearest)
{
    return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

// Hands out the table itself as a view, in the order it is written, the root first.
std::span<const ManifestSection> ManifestSections()
{
    return kSections;
}

// Looks through the rows from the start, so if two had the same value the first would count. The
// reference is to the static table and may be kept.
const ManifestSection& SectionOf(ManifestTable table)
{
    // A plain search is enough for a table this short, and it leaves the rows free to stand in any
    // order, which indexing by the enum's value would not.
    for (const ManifestSection& section : kSections)
        if (section.table == table)
            return section;
    // Reached when no row has the value; the function has to return some reference, and this is
    // the root's row.
    return kSections[0];
}

// Holds settings tables and components side by side; IsComponentSection tells which of them a row
// is.
std::span<const ManifestClassSection> ManifestClassSections()
{
    return kClassSections;
}

// Decides by the heading's form alone, so the way headings are written in kClassSections is part
// of this rule.
bool IsComponentSection(const ManifestClassSection& section)
{
    // Finds either of the two characters, not the pair in sequence. "[time]" and
    // "scenes[].renderSettings" contain one and are no components; "Camera" contains neither and
    // is one.
    return section.heading.find_first_of("[.") == std::string_view::npos;
}

// Refuses a table that holds a name its kind doesn't list. It looks only at names and only at this
// level: missing keys, wrong types and the insides of nested tables are left to others, and each
// nested table needs a call with its own kind. The key argument is the path of the table, which is
// joined with the offending name for the error.
void CheckKeys(const toml::table& table, ManifestTable kind, const std::string& key)
{
    // A kind that doesn't fit the table would refuse good keys, so the caller must know what it
    // holds before calling, for instance whether a component is a script's.
    const std::span<const ManifestKey> keys = KeysOf(kind);
    // The names are gathered because NearestKey takes plain names and not rows. They are views
    // into the static tables, so no text is copied, and the one list serves both the search and
    // the suggestion.
    std::vector<std::string_view> known;
    for (const ManifestKey& entry : keys)
        known.push_back(entry.name);
    // The comparison is exact, so Name is refused where name is listed, with "name" suggested.
    // FailAt gets the value's node, so that the error can point at its place in the text. It
    // doesn't come back, as BlockObject also relies on, so one unknown key is reported at a time;
    // toml++ keeps a table sorted by key, so it is the first in that order and not the first
    // written.
    for (const auto& [name, value] : table)
        if (std::find(known.begin(), known.end(), name.str()) == known.end())
            FailAt(value, Joined(key, name.str()), "unknown key" + DidYouMean(NearestKey(name.str(), known)));
}
