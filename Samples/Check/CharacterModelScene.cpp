/*
 * Reads a scene manifest with toml++ and reduces it to the few values a checker needs: camera,
 * transforms, colour or texture, and the viewer's parameter rows. Both public readers go through
 * ReadManifestView, which parses the manifest, lets ReadView or ReadSession fill the view, and
 * turns a failure into one line with path, line and reason. Anything outside the model that the
 * checker can compute is refused at the place it is found; Refuse does not return, and the code
 * after each call counts on that. The two point functions at the end apply the transforms of a
 * session view that was read before.
 */
#include "Samples/Check/CharacterModelScene.h"

#include "Samples/Check/ManifestFields.h"

#include <toml++/toml.h>

#include <filesystem>

namespace
{
// Matched as a whole against a component's "script" value, and named in the refusal when no such
// component is found.
constexpr const char* kViewerScript = "CharacterModelSample.ModelViewer";
constexpr const char* kCharacterScript = "Puppet.CharacterModelComponent";

// The colour as the engine holds it: float values.
double AsFloat(double value)
{
    // A manifest's 0.1 becomes about 0.1000000015, so expected colours carry the same rounding as
    // float ones.
    return double(float(value));
}

// A null scale pointer means the caller cannot handle scaling. The mere presence of a "scale" key
// is then refused, even if it holds ones.
void ReadTransform(const toml::node& object, const std::string& key, LitVector& position,
                   LitRotation& rotation, LitVector* scale)
{
    // The starting values are the identity transform: the origin, the rotation without a turn
    // (fourth number 1) and unit scale.
    double p[3] = {0, 0, 0}, r[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    Numbers(&object, "position", key, p, 3);
    Numbers(&object, "rotation", key, r, 4);
    if (scale == nullptr && Find(&object, "scale") != nullptr)
        Refuse(Find(&object, "scale"), key + ".scale", "the checker models an unscaled camera only");
    Numbers(&object, "scale", key, s, 3);
    position = {p[0], p[1], p[2]};
    rotation = {r[0], r[1], r[2], r[3]};
    if (scale != nullptr)
        *scale = {s[0], s[1], s[2]};
}

// The flag orthographic says which projection the caller expects, and a camera of the other kind
// is refused. The field of view is read in both cases; the extent of an orthographic view is read
// separately in ReadSession.
void ReadCamera(const toml::node& object, const toml::node& fields, const std::string& key, LitCamera& camera,
                bool orthographic = false)
{
    ReadTransform(object, key, camera.position, camera.rotation, nullptr);
    const toml::node* ortho = Find(&fields, "orthographic");
    // A missing key counts as perspective, so an orthographic camera has to state it in the
    // manifest.
    if ((ortho != nullptr && ortho->value_or(false)) != orthographic)
        Refuse(ortho != nullptr ? ortho : &fields, key + ".orthographic",
               orthographic ? "the checker models an orthographic camera only"
                            : "the checker models a perspective camera only");
    // The fallback of 1 differs from the required 2, so leaving the key out is refused like a
    // wrong value.
    if (IntegerOr(&fields, "m_ClearFlags", key, 1) != 2)
        Refuse(&fields, key + ".m_ClearFlags", "the checker needs a camera clearing to its colour (2)");
    // No default is assumed for the background, since the expected picture depends on it.
    if (Find(&fields, "m_BackGroundColor") == nullptr)
        Refuse(&fields, key + ".m_BackGroundColor", "the checker needs the background colour given");
    double color[4] = {0, 0, 0, 1};
    Composite(&fields, "m_BackGroundColor", key, {"r", "g", "b", "a"}, color);
    camera.background = {AsFloat(color[0]), AsFloat(color[1]), AsFloat(color[2]), AsFloat(color[3])};
    camera.fieldOfView = NumberOr(&fields, "field of view", key, 60);
    camera.nearClip = NumberOr(&fields, "near clip plane", key, 0.3);
    camera.farClip = NumberOr(&fields, "far clip plane", key, 1000);
}

// The flat colour of the material the plane's renderer names ("_Color" of its [[materials]] entry).
LitColor PlaneColor(const toml::table& manifest, const toml::node& renderer, const std::string& key)
{
    // One entry, given as a string, is required; an empty list, several materials or another kind
    // of value is refused.
    const toml::node* names = Find(Find(&renderer, "fields"), "m_Materials");
    const toml::array* list = names != nullptr ? names->as_array() : nullptr;
    if (list == nullptr || list->size() != 1 || !list->get(0)->is_string())
        Refuse(&renderer, key + ".fields.m_Materials", "the checker needs the plane's one material by name");
    const std::string name = list->get(0)->as_string()->get();
    // A manifest without a materials array skips the loop and ends in the refusal below, as an
    // unknown name does. The first entry with the name is taken.
    const toml::array* materials = manifest["materials"].as_array();
    for (size_t i = 0; materials != nullptr && i < materials->size(); ++i)
    {
        const toml::node& entry = *materials->get(i);
        const std::string at = "materials[" + std::to_string(i) + "]";
        if (TextOr(&entry, "name", at, "") != name)
            continue;
        double rgba[4] = {1, 1, 1, 1};
        Numbers(Find(&entry, "colors"), "_Color", at + ".colors", rgba, 4);
        return {AsFloat(rgba[0]), AsFloat(rgba[1]), AsFloat(rgba[2]), AsFloat(rgba[3])};
    }
    // The function has no return after this call, because Refuse leaves by an exception.
    Refuse(list->get(0), key + ".fields.m_Materials[0]", "no such material under [[materials]]");
}

// Reads a whole list of one type or refuses at the first element that does not convert, naming its
// index. The conversion by toml++ lets a whole number such as 1 stand in a list of doubles. An
// empty list gives an empty vector, a missing one is refused.
template <typename T> std::vector<T> List(const toml::node& fields, const char* name, const std::string& key)
{
    const toml::node* node = Find(&fields, name);
    const toml::array* list = node != nullptr ? node->as_array() : nullptr;
    if (list == nullptr)
        Refuse(node != nullptr ? node : &fields, key + "." + name, "expected a list");
    std::vector<T> values;
    for (size_t i = 0; i < list->size(); ++i)
    {
        const std::optional<T> value = list->get(i)->value<T>();
        if (!value)
            Refuse(list->get(i), key + "." + name + "[" + std::to_string(i) + "]",
                   "expected another kind of value");
        values.push_back(*value);
    }
    return values;
}

void ReadViewer(const toml::node& fields, const std::string& key, CharacterView& view)
{
    // The three lists are columns of one table: entry i of each makes row i. With 3 frames, 2
    // parameters and 3 values, 2 rows result.
    const std::vector<int64_t> frames = List<int64_t>(fields, "frames", key);
    const std::vector<std::string> parameters = List<std::string>(fields, "parameters", key);
    const std::vector<double> values = List<double>(fields, "values", key);
    // The viewer reads as many rows as its shortest column holds.
    for (size_t i = 0; i < frames.size() && i < parameters.size() && i < values.size(); ++i)
        view.rows.push_back({frames[i], parameters[i], float(values[i])});
}

// Looks at the first scene and its top-level objects, without descending into children as
// ReadSession does.
void ReadView(const toml::table& manifest, CharacterView& view)
{
    const toml::array* scenes = manifest["scenes"].as_array();
    if (scenes == nullptr || scenes->empty())
        Refuse(nullptr, "scenes", "no scene");
    const toml::node* objects = Find(scenes->get(0), "objects");
    const toml::array* list = objects != nullptr ? objects->as_array() : nullptr;
    bool camera = false, viewer = false;
    for (size_t o = 0; list != nullptr && o < list->size(); ++o)
    {
        const toml::node& object = *list->get(o);
        const std::string key = "scenes[0].objects[" + std::to_string(o) + "]";
        const toml::node* components = Find(&object, "components");
        const toml::array* parts = components != nullptr ? components->as_array() : nullptr;
        // Reset for each object, so the viewer's plane must be rendered by a MeshRenderer on the
        // viewer's own object.
        const toml::node* renderer = nullptr;
        for (size_t c = 0; parts != nullptr && c < parts->size(); ++c)
        {
            const toml::node& component = *parts->get(c);
            const std::string at = key + ".components[" + std::to_string(c) + "]";
            const std::string type = TextOr(&component, "type", at, "");
            const toml::node* fields = Find(&component, "fields");
            if (type == "Camera" && fields != nullptr)
            {
                // Two cameras would leave open which one draws the picture, so the second is
                // refused instead of ignored.
                if (camera)
                    Refuse(&component, at, "the checker models one camera");
                ReadCamera(object, *fields, at + ".fields", view.camera);
                camera = true;
            }
            if (type == "MeshRenderer")
                renderer = &component;
            if (TextOr(&component, "script", at, "") == kViewerScript && fields != nullptr)
            {
                // Components are walked in manifest order, so the renderer is known here if it is
                // listed before the viewer script.
                if (renderer == nullptr)
                    Refuse(&component, at, "the checker needs the viewer's plane rendered before it");
                ReadTransform(object, key, view.planePosition, view.planeRotation, &view.planeScale);
                view.planeColor = PlaneColor(manifest, *renderer, at);
                ReadViewer(*fields, at + ".fields", view);
                viewer = true;
            }
        }
    }
    // Reached after every object was seen; without both parts the view would be half filled.
    if (!camera || !viewer)
        Refuse(nullptr, "scenes[0].objects",
               std::string("the checker needs a camera and a ") + kViewerScript);
}
// Every object of the list and of its children, depth first, with its key.
template <typename Visit> void EachObject(const toml::node* objects, const std::string& key, Visit&& visit)
{
    // A missing or non-array list ends the recursion. A parent is visited before its children,
    // with keys such as scenes[0].objects[2].children[0]. The visitor is passed on as the same
    // object, so what it captures builds up over the whole tree.
    const toml::array* list = objects != nullptr ? objects->as_array() : nullptr;
    for (size_t o = 0; list != nullptr && o < list->size(); ++o)
    {
        const std::string at = key + "[" + std::to_string(o) + "]";
        visit(*list->get(o), at);
        EachObject(Find(list->get(o), "children"), at + ".children", visit);
    }
}

// The named entry of one of the manifest's arrays of tables ("materials", "textures").
const toml::node& Entry(const toml::table& manifest, const char* array, const std::string& name,
                        const toml::node& from, const std::string& key)
{
    // Returns a reference into the parsed manifest, valid as long as that table lives. Of several
    // entries with one name the first is taken; from and key tell the refusal where the unknown
    // name was used.
    const toml::array* list = manifest[array].as_array();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
        if (TextOr(list->get(i), "name", std::string(array) + "[" + std::to_string(i) + "]", "") == name)
            return *list->get(i);
    Refuse(&from, key, "no " + std::string(array) + " entry \"" + name + "\"");
}

// The PNG of the one texture the picture's one material draws ("_MainTex").
std::string PictureTexture(const toml::table& manifest, const toml::node& renderer, const std::string& key)
{
    // Follows the chain from the renderer's one material name to the [[materials]] entry, its
    // _MainTex name, the [[textures]] entry and that entry's "source". The path is returned as
    // written; ReadCharacterSessionView joins it to the manifest's folder.
    const toml::node* names = Find(Find(&renderer, "fields"), "m_Materials");
    const toml::array* list = names != nullptr ? names->as_array() : nullptr;
    if (list == nullptr || list->size() != 1 || !list->get(0)->is_string())
        Refuse(&renderer, key + ".fields.m_Materials",
               "the checker needs the picture's one material by name");
    const toml::node& material =
        Entry(manifest, "materials", list->get(0)->as_string()->get(), renderer, key);
    const std::string texture = TextOr(Find(&material, "textures"), "_MainTex", key, "");
    if (texture.empty())
        Refuse(&material, key, "the checker needs the picture's material to draw a _MainTex");
    return TextOr(&Entry(manifest, "textures", texture, material, key), "source", key, "");
}

// The best camera seen so far. It points into the manifest, so it must not outlive the table, and
// it is kept unread until the walk is over.
struct CameraCandidate
{
    const toml::node* object = nullptr;
    const toml::node* fields = nullptr;
    std::string key;
    bool tagged = false;
};

// Gathers the one character, an optional picture and the camera from the first scene, children
// included. A MeshRenderer anywhere in the tree counts as the picture.
void ReadSession(const toml::table& manifest, CharacterSessionView& view)
{
    const toml::array* scenes = manifest["scenes"].as_array();
    if (scenes == nullptr || scenes->empty())
        Refuse(nullptr, "scenes", "no scene");
    bool character = false;
    CameraCandidate camera;
    EachObject(Find(scenes->get(0), "objects"), "scenes[0].objects",
               [&](const toml::node& object, const std::string& key)
               {
                   const toml::node* components = Find(&object, "components");
                   const toml::array* parts = components != nullptr ? components->as_array() : nullptr;
                   for (size_t c = 0; parts != nullptr && c < parts->size(); ++c)
                   {
                       const toml::node& component = *parts->get(c);
                       const std::string at = key + ".components[" + std::to_string(c) + "]";
                       const toml::node* fields = Find(&component, "fields");
                       const std::string type = TextOr(&component, "type", at, "");
                       if (type == "Camera" && fields != nullptr)
                       {
                           const bool tagged = TextOr(&object, "tag", key, "") == "MainCamera";
                           // Cameras compete by tag: an untagged one followed by a tagged one is
                           // replaced, a tagged one followed by an untagged one stays, and a
                           // second of the same kind as the current choice is refused as
                           // ambiguous.
                           if (camera.object != nullptr && tagged == camera.tagged)
                               Refuse(&component, at,
                                      "the checker models one camera, or the one tagged MainCamera");
                           if (camera.object == nullptr || tagged)
                               camera = {&object, fields, at + ".fields", tagged};
                       }
                       if (TextOr(&component, "script", at, "") == kCharacterScript)
                       {
                           if (character)
                               Refuse(&component, at, "the checker models one character");
                           ReadTransform(object, key, view.position, view.rotation, &view.scale);
                           character = true;
                       }
                       if (type == "MeshRenderer")
                       {
                           if (view.hasPicture)
                               Refuse(&component, at, "the checker models one picture");
                           ReadTransform(object, key, view.picturePosition, view.pictureRotation,
                                         &view.pictureScale);
                           view.pictureTexture = PictureTexture(manifest, component, at);
                           view.hasPicture = true;
                       }
                   }
               });
    if (camera.object == nullptr || !character)
        Refuse(nullptr, "scenes[0].objects",
               std::string("the checker needs a camera and a ") + kCharacterScript);
    // Read after the walk, so a camera that lost to the tagged one is not checked and cannot cause
    // a refusal by its settings.
    ReadCamera(*camera.object, *camera.fields, camera.key, view.camera, true);
    view.orthographicSize = NumberOr(camera.fields, "orthographic size", camera.key, 5);
}

// Shared by both readers: read fills the view from the parsed table and reports trouble by
// throwing ManifestRefusal. Other exceptions than that and a parse error pass through to the
// caller.
template <typename View, typename Read>
bool ReadManifestView(const std::string& manifestPath, View& view, std::string& error, Read read)
{
    try
    {
        const toml::table manifest = toml::parse_file(manifestPath);
        // The view is reset after a successful parse, so a syntax error leaves the caller's old
        // view as it was. A refusal during read can leave it partly filled, so its contents count
        // only when true is returned.
        view = View();
        read(manifest, view);
        return true;
    }
    catch (const ManifestRefusal& refusal)
    {
        error =
            manifestPath + ":" + std::to_string(refusal.line) + ": " + refusal.key + ": " + refusal.message;
    }
    catch (const toml::parse_error& failure)
    {
        error = manifestPath + ":" + std::to_string(failure.source().begin.line) + ": " +
                std::string(failure.description());
    }
    return false;
}
} // namespace

bool ReadCharacterSessionView(const std::string& manifestPath, CharacterSessionView& view, std::string& error)
{
    if (!ReadManifestView(manifestPath, view, error, ReadSession))
        return false;
    // Makes the texture path relative to the manifest instead of the working directory:
    // "a/scene.toml" with source "pic.png" gives "a/pic.png". An absolute source replaces the
    // folder, as the path operator does.
    if (view.hasPicture)
        view.pictureTexture =
            (std::filesystem::path(manifestPath).parent_path() / view.pictureTexture).string();
    return true;
}

bool ReadCharacterView(const std::string& manifestPath, CharacterView& view, std::string& error)
{
    return ReadManifestView(manifestPath, view, error, ReadView);
}

namespace
{
// The order is scale, turn, move, so the scale acts along the object's own axes. Without a turn,
// local (1, 0, 0) at scale 2 and position (5, 0, 0) gives (7, 0, 0).
LitVector WorldPoint(const LitVector& position, const LitRotation& rotation, const LitVector& scale,
                     const LitVector& local)
{
    const LitVector turned = rotation.Rotate({local.x * scale.x, local.y * scale.y, local.z * scale.z});
    return {position.x + turned.x, position.y + turned.y, position.z + turned.z};
}
} // namespace

LitVector CharacterSessionWorldPoint(const CharacterSessionView& view, const LitVector& local)
{
    return WorldPoint(view.position, view.rotation, view.scale, local);
}

// Meaningful if view.hasPicture is set, since ReadSession fills the picture's transform in that
// case alone.
LitVector CharacterSessionPicturePoint(const CharacterSessionView& view, const LitVector& local)
{
    return WorldPoint(view.picturePosition, view.pictureRotation, view.pictureScale, local);
}
