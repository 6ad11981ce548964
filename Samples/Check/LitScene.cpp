/*
 * Turns a TOML scene manifest into the LitScene from which the expected pixel colours are
 * computed. ReadLitScene parses the file and hands it to ReadScene, which reads the colour space,
 * render settings, materials and meshes, then the objects that refer to those materials and meshes
 * by name, and last applies the light clips. Along the way each reader passes down the path of its
 * entry, such as "scenes[0].objects[2]", for use in messages. A setting that is checked and cannot
 * be modelled throws a Refusal, which unwinds to ReadLitScene and becomes the error text.
 */
#include "Samples/Check/LitScene.h"

#include "Samples/Check/TexelCheck.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace
{
// The one mesh the checker knows: orvel-scene-assets --lit writes it.
constexpr const char* kQuadSource = "lit-quad.gltf";

// The line is taken when refusing: the manifest's nodes go with it as the refusal unwinds.
struct Refusal
{
    // 0 when the refusal had no node to point at.
    int line = 0;
    std::string key;
    std::string message;
};

[[noreturn]] void Refuse(const toml::node* at, const std::string& key, const std::string& message)
{
    throw Refusal{at != nullptr ? int(at->source().begin.line) : 0, key, message};
}

// Gives null both when the key is absent and when the node is not a table, so a caller need not
// test the kind first: a text where a table was expected reads like an empty table. The pointer
// refers into the manifest and lasts only as long as it does.
const toml::node* Find(const toml::node& table, const char* key)
{
    const toml::table* t = table.as_table();
    return t != nullptr ? t->get(key) : nullptr;
}

// TOML keeps 10 and 10.0 apart as integer and float; both are taken here, so a range may be
// written either way.
double NumberAt(const toml::node& node, const std::string& key)
{
    if (const auto* f = node.as_floating_point())
        return f->get();
    if (const auto* i = node.as_integer())
        return double(i->get());
    Refuse(&node, key, "expected a number");
}

// The fallback stands in for an absent key only; a value of the wrong kind is refused rather than
// replaced. The key passed in is the parent's path, to which the name is added for the message.
double NumberOr(const toml::node& table, const char* name, const std::string& key, double fallback)
{
    const toml::node* node = Find(table, name);
    return node != nullptr ? NumberAt(*node, key + "." + name) : fallback;
}

// Stricter than NumberOr: 2.0 is a float in TOML and is refused here, which suits the codes, masks
// and layers read through it.
int64_t IntegerOr(const toml::node& table, const char* name, const std::string& key, int64_t fallback)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr)
        return fallback;
    if (const auto* i = node->as_integer())
        return i->get();
    Refuse(node, key + "." + name, "expected an integer");
}

// A text that must be there, with no fallback. When the key is absent the message points at the
// line of the enclosing table, as there is no node of its own to point at.
std::string TextAt(const toml::node& table, const char* name, const std::string& key)
{
    const toml::node* node = Find(table, name);
    if (node == nullptr || !node->is_string())
        Refuse(node != nullptr ? node : &table, key + "." + name, "expected a text");
    return node->as_string()->get();
}

// The array must hold exactly count entries, so callers may index the result up to count - 1
// without checking. A bad entry is named by its position, for instance "objects[0].position[1]".
std::vector<double> Numbers(const toml::node& node, const std::string& key, size_t count)
{
    const toml::array* array = node.as_array();
    if (array == nullptr || array->size() != count)
        Refuse(&node, key, "expected " + std::to_string(count) + " numbers");
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(NumberAt(*array->get(i), key + "[" + std::to_string(i) + "]"));
    return values;
}

// Channels left out count as 0, but alpha as 1: { r = 1 } reads as opaque red (1, 0, 0, 1).
LitColor ColorTable(const toml::node& node, const std::string& key)
{
    if (!node.is_table())
        Refuse(&node, key, "expected a colour { r, g, b, a }");
    return {NumberOr(node, "r", key, 0), NumberOr(node, "g", key, 0), NumberOr(node, "b", key, 0),
            NumberOr(node, "a", key, 1)};
}

// The colour as the engine holds it: float values.
LitColor AsFloats(const LitColor& c)
{
    // Rounding to float and widening again keeps the float's error: 0.1 becomes about
    // 0.1000000015. The double arithmetic of the expectation thus starts from the rounded value,
    // not from the decimal written in the manifest.
    return {double(float(c.r)), double(float(c.g)), double(float(c.b)), double(float(c.a))};
}

// Each entry is a partly filled quad holding only the look; ReadQuad copies it and adds the name,
// transform and layer of the object.
struct Materials
{
    std::map<std::string, LitQuad> byName; // albedo, texture, queue and shading
};

// The names must match exactly, and a name that is neither of the two counts as per pixel. A
// per-pixel quad is still lit per vertex when the camera's rendering path is 0, which DrawQuad
// decides.
LitShading ShadingOf(const std::string& shader)
{
    if (shader == "Legacy Shaders/VertexLit")
        return LitShading::kPerVertex;
    return shader == "Unlit/Texture" ? LitShading::kUnlit : LitShading::kPerPixel;
}

// The texture a material's "_MainTex" names, decoded from its file beside the manifest.
std::shared_ptr<const RgbImage> ReadTexture(const toml::table& manifest, const toml::node& name,
                                            const std::string& key, const std::filesystem::path& folder)
{
    // The test for a text sits in the loop condition, so a name of another kind, or a manifest
    // without textures, skips the loop and ends in the refusal below it.
    const toml::array* list = manifest["textures"].as_array();
    for (size_t i = 0; name.is_string() && list != nullptr && i < list->size(); ++i)
    {
        const toml::node& entry = *list->get(i);
        const std::string at = "textures[" + std::to_string(i) + "]";
        // The first entry with the name is taken; a later one of the same name is not reached.
        if (TextAt(entry, "name", at) != name.as_string()->get())
            continue;
        const toml::node* filter = Find(entry, "filter");
        const toml::node* mipmaps = Find(entry, "mipmaps");
        // Both settings must be written out: an absent filter or mipmaps key is refused too.
        // SurfaceAt picks a single texel of the full-size image, which matches a frame only under
        // point filtering without mipmaps.
        if (filter == nullptr || filter->value_or(std::string()) != "point" || mipmaps == nullptr ||
            mipmaps->value_or(true))
            Refuse(&entry, at, "the checker models point-filtered textures without mipmaps only");
        // Held by shared pointer because quads are copied by value: those made from one material
        // share this image, and it lives as long as the last of them.
        auto image = std::make_shared<RgbImage>();
        std::string error;
        if (!DecodeImageFile((folder / TextAt(entry, "source", at)).string(), *image, error))
            Refuse(Find(entry, "source"), at + ".source", error);
        return image;
    }
    Refuse(&name, key, "no such texture under [[textures]]");
}

// A manifest without materials gives an empty map and no refusal here; ReadQuad refuses once an
// object names a material that is not in it.
Materials ReadMaterials(const toml::table& manifest, const std::filesystem::path& folder)
{
    Materials materials;
    const toml::array* list = manifest["materials"].as_array();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
    {
        const toml::node& entry = *list->get(i);
        const std::string key = "materials[" + std::to_string(i) + "]";
        // orvel-build refuses a material without a shader; the checker takes it as the Lit sample's.
        const std::string shader =
            Find(entry, "shader") != nullptr ? TextAt(entry, "shader", key) : "Lit/Flat";
        // The inverting image filter's material draws no quad.
        if (shader == "Lit/Invert")
            continue;
        LitQuad look;
        look.shading = ShadingOf(shader);
        // With another shader the colour's alpha has no effect, as BlendAlpha then answers 1. An
        // entry without a shader was given this name above, so it blends.
        look.alphaBlended = shader == "Lit/Flat";
        const toml::node* colors = Find(entry, "colors");
        // Every shader the checker knows starts its "_Color" white.
        if (const toml::node* color = colors != nullptr ? Find(*colors, "_Color") : nullptr)
        {
            // Here the colour is an array of four numbers, not the { r, g, b, a } table that
            // lights, ambient and background use, so alpha must be given as well.
            const std::vector<double> rgba = Numbers(*color, key + ".colors._Color", 4);
            look.albedo = AsFloats({rgba[0], rgba[1], rgba[2], rgba[3]});
        }
        else
            look.albedo = {1, 1, 1, 1};
        if (const toml::node* textures = Find(entry, "textures"))
        {
            if (!textures->is_table())
                Refuse(textures, key + ".textures", "expected a table of texture names");
            for (const auto& [name, value] : *textures->as_table())
            {
                if (name.str() != "_MainTex")
                    Refuse(&value, key + ".textures", "the checker models \"_MainTex\" only");
                look.texture = ReadTexture(manifest, value, key + ".textures._MainTex", folder);
            }
        }
        // The default of 2000 lies in the opaque range: a quad counts as transparent, and is drawn
        // far to near, only above 2500.
        look.queue = int32_t(IntegerOr(entry, "queue", key, 2000));
        // Of two materials with the same name the later one replaces the earlier.
        materials.byName[TextAt(entry, "name", key)] = look;
    }
    return materials;
}

// Maps each mesh name to whether it is the known quad. Other meshes are recorded as false instead
// of being refused, so a manifest may list them as long as no object read as a quad uses one.
std::map<std::string, bool> ReadQuadMeshes(const toml::table& manifest)
{
    std::map<std::string, bool> quads;
    const toml::array* list = manifest["meshes"].as_array();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
    {
        const std::string key = "meshes[" + std::to_string(i) + "]";
        quads[TextAt(*list->get(i), "name", key)] = TextAt(*list->get(i), "source", key) == kQuadSource;
    }
    return quads;
}

// Parts that are absent leave the caller's defaults alone. The rotation is read in the order x, y,
// z, w and stored as given, without normalising. A null scale says that the object may not carry
// one.
void ReadTransform(const toml::node& object, const std::string& key, LitVector& position,
                   LitRotation& rotation, LitVector* scale)
{
    if (const toml::node* p = Find(object, "position"))
    {
        const std::vector<double> v = Numbers(*p, key + ".position", 3);
        position = {v[0], v[1], v[2]};
    }
    if (const toml::node* r = Find(object, "rotation"))
    {
        const std::vector<double> v = Numbers(*r, key + ".rotation", 4);
        rotation = {v[0], v[1], v[2], v[3]};
    }
    if (const toml::node* s = Find(object, "scale"))
    {
        // The mere presence of the key is refused, even with a scale of 1, 1, 1.
        if (scale == nullptr)
            Refuse(s, key + ".scale", "the checker models unscaled cameras and lights only");
        const std::vector<double> v = Numbers(*s, key + ".scale", 3);
        *scale = {v[0], v[1], v[2]};
    }
}

void ReadCamera(const toml::node& object, const toml::node& fields, const std::string& key, LitScene& scene)
{
    LitCamera& camera = scene.camera;
    ReadTransform(object, key, camera.position, camera.rotation, nullptr);
    if (const toml::node* ortho = Find(fields, "orthographic"); ortho != nullptr && ortho->value_or(false))
        Refuse(ortho, key + ".orthographic", "the checker models a perspective camera only");
    // An absent flag reads as 1 and is refused, so the manifest must say 2. The expected
    // background pixels are the plain clear colour, which holds for that mode alone.
    if (IntegerOr(fields, "m_ClearFlags", key, 1) != 2)
        Refuse(&fields, key + ".m_ClearFlags", "the checker needs a camera clearing to its colour (2)");
    const toml::node* background = Find(fields, "m_BackGroundColor");
    if (background == nullptr)
        Refuse(&fields, key + ".m_BackGroundColor", "the checker needs the background colour given");
    camera.background = AsFloats(ColorTable(*background, key + ".m_BackGroundColor"));
    // The full vertical angle in degrees. CameraRay takes the tangent of its half, so 60 gives tan
    // 30 = 0.577 as the half height of the view at distance 1, and the width follows from the
    // frame's aspect.
    camera.fieldOfView = NumberOr(fields, "field of view", key, 60);
    camera.nearClip = NumberOr(fields, "near clip plane", key, 0.3);
    camera.farClip = NumberOr(fields, "far clip plane", key, 1000);
    // Of the accepted paths only 0 alters the expected colours, by forcing vertex lighting on lit
    // quads; 1, 2 and 3 share the same per-pixel sums.
    camera.renderingPath = int32_t(IntegerOr(fields, "m_RenderingPath", key, 1));
    if (camera.renderingPath < 0 || camera.renderingPath > 3)
        Refuse(&fields, key + ".m_RenderingPath",
               "the checker models the vertex-lit path (0), the forward path (1), the light pre-pass (2) "
               "and deferred shading (3) only");
}

// Each channel x intensity, in float, as given (gamma encoded).
LitColor LightColor(const LitColor& color, float intensity)
{
    // The product is formed while still encoded and is decoded later as a whole, so the order
    // matters in linear colour space: 0.5 x 1.5 = 0.75 decodes to about 0.52, whereas decoding 0.5
    // first and then multiplying would give about 0.32. The result is not clamped, so it may
    // exceed 1.
    return {double(float(color.r) * intensity), double(float(color.g) * intensity),
            double(float(color.b) * intensity), double(float(color.a) * intensity)};
}

void ReadLight(const std::string& name, const toml::node& object, const toml::node& fields,
               const std::string& key, LitScene& scene)
{
    LitLight light;
    light.name = name;
    ReadTransform(object, key, light.position, light.rotation, nullptr);
    // The direction the light shines along, its local +z axis turned by the rotation; the shading
    // code negates it to get the direction towards the light. It must follow ReadTransform, which
    // fills in the rotation.
    light.forward = light.rotation.Rotate({0, 0, 1});
    // Without a type the light is a point light (2), and must then also state render mode 1, since
    // the default mode 0 is refused for it below.
    light.type = int32_t(IntegerOr(fields, "m_Type", key, 2));
    if (light.type != 1 && light.type != 2)
        Refuse(Find(fields, "m_Type"), key + ".m_Type",
               "the checker models directional (1) and point (2) lights");
    // The intensity and colour are kept apart from their product, so that AnimateLights can
    // replace one and still have the other as given.
    light.givenIntensity = float(NumberOr(fields, "m_Intensity", key, 1));
    if (const toml::node* c = Find(fields, "m_Color"))
        light.givenColor = ColorTable(*c, key + ".m_Color");
    light.color = LightColor(light.givenColor, light.givenIntensity);
    light.range = double(float(NumberOr(fields, "m_Range", key, 10)));
    light.renderMode = int32_t(IntegerOr(fields, "m_RenderMode", key, 0));
    if (light.type == 2 && light.renderMode != 1)
        Refuse(&fields, key + ".m_RenderMode", "the checker models point lights drawn per pixel: give 1");
    // The bits sit one table deeper, under m_Bits. Bit n lets the light reach layer n: 1 lights
    // layer 0 only, 256 layer 8 only. Without a value all 32 bits are set, and -1 converts to the
    // same mask.
    if (const toml::node* mask = Find(fields, "m_CullingMask"))
        light.cullingMask = uint32_t(IntegerOr(*mask, "m_Bits", key + ".m_CullingMask", 0xFFFFFFFF));
    scene.lights.push_back(light);
}

void ReadQuad(const std::string& name, const toml::node& object, const toml::node& filter,
              const toml::node* renderer, const std::string& key, const Materials& materials,
              const std::map<std::string, bool>& meshes, LitScene& scene)
{
    const std::string mesh = TextAt(filter, "m_Mesh", key + ".MeshFilter.fields");
    const auto known = meshes.find(mesh);
    // A mesh that is not listed and one with another source end alike, as Intersect tests against
    // a flat unit quad.
    if (known == meshes.end() || !known->second)
        Refuse(Find(filter, "m_Mesh"), key + ".MeshFilter.fields.m_Mesh",
               std::string("the checker knows the quad of ") + kQuadSource + " only");
    // The renderer may be null, for an object with a mesh filter alone; names then stays null and
    // the check below refuses it.
    const toml::node* list = renderer != nullptr ? Find(*renderer, "m_Materials") : nullptr;
    const toml::array* names = list != nullptr ? list->as_array() : nullptr;
    if (names == nullptr || names->size() != 1 || !names->get(0)->is_string())
        Refuse(list != nullptr ? list : &object, key + ".MeshRenderer.fields.m_Materials",
               "the checker needs exactly one material name");
    const auto material = materials.byName.find(names->get(0)->as_string()->get());
    if (material == materials.byName.end())
        Refuse(names->get(0), key + ".MeshRenderer.fields.m_Materials[0]", "no such material");
    // Works on a copy, so several objects can use one material without sharing a name or
    // transform.
    LitQuad quad = material->second;
    quad.name = name;
    ReadTransform(object, key, quad.position, quad.rotation, &quad.scale);
    quad.layer = int32_t(IntegerOr(object, "layer", key, 0));
    scene.quads.push_back(quad);
}

// Reads one object in two steps. Cameras and lights are added as the loop meets them, while the
// mesh filter, renderer, image filter and animation are only remembered, because each depends on
// another component that may be listed after it.
void ReadObject(const toml::node& object, const std::string& key, const Materials& materials,
                const std::map<std::string, bool>& meshes, LitScene& scene, int& cameras)
{
    // An empty list of children is refused as well, since only the key is looked for.
    if (const toml::node* children = Find(object, "children"))
        Refuse(children, key + ".children", "the checker models top-level objects only");
    const std::string name = Find(object, "name") != nullptr ? TextAt(object, "name", key) : std::string();
    const toml::node* components = Find(object, "components");
    const toml::array* list = components != nullptr ? components->as_array() : nullptr;
    const toml::node* filter = nullptr;
    const toml::node* renderer = nullptr;
    const toml::node* inverter = nullptr;
    const toml::node* animation = nullptr;
    // Both totals run over the whole scene, so their values on entry are kept to tell afterwards
    // whether this very object added a camera or a light.
    const int camerasBefore = cameras;
    const size_t lightsBefore = scene.lights.size();
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
    {
        const toml::node& component = *list->get(i);
        const std::string at = key + ".components[" + std::to_string(i) + "]";
        const std::string type = TextAt(component, "type", at);
        // Static because filter and renderer keep the address of fields beyond the iteration. A
        // component without fields reads as an empty table, so its values take their defaults or
        // are refused where they are required.
        static const toml::table kNoFields;
        const toml::node* given = Find(component, "fields");
        const toml::node& fields = given != nullptr ? *given : kNoFields;
        if (type == "Camera")
        {
            // The count is shared by all objects through the reference, so a second camera is
            // refused wherever it stands.
            if (++cameras > 1)
                Refuse(&component, at, "the checker models one camera");
            ReadCamera(object, fields, at + ".fields", scene);
        }
        else if (type == "Light")
            ReadLight(name, object, fields, at + ".fields", scene);
        else if (type == "MeshFilter")
            filter = &fields;
        else if (type == "MeshRenderer")
            renderer = &fields;
        else if (type == "Animation")
            animation = &component;
        else if (type == "MonoBehaviour" && Find(component, "script") != nullptr &&
                 TextAt(component, "script", at) == "Lit.ColourInverter")
            inverter = &component;
        else
            Refuse(&component, at + ".type", "the checker models cameras, lights and mesh renderers only");
    }
    // An unchanged count means that no camera was read from this object. Checking after the loop
    // lets the script be listed before the camera.
    if (inverter != nullptr && cameras == camerasBefore)
        Refuse(inverter, key, "the inverting image filter works only on the camera's game object");
    scene.inverted = scene.inverted || inverter != nullptr;
    if (animation != nullptr)
    {
        const toml::node* fields = Find(*animation, "fields");
        const toml::node* automatic = fields != nullptr ? Find(*fields, "m_PlayAutomatically") : nullptr;
        // Automatic play must be stated as true. A non-null automatic also proves that fields is
        // not null, which the dereference below relies on.
        if (scene.lights.size() == lightsBefore || automatic == nullptr || !automatic->value_or(false))
            Refuse(animation, key, "the checker models clips a light's object plays automatically only");
        // The size check above guarantees that the last light in the scene belongs to this object.
        // Only the clip's name is stored; its curves are applied once the whole scene is read.
        scene.lights.back().clip = TextAt(*fields, "m_Animation", key + ".Animation.fields");
    }
    if (filter != nullptr)
        ReadQuad(name, object, *filter, renderer, key, materials, meshes, scene);
    else if (renderer != nullptr)
        Refuse(renderer, key, "a mesh renderer without a mesh filter");
}

void ReadRenderSettings(const toml::node& sceneEntry, LitScene& scene)
{
    const std::string key = "scenes[0].renderSettings";
    const toml::node* settings = Find(sceneEntry, "renderSettings");
    if (settings == nullptr)
        Refuse(&sceneEntry, key, "the checker needs the scene's render settings given");
    // An absent mode reads as 0 and is refused, so flat ambient has to be stated.
    if (IntegerOr(*settings, "m_AmbientMode", key, 0) != 3)
        Refuse(settings, key + ".m_AmbientMode", "the checker models flat ambient (3) only");
    if (const toml::node* fog = Find(*settings, "m_Fog"); fog != nullptr && fog->value_or(false))
        Refuse(fog, key + ".m_Fog", "the checker models no fog");
    const toml::node* sky = Find(*settings, "m_AmbientSkyColor");
    if (sky == nullptr)
        Refuse(settings, key + ".m_AmbientSkyColor", "the checker needs the ambient colour given");
    scene.ambientSky = AsFloats(ColorTable(*sky, key + ".m_AmbientSkyColor"));
    // Kept apart from the sky colour: Ambient multiplies the two before it decodes the product for
    // linear colour space.
    scene.ambientIntensity = double(float(NumberOr(*settings, "m_AmbientIntensity", key, 1)));
}

// The curve's value at time: the line through its two keys, held before the first and after the last.
double LineAt(const toml::node& curve, const std::string& key, double time)
{
    const toml::node* keys = Find(curve, "keys");
    const toml::array* list = keys != nullptr ? keys->as_array() : nullptr;
    if (list == nullptr || list->size() != 2)
        Refuse(keys != nullptr ? keys : &curve, key + ".keys", "the checker models curves of two keys");
    const toml::node &a = *list->get(0), &b = *list->get(1);
    const double t0 = NumberOr(a, "time", key + ".keys[0]", 0), t1 = NumberOr(b, "time", key + ".keys[1]", 0);
    const double v0 = NumberOr(a, "value", key + ".keys[0]", 0),
                 v1 = NumberOr(b, "value", key + ".keys[1]", 0);
    // Written as a negation so that a NaN time is refused along with equal or reversed ones; the
    // division below then has a positive divisor.
    if (!(t1 > t0))
        Refuse(&b, key + ".keys[1].time", "the second key must come after the first");
    // A cubic curve between two keys is a straight line when both inner slopes equal the slope of
    // the chord, and that is what the loop checks. Keys (0, 1) and (2, 3) need 1 for both. A slope
    // left out counts as 0 and so fits a level curve only.
    const double slope = (v1 - v0) / (t1 - t0);
    for (const auto& [at, name] : {std::pair{&a, "outSlope"}, std::pair{&b, "inSlope"}})
        if (std::fabs(NumberOr(*at, name, key, 0) - slope) > 1e-6)
            Refuse(at, key + "." + name, "the checker models lines: give the slope " + std::to_string(slope));
    // With keys (0, 1) and (2, 3), time 0.5 gives 1.5 and time 5 is clamped to 2 and gives 3.
    return v0 + slope * (std::clamp(time, t0, t1) - t0);
}

// Each animated light's colour from its clip's curves at time.
void AnimateLights(const toml::table& manifest, double time, LitScene& scene)
{
    const toml::array* clips = manifest["animationClips"].as_array();
    for (LitLight& light : scene.lights)
    {
        // Lights without a clip keep the colour ReadLight worked out.
        if (light.clip.empty())
            continue;
        const toml::node* clip = nullptr;
        size_t index = 0;
        // The search runs to the end, so the last clip of that name is used; index is set together
        // with clip and names the same entry in messages.
        for (size_t i = 0; clips != nullptr && i < clips->size(); ++i)
            if (const toml::node* name = Find(*clips->get(i), "name");
                name != nullptr && name->value_or(std::string()) == light.clip)
                clip = clips->get(index = i);
        if (clip == nullptr)
            Refuse(&manifest, "animationClips", "no clip \"" + light.clip + "\"");
        const std::string key = "animationClips[" + std::to_string(index) + "]";
        // Starting from the given values leaves whatever no curve drives unchanged: a clip with
        // m_Intensity alone keeps the light's own colour.
        LitColor color = light.givenColor;
        float intensity = light.givenIntensity;
        const toml::node* curves = Find(*clip, "float");
        const toml::array* list = curves != nullptr ? curves->as_array() : nullptr;
        for (size_t i = 0; list != nullptr && i < list->size(); ++i)
        {
            const toml::node& curve = *list->get(i);
            const std::string at = key + ".float[" + std::to_string(i) + "]";
            const std::string attribute = TextAt(curve, "attribute", at);
            // An absent path and an empty one both mean the object that plays the clip; a path to
            // another object is refused.
            if (TextAt(curve, "type", at) != "Light" ||
                (Find(curve, "path") != nullptr && TextAt(curve, "path", at) != ""))
                Refuse(&curve, at, "the checker models curves of the light's own Light");
            const double value = LineAt(curve, at, time);
            if (attribute == "m_Intensity")
                intensity = float(value);
            else if (attribute == "m_Color.r" || attribute == "m_Color.g" || attribute == "m_Color.b" ||
                     attribute == "m_Color.a")
                (attribute.back() == 'r'   ? color.r
                 : attribute.back() == 'g' ? color.g
                 : attribute.back() == 'b' ? color.b
                                           : color.a) = double(float(value));
            else
                Refuse(Find(curve, "attribute"), at + ".attribute",
                       "the checker models m_Intensity and m_Color");
        }
        // Multiplied once after all curves are in, so their order in the clip does not affect the
        // product.
        light.color = LightColor(color, intensity);
    }
}

void ReadScene(const toml::table& manifest, const std::filesystem::path& folder, LitScene& scene, double time)
{
    if (const toml::node* player = manifest.get("player"))
    {
        // A player table without the key means gamma (0). The value decides whether colours are
        // decoded before lighting and encoded again after each blend.
        scene.colorSpace = int32_t(IntegerOr(*player, "m_ActiveColorSpace", "player", 0));
        if (scene.colorSpace != 0 && scene.colorSpace != 1)
            Refuse(Find(*player, "m_ActiveColorSpace"), "player.m_ActiveColorSpace",
                   "the checker models gamma (0) and linear (1) colour space");
    }
    const toml::array* scenes = manifest["scenes"].as_array();
    if (scenes == nullptr || scenes->empty())
        Refuse(&manifest, "scenes", "the manifest lists no scene");
    // Only the first scene in the manifest is read.
    const toml::node& first = *scenes->get(0);
    ReadRenderSettings(first, scene);
    // Materials and meshes are gathered before the objects because ReadQuad looks both up by name.
    const Materials materials = ReadMaterials(manifest, folder);
    const std::map<std::string, bool> meshes = ReadQuadMeshes(manifest);
    const toml::node* objects = Find(first, "objects");
    const toml::array* list = objects != nullptr ? objects->as_array() : nullptr;
    int cameras = 0;
    for (size_t i = 0; list != nullptr && i < list->size(); ++i)
        ReadObject(*list->get(i), "scenes[0].objects[" + std::to_string(i) + "]", materials, meshes, scene,
                   cameras);
    // ReadObject has already refused a second camera, so past this check there is exactly one.
    if (cameras == 0)
        Refuse(&first, "scenes[0].objects", "the scene has no camera");
    // Has to come after the objects, which supply both the lights and the names of their clips.
    AnimateLights(manifest, time, scene);
}
} // namespace

// Keeps lengths only for a unit quaternion. A quarter turn about y, (0, 0.7071, 0, 0.7071), takes
// (0, 0, 1) to (1, 0, 0): t is (1.4142, 0, 0), so x becomes 0.7071 x 1.4142 = 1 and z becomes 1 -
// 1 = 0.
LitVector LitRotation::Rotate(const LitVector& v) const
{
    // v + 2 q x (q x v + w v), q the vector part.
    const LitVector t{2 * (y * v.z - z * v.y), 2 * (z * v.x - x * v.z), 2 * (x * v.y - y * v.x)};
    return {v.x + w * t.x + (y * t.z - z * t.y), v.y + w * t.y + (z * t.x - x * t.z),
            v.z + w * t.z + (x * t.y - y * t.x)};
}

// Answers false with error set to "path:line: ..." when the file does not parse or is refused.
// After a refusal the scene holds whatever was read up to that point, so it is meaningful only
// when the answer is true.
bool ReadLitScene(const std::string& manifestPath, LitScene& scene, std::string& error, double time)
{
    try
    {
        const toml::table manifest = toml::parse_file(manifestPath);
        // Starts from defaults so that lights and quads of an earlier read do not pile up. It
        // follows the parse, so a file that does not parse leaves the caller's scene as it was.
        scene = LitScene();
        ReadScene(manifest, std::filesystem::path(manifestPath).parent_path(), scene, time);
        return true;
    }
    catch (const Refusal& refusal)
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
