/*
 * Turns a scene of a toml manifest into the pictures that CheckWidgetFrame compares a frame with:
 * where each widget draws, which texels it shows, its colour and its clips. ReadWidgetScene parses
 * the manifest and gives each candidate scene a fresh SceneReader, which walks the objects from
 * parent to child, handing down transform, panel, clips and alpha. Images and labels met on the
 * way are gathered with their depths, then sorted after the walk and moved into the scene in
 * drawing order. What the model does not cover is refused, which ends the whole read and becomes
 * the error text.
 */
#include "Samples/Check/WidgetScene.h"

#include "Samples/Check/AtlasDump.h"
#include "Samples/Check/ManifestFields.h"
#include "Samples/Check/WidgetLabel.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <map>
#include <set>

// Applies this map first and o second, so an object's local transform is joined to its parent's as
// local.Then(parentToRoot). A child moved by 10 under a parent scaled by 2 and moved by 5 gets tx
// = 2 * 10 + 5 = 25; the other order would give 15.
WidgetAffine WidgetAffine::Then(const WidgetAffine& o) const
{
    return {o.a * a + o.b * c, o.a * b + o.b * d,          o.c * a + o.d * c,
            o.c * b + o.d * d, o.a * tx + o.b * ty + o.tx, o.c * tx + o.d * ty + o.ty};
}

// The linear part is inverted first, without an offset; the new offset is then minus that inverse
// applied to (tx, ty). Scale 2 with tx 10 becomes scale 0.5 with tx -5, which takes 10 back to 0.
// The determinant must not be zero, so neither x nor y may be scaled to 0.
WidgetAffine WidgetAffine::Inverse() const
{
    const double det = a * d - b * c;
    const WidgetAffine m{d / det, -b / det, -c / det, a / det, 0, 0};
    return {m.a, m.b, m.c, m.d, -(m.a * tx + m.b * ty), -(m.c * tx + m.d * ty)};
}

// The point comes in by value, so a caller may pass the same variables as input and output.
void WidgetAffine::Apply(double x, double y, double& outX, double& outY) const
{
    outX = a * x + b * y + tx;
    outY = c * x + d * y + ty;
}

namespace
{
// The object's transform: position, a turn about z and scale.
WidgetAffine LocalTransform(const toml::node& object, const std::string& key)
{
    // These start as the identity: no move, no turn, scale 1. The z parts of position and scale
    // are read along with the rest but do not enter the flat map.
    double p[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    Numbers(&object, "position", key, p, 3);
    Numbers(&object, "rotation", key, q, 4);
    Numbers(&object, "scale", key, s, 3);
    if (q[0] != 0 || q[1] != 0)
        Refuse(Find(&object, "rotation"), key + ".rotation", "the checker models turns about z only");
    // A turn by t about z is the quaternion (0, 0, sin(t/2), cos(t/2)), so the half angle found
    // from z and w is doubled: (0, 0, 0.7071, 0.7071) is a turn of 90 degrees.
    const double angle = 2 * std::atan2(q[2], q[3]);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Scale acts before the turn, so s[0] multiplies the first column and s[1] the second. Scale
    // (2, 1) turned by 90 degrees takes the point (1, 0) to (0, 2).
    return {cs * s[0], -sn * s[1], sn * s[0], cs * s[1], p[0], p[1]};
}

// Reads one scene, once: m_Order, m_SawCamera and the lists of made-up nodes gather over a single
// walk and are not reset. The manifest, the atlas records, the choice and the scene are held by
// reference and must outlive the reader.
class SceneReader
{
public:
    SceneReader(const toml::table& manifest, const std::filesystem::path& folder,
                const std::map<std::string, AtlasRecord>& atlas, int32_t frame,
                const WidgetSceneChoice& choice, WidgetScene& scene)
        : m_Manifest(manifest), m_Folder(folder), m_Atlas(atlas), m_Frame(frame), m_Choice(choice),
          m_Scene(scene), m_Labels(manifest, folder, atlas)
    {
    }

    // Reads the root under which the texture widgets are; false when the scene holds none.
    bool ReadScene(const toml::node& sceneEntry, const std::string& key)
    {
        const toml::array* objects =
            Find(&sceneEntry, "objects") ? Find(&sceneEntry, "objects")->as_array() : nullptr;
        if (objects == nullptr)
            return false;
        // Kept for OpenList, which looks through the whole scene for the highest depth while the
        // walk is still under way.
        m_SceneObjects = objects;
        // The walk starts outside any root: no panel, the identity, no clips, full alpha and root
        // depth 0.
        for (size_t i = 0; i < objects->size(); ++i)
            Visit(*objects->get(i), key + ".objects[" + std::to_string(i) + "]", nullptr, WidgetAffine{}, {},
                  1.0, 0);
        // Tested before the camera, so a scene without widgets is passed over rather than refused
        // for lacking one. A scene whose labels are all left to the glyph check ends here too,
        // since those add nothing to m_Order.
        if (m_Order.empty())
            return false;
        if (!m_SawCamera)
            Refuse(&sceneEntry, key, "the checker needs a camera at the root's origin");
        // The panel's depth decides first and the widget's own depth within it: a widget of depth
        // 50 on panel 0 is drawn before one of depth 1 on panel 1.
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [](const Ordered& x, const Ordered& y) {
                             return x.panelDepth != y.panelDepth ? x.panelDepth < y.panelDepth
                                                                 : x.depth < y.depth;
                         });
        // After the sort, widgets of equal depths are neighbours, so comparing each with the one
        // before it finds every clash, also between two panels that share a depth.
        for (size_t i = 1; i < m_Order.size(); ++i)
            if (m_Order[i].panelDepth == m_Order[i - 1].panelDepth &&
                m_Order[i].depth == m_Order[i - 1].depth)
                Refuse(m_Order[i].at, m_Order[i].key,
                       "two widgets of the same depth: their order is the kit's choice");
        // An entry's pictures stay together and in their own order, so a label's rectangle, glyphs
        // and effect copies are not mixed with another widget's.
        for (Ordered& o : m_Order)
            for (WidgetPicture& picture : o.pictures)
                m_Scene.widgets.push_back(std::move(picture));
        return true;
    }

private:
    // One widget waiting to be sorted. A label is a single entry however many pictures it draws,
    // as its pictures share one depth.
    struct Ordered
    {
        int64_t panelDepth = 0, depth = 0;
        // Points at the widget's component, in the manifest or in a list built by OpenList, for
        // the refusal of equal depths. The node must therefore stay in place until ReadScene has
        // sorted.
        const toml::node* at = nullptr;
        std::string key;
        std::vector<WidgetPicture> pictures; // an image's one, a label's many
    };

    // What the widgets below take from their nearest panel. The depth is that panel's alone, while
    // its alpha is multiplied into the alpha that Visit hands down.
    struct Panel
    {
        int64_t depth = 0;
        double alpha = 1;
    };

    // Finds the first component of the object whose script has this name and returns the whole
    // component, not its fields; null when there is none. Components without a script, such as a
    // camera, are passed over.
    const toml::node* Script(const toml::node& object, const char* name)
    {
        const toml::array* components =
            Find(&object, "components") ? Find(&object, "components")->as_array() : nullptr;
        for (size_t i = 0; components != nullptr && i < components->size(); ++i)
        {
            const toml::node* script = Find(components->get(i), "script");
            if (script != nullptr && script->value_or(std::string()) == name)
                return components->get(i);
        }
        return nullptr;
    }

    // An object without a name goes by its key, such as scenes[0].objects[2], so reports can still
    // tell it apart.
    static std::string NameOf(const toml::node& object, const std::string& key)
    {
        return Find(&object, "name") ? Find(&object, "name")->value_or(std::string()) : key;
    }

    // With no objects named in the choice, everything is checked. The parts of an open list pass
    // in any case, since a caller who names the trigger need not know the names OpenList makes up
    // for them.
    bool Chosen(const std::string& name) const
    {
        return m_Choice.objects.empty() || m_ListParts.count(name) != 0 ||
               std::find(m_Choice.objects.begin(), m_Choice.objects.end(), name) != m_Choice.objects.end();
    }

    // The label of a text field the session typed into or selected, as the field shows it: the value (a
    // password as one '*' a character) in the field's active colour; kept, as refusals point into it.
    const toml::node& FieldLabel(const toml::node& label, const toml::node* input, const std::string& name,
                                 const std::string& key)
    {
        const auto typed = m_Choice.fieldValues.find(name);
        // The label stays as the manifest has it unless the session typed into this field or left
        // the caret in it. A field with the caret but nothing typed goes on with an empty value,
        // so its label shows no text.
        if (input == nullptr || (typed == m_Choice.fieldValues.end() && m_Choice.caretField != name))
            return label;
        const toml::node* inputFields = Find(input, "fields");
        std::string value = typed == m_Choice.fieldValues.end() ? std::string() : typed->second;
        if (IntegerOr(inputFields, "inputType", key + ".fields", 0) == 2)
        {
            size_t characters = 0;
            // Counts characters, not bytes: in UTF-8 every byte of a character after its first has
            // the form 10xxxxxx and is skipped. An e with an acute accent is the two bytes C3 A9
            // and gives one star.
            for (const char c : value)
                characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            value.assign(characters, '*');
        }
        double active[4] = {1, 1, 1, 1};
        Composite(inputFields, "activeTextColor", key + ".fields", {"r", "g", "b", "a"}, active);
        // The change is made on a copy, as the manifest is shared and constant. Content and colour
        // are replaced, while font, size, depth and the rest stay the label's own.
        toml::table shown = *label.as_table();
        if (shown["fields"].as_table() == nullptr)
            shown.insert_or_assign("fields", toml::table{});
        toml::table& fields = *shown["fields"].as_table();
        fields.insert_or_assign("content", value);
        fields.insert_or_assign(
            "color", toml::table{{"r", active[0]}, {"g", active[1]}, {"b", active[2]}, {"a", active[3]}});
        // A list does not move its elements when it grows, so references returned for earlier
        // fields stay valid.
        m_FieldLabels.push_back(std::move(shown));
        return m_FieldLabels.back();
    }

    // Builds the entry for a label and lets LabelReader fill its pictures. The depth comes from
    // the label itself and not from the input field, whose component gives the text and the caret
    // colour.
    void ReadLabel(const toml::node& script, const std::string& key, const std::string& name,
                   const Panel& panel, const WidgetAffine& toRoot, const std::vector<WidgetClip>& clips,
                   double alpha, const toml::node* input)
    {
        Ordered o;
        o.panelDepth = panel.depth;
        o.depth = IntegerOr(Find(&script, "fields"), "depth", key + ".fields", 0);
        o.at = &script;
        o.key = key;
        double caret[4] = {1, 1, 1, 0.8};
        const bool showsCaret = input != nullptr && m_Choice.caretField == name;
        if (showsCaret)
            Composite(Find(input, "fields"), "caretColor", key + ".fields", {"r", "g", "b", "a"}, caret);
        // The caret fades with its panels like the text: the default alpha 0.8 under panels of 0.5
        // is drawn at 0.4.
        caret[3] *= alpha;
        // False means an engine font with no pictures added, so the entry is dropped and the name
        // is noted for the report instead. Such a label takes no part in the depth order or in the
        // check for equal depths.
        if (m_Labels.Read(FieldLabel(script, input, name, key), key, {name, toRoot.Inverse(), clips, alpha},
                          o.pictures, showsCaret ? caret : nullptr))
            m_Order.push_back(std::move(o));
        else
            m_Scene.leftToGlyphCheck.push_back(name);
    }

    // Handles one object and then its children. Clips and alpha are taken by value, so what a
    // panel adds reaches its own subtree and not its siblings. rootDepth is 0 outside a root, 1
    // for the root's children and one more for each level below.
    void Visit(const toml::node& object, const std::string& key, const Panel* panel,
               const WidgetAffine& parentToRoot, std::vector<WidgetClip> clips, double alpha, int rootDepth)
    {
        const bool isRoot = Script(object, "UIRoot") != nullptr;
        if (isRoot && rootDepth > 0)
            Refuse(&object, key, "the checker models one root");
        // Becomes 1 at the root and grows from there, but stays 0 for objects outside a root
        // however deep they lie. The tests for depth 0 below rely on this.
        const int depth = rootDepth + (isRoot || rootDepth > 0 ? 1 : 0);
        // The root's own transform only maps its space to the world: the checker works in the root's space.
        const WidgetAffine toRoot = isRoot ? WidgetAffine{} : LocalTransform(object, key).Then(parentToRoot);
        if (isRoot)
            ReadRoot(*Script(object, "UIRoot"), key);
        // Lives on this call's stack. Children are handed a pointer to it, which holds because
        // they are all visited before this call returns; nothing may keep the pointer for later.
        Panel own;
        const toml::node* panelScript = Script(object, "UIPanel");
        if (panelScript != nullptr)
        {
            if (depth == 0)
                Refuse(panelScript, key, "the checker models panels under a root only");
            const toml::node* fields = Find(panelScript, "fields");
            own.depth = IntegerOr(fields, "depth", key + ".fields", 0);
            own.alpha = NumberOr(fields, "alpha", key + ".fields", 1);
            // Nested panels multiply: 0.5 inside 0.8 gives 0.4 for everything below. The clip is
            // added to those of the panels above in the same way, so a widget has to lie inside
            // all of them to show.
            alpha *= own.alpha;
            ReadClip(fields, key + ".fields", toRoot, clips);
            panel = &own;
        }
        // Null stands for a place where a camera is refused: on the root object itself or outside
        // a root.
        ReadCamera(object, key, isRoot || depth == 0 ? nullptr : &toRoot);
        const bool chosen = Chosen(NameOf(object, key));
        // An object may carry more than one of these scripts; each found becomes a widget of its
        // own. An object that is not chosen is skipped here, but its children are still visited
        // and may be chosen themselves.
        for (const char* kind : {"UITexture", "UI2DSprite", "UISprite"})
            if (const toml::node* image = chosen ? Script(object, kind) : nullptr)
            {
                if (panel == nullptr)
                    Refuse(image, key, "the checker models widgets under a root's panel only");
                ReadImage(*image, key, NameOf(object, key), *panel, toRoot, clips, alpha,
                          Script(object, "UISpriteAnimation"));
            }
        if (const toml::node* label = chosen ? Script(object, "UILabel") : nullptr)
        {
            if (panel == nullptr)
                Refuse(label, key, "the checker models widgets under a root's panel only");
            ReadLabel(*label, key, NameOf(object, key), *panel, toRoot, clips, alpha,
                      Script(object, "UIInput"));
        }
        const toml::array* children =
            Find(&object, "children") ? Find(&object, "children")->as_array() : nullptr;
        for (size_t i = 0; children != nullptr && i < children->size(); ++i)
            Visit(*children->get(i), key + ".children[" + std::to_string(i) + "]", panel, toRoot, clips,
                  alpha, depth);
        // The list opens for a chosen trigger the session left open; the map's value is the text
        // of the highlighted item.
        const toml::node* popup = chosen ? Script(object, "UIPopupList") : nullptr;
        const auto open =
            popup != nullptr ? m_Choice.openLists.find(NameOf(object, key)) : m_Choice.openLists.end();
        if (open != m_Choice.openLists.end())
        {
            // The list hangs under the trigger's parent but gets the clips and alpha worked out
            // for the trigger. Those are the parent's as long as the trigger has no panel of its
            // own, hence the refusal.
            if (panel == nullptr || panelScript != nullptr)
                Refuse(popup, key,
                       "the checker models a popup list under a root's panel, on no panel of its own");
            // Visited with parentToRoot and not toRoot, because OpenList gives the list's position
            // in the space of the trigger's parent.
            Visit(OpenList(object, *popup, key, open->second, toRoot), key + " (its open list)", panel,
                  parentToRoot, clips, alpha, depth);
        }
    }

    // A widget's rectangle in its object's space from its size and pivot: left, bottom, right, top.
    static void WidgetRect(const toml::node* fields, const std::string& at, double rect[4])
    {
        // Pivots count left to right in rows from the top: 0 is the top-left corner, 4 the centre,
        // 8 the bottom-right corner. The division must stay a whole-number one, as it gives the
        // row.
        const int64_t pivot = IntegerOr(fields, "pivot", at, 4);
        const double width = double(IntegerOr(fields, "width", at, 100));
        const double height = double(IntegerOr(fields, "height", at, 100));
        const double px = double(pivot % 3) * 0.5, py = 1.0 - double(pivot / 3) * 0.5;
        // The pivot sits at the object's origin. A 100 x 40 widget with pivot 4 spans -50, -20 to
        // 50, 20, and with pivot 0 it spans 0, -40 to 100, 0.
        rect[0] = -px * width, rect[1] = -py * height, rect[2] = rect[0] + width, rect[3] = rect[1] + height;
    }

    // The bounds of an object's widgets and its children's, in its parent's space: left, bottom, right, top.
    void TriggerBounds(const toml::node& object, const std::string& key, double bounds[4])
    {
        // Starts inside out, so the first widget sets all four sides. If left still exceeds right
        // at the end, no widget was found.
        bounds[0] = bounds[1] = 1e300, bounds[2] = bounds[3] = -1e300;
        const WidgetAffine toParent = LocalTransform(object, key);
        const auto add = [&](const toml::node& at, const std::string& atKey, const WidgetAffine& t)
        {
            // Exact comparison works for an unturned, unscaled object, since LocalTransform gives
            // exactly 1 and 0 there. With moves alone, adding tx and ty to a rectangle is enough
            // to place it.
            if (t.a != 1 || t.d != 1 || t.b != 0 || t.c != 0)
                Refuse(&at, atKey,
                       "the checker models a popup list's trigger moved only, not turned or scaled");
            for (const char* kind : {"UIWidget", "UISprite", "UITexture", "UI2DSprite", "UILabel"})
                if (const toml::node* widget = Script(at, kind))
                {
                    double r[4];
                    WidgetRect(Find(widget, "fields"), atKey + ".fields", r);
                    bounds[0] = std::min(bounds[0], r[0] + t.tx),
                    bounds[1] = std::min(bounds[1], r[1] + t.ty);
                    bounds[2] = std::max(bounds[2], r[2] + t.tx),
                    bounds[3] = std::max(bounds[3], r[3] + t.ty);
                }
        };
        add(object, key, toParent);
        const toml::array* children =
            Find(&object, "children") ? Find(&object, "children")->as_array() : nullptr;
        for (size_t i = 0; children != nullptr && i < children->size(); ++i)
        {
            const std::string childKey = key + ".children[" + std::to_string(i) + "]";
            // Refuses a child that has a children entry at all, even an empty one, so no widget
            // deeper down can be missed in the bounds.
            if (Find(children->get(i), "children") != nullptr)
                Refuse(children->get(i), childKey,
                       "the checker models a popup list's trigger of two levels only");
            add(*children->get(i), childKey, LocalTransform(*children->get(i), childKey).Then(toParent));
        }
        if (bounds[0] > bounds[2])
            Refuse(&object, key, "the checker needs a popup list's trigger with widgets");
    }

    // The highest widget depth in the scene, below which an opened list's widgets come.
    int64_t HighestDepth(const toml::array& objects, const std::string& key)
    {
        // Starting from 0 means that a scene with only negative depths still counts as 0. Widgets
        // that are not chosen count as well, as the list has to lie above everything in its panel.
        int64_t highest = 0;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const toml::node& object = *objects.get(i);
            const std::string at = key + "[" + std::to_string(i) + "]";
            for (const char* kind : {"UIWidget", "UISprite", "UITexture", "UI2DSprite", "UILabel"})
                if (const toml::node* widget = Script(object, kind))
                    highest =
                        std::max(highest, IntegerOr(Find(widget, "fields"), "depth", at + ".fields", 0));
            if (const toml::array* children =
                    Find(&object, "children") ? Find(&object, "children")->as_array() : nullptr)
                highest = std::max(highest, HighestDepth(*children, at + ".children"));
        }
        return highest;
    }

    // The list a popup list opens, as objects of the manifest's form under the trigger's parent: its
    // root holding the background, the highlight and one label per item.
    const toml::node& OpenList(const toml::node& object, const toml::node& popup, const std::string& key,
                               const std::string& highlighted, const WidgetAffine& triggerToRoot)
    {
        // Builds the list as plain toml nodes so that Visit can read it by the same path as
        // objects of the manifest, with the same refusals. Positions are relative to the list's
        // root; y 0 is where the first item's upper padding starts, and rows go down from there.
        const toml::node* fields = Find(&popup, "fields");
        const std::string at = key + ".fields";
        const std::string name = NameOf(object, key);
        const toml::array* items = Find(fields, "items") ? Find(fields, "items")->as_array() : nullptr;
        if (items == nullptr || items->empty())
            Refuse(fields, at + ".items", "the checker needs the list's items");
        if (Find(fields, "trueTypeFont") != nullptr || BoolOr(fields, "isLocalized", at, false))
            Refuse(fields, at, "the checker models a list of a bitmap font's unlocalized items");
        if (IntegerOr(fields, "position", at, 0) != 0)
            Refuse(Find(fields, "position"), at + ".position", "the checker models the automatic placement");
        // The labels' height is the font size times the bitmap font's scale for it: the checker takes
        // the font's own size.
        const std::string font = TextOr(fields, "bitmapFont", at, "");
        const toml::array* fonts = m_Manifest["bitmapFonts"].as_array();
        int64_t fontSize = -1;
        for (size_t i = 0; fonts != nullptr && i < fonts->size(); ++i)
            if (TextOr(fonts->get(i), "name", "bitmapFonts", "") == font)
                fontSize = IntegerOr(fonts->get(i), "size", "bitmapFonts[" + std::to_string(i) + "]", 0);
        // A font that was not found leaves -1 and is refused here as well. The field's own size
        // defaults to 16, so a font of another size needs it written out.
        if (fontSize <= 0 || IntegerOr(fields, "fontSize", at, 16) != fontSize)
            Refuse(fields, at + ".fontSize", "the checker models a list of a bitmap font at its own size");
        // Gives a sprite's name with its border from the atlas records, in the order left, bottom,
        // right, top. The border is needed before any part is made, because it sets the list's
        // measures.
        const auto border = [&](const char* field, const char* fallback)
        {
            const std::string sprite = TextOr(fields, field, at, fallback);
            const auto record = m_Atlas.find(sprite);
            if (record == m_Atlas.end())
                Refuse(Find(fields, field), at + "." + field, "no such sprite in the bundle's atlas records");
            return std::pair<std::string, std::array<int32_t, 4>>(sprite, record->second.border);
        };
        const auto [background, b] = border("backgroundSprite", "");
        const auto [highlight, h] = border("highlightSprite", "");
        double padding[2] = {4, 4};
        Composite(fields, "padding", at, {"x", "y"}, padding);
        double bounds[4];
        TriggerBounds(object, key, bounds);
        const double labelHeight = double(fontSize);
        // The left border and padding, counted twice to stand for both sides. A trigger 200 wide
        // with a border of 6 and padding of 4 has an inset of 20, labels 180 wide and a background
        // of 200.
        const double inset = 2 * (b[0] + padding[0]);
        // Item texts no wider than the trigger's widgets leave the list as wide as those.
        const double labelWidth = std::nearbyint((bounds[2] - bounds[0]) - inset);
        const double count = double(items->size());
        // The lower edge, measured from the list's root. Three items 20 high with padding 4 and
        // border 6 give -4 - 3 * 24 - 6 = -82; the background starts at +6, so it is 88 high.
        const double bottom = -padding[1] - count * (labelHeight + padding[1]) - b[1];
        const double width = std::nearbyint(labelWidth + inset), height = std::nearbyint(b[1] - bottom);
        // Above the trigger when it lies in the lower half of the screen, the root's origin its middle.
        const bool above = triggerToRoot.ty < 0;
        // Either way the list overlaps the trigger by the bottom border b[1]. With that -82 and a
        // trigger whose top is at 15, the root goes to 15 + 82 - 6 = 91, so the list's lower edge
        // lies at 9. Below the trigger, the list's upper edge lies b[1] above the trigger's lower
        // edge.
        const double rootY = above ? bounds[3] - bottom - b[1] : bounds[1];
        // Background, highlight and labels take this depth, the next, and then one each, so no two
        // parts tie in ReadScene's order.
        const int64_t depth = HighestDepth(*m_SceneObjects, "scenes.objects") + 1;
        const auto colour = [&](const char* field, std::array<double, 4> rgba)
        {
            Composite(fields, field, at, {"r", "g", "b", "a"}, rgba.data());
            return toml::table{{"r", rgba[0]}, {"g", rgba[1]}, {"b", rgba[2]}, {"a", rgba[3]}};
        };
        const auto part = [&](const std::string& partName, double x, double y, toml::table widget)
        {
            // Noted here so that Chosen lets the part through when Visit reaches it.
            m_ListParts.insert(partName);
            return toml::table{{"name", partName},
                               {"position", toml::array{x, y, 0.0}},
                               {"components", toml::array{std::move(widget)}}};
        };
        const auto sprite = [&](const std::string& spriteName, const std::array<int32_t, 4>& edges, double w,
                                double hgt, int64_t d, toml::table tint)
        {
            // A sprite without any border is drawn simple, since there is nothing to slice.
            const bool sliced = edges[0] + edges[1] + edges[2] + edges[3] != 0;
            return toml::table{{"type", "MonoBehaviour"},
                               {"script", "UISprite"},
                               {"fields", toml::table{{"atlas", TextOr(fields, "atlas", at, "")},
                                                      {"spriteName", spriteName},
                                                      {"drawType", sliced ? 1 : 0},
                                                      {"pivot", 0},
                                                      {"width", int64_t(w)},
                                                      {"height", int64_t(hgt)},
                                                      {"depth", d},
                                                      {"color", std::move(tint)}}}};
        };
        toml::array parts;
        parts.push_back(
            part(name + " list background", 0, b[1],
                 sprite(background, b, width, height, depth, colour("backgroundColor", {1, 1, 1, 1}))));
        bool found = false;
        for (size_t i = 0; i < items->size(); ++i)
        {
            const std::string item = items->get(i)->value_or(std::string());
            const double y = -padding[1] - double(i) * (labelHeight + padding[1]);
            // Items are matched by text. Two items of the highlighted text would give two
            // highlights of the same depth, which ReadScene refuses.
            if (item == highlighted)
            {
                found = true;
                parts.push_back(
                    part(name + " list highlight", b[0] + padding[0] - h[0], y + h[3],
                         sprite(highlight, h, std::nearbyint(labelWidth + 2 * h[0]),
                                std::nearbyint(labelHeight + 2 * h[3]), depth + 1,
                                colour("highlightColor", {225 / 255.0, 200 / 255.0, 150 / 255.0, 1}))));
            }
            parts.push_back(part(
                name + " list " + std::to_string(i), b[0] + padding[0], y,
                toml::table{{"type", "MonoBehaviour"},
                            {"script", "UILabel"},
                            {"fields", toml::table{{"bitmapFont", font},
                                                   {"content", item},
                                                   {"pivot", 0},
                                                   {"overflowMethod", 0},
                                                   {"textAlignment", IntegerOr(fields, "alignment", at, 1)},
                                                   {"width", int64_t(labelWidth)},
                                                   {"height", int64_t(labelHeight)},
                                                   {"depth", depth + 2 + int64_t(i)},
                                                   {"color", colour("textColor", {1, 1, 1, 1})}}}}));
        }
        if (!found)
            Refuse(items, at + ".items", "no item \"" + highlighted + "\" to highlight");
        m_ListParts.insert(name + " list");
        // The list's left edge lines up with the left edge of the trigger's widgets. The table is
        // kept in m_OpenLists because Ordered::at will point into it.
        m_OpenLists.push_back(toml::table{{"name", name + " list"},
                                          {"position", toml::array{bounds[0], rootY, 0.0}},
                                          {"children", std::move(parts)}});
        return m_OpenLists.back();
    }

    // At the pixel-perfect scaling one root unit is one frame pixel, which is what
    // CheckWidgetFrame assumes when it turns pixels into root positions. That holds between the
    // two heights read here, and it fails a frame outside them.
    void ReadRoot(const toml::node& script, const std::string& key)
    {
        const toml::node* fields = Find(&script, "fields");
        if (IntegerOr(fields, "scalingStyle", key + ".fields", 0) != 0)
            Refuse(fields, key + ".fields.scalingStyle", "the checker models the pixel-perfect root only");
        m_Scene.heightMin = int32_t(IntegerOr(fields, "heightMin", key + ".fields", 320));
        m_Scene.heightMax = int32_t(IntegerOr(fields, "heightMax", key + ".fields", 1536));
    }

    // Looks at every camera component of the object. Each has to show the root's space unmoved, so
    // that the root's origin is the middle of the frame; with several, the last one visited gives
    // the background.
    void ReadCamera(const toml::node& object, const std::string& key, const WidgetAffine* toRoot)
    {
        const toml::array* components =
            Find(&object, "components") ? Find(&object, "components")->as_array() : nullptr;
        for (size_t i = 0; components != nullptr && i < components->size(); ++i)
        {
            const toml::node* c = components->get(i);
            if (Find(c, "type") == nullptr || Find(c, "type")->value_or(std::string()) != "Camera")
                continue;
            const std::string at = key + ".components[" + std::to_string(i) + "].fields";
            const toml::node* fields = Find(c, "fields");
            if (toRoot == nullptr || toRoot->tx != 0 || toRoot->ty != 0 || toRoot->a != 1 || toRoot->d != 1)
                Refuse(c, at, "the checker models a camera at the root's origin, under it");
            if (!BoolOr(fields, "orthographic", at, false) ||
                NumberOr(fields, "orthographic size", at, 5) != 1)
                Refuse(c, at, "the checker models an orthographic camera of size 1");
            // The flags default to 1 when not given, so a camera without m_ClearFlags is refused:
            // the background has to be one known colour for the pictures to be blended over.
            if (IntegerOr(fields, "m_ClearFlags", at, 1) != 2 || Find(fields, "m_BackGroundColor") == nullptr)
                Refuse(c, at,
                       "the checker needs a camera clearing to its m_BackGroundColor (m_ClearFlags 2)");
            double rgba[4] = {0, 0, 0, 1};
            Composite(fields, "m_BackGroundColor", at, {"r", "g", "b", "a"}, rgba);
            std::copy(rgba, rgba + 3, m_Scene.background);
            m_SawCamera = true;
        }
    }

    void ReadClip(const toml::node* fields, const std::string& key, const WidgetAffine& toRoot,
                  std::vector<WidgetClip>& clips)
    {
        // Values 0 and 4 add no clip; the widgets below then keep the clips of the panels further
        // up.
        const int64_t clipping = IntegerOr(fields, "clipping", key, 0);
        if (clipping == 0 || clipping == 4)
            return;
        if (clipping != 3)
            Refuse(Find(fields, "clipping"), key + ".clipping",
                   "the checker models soft-edge clipping (3) only");
        double region[4] = {0, 0, 300, 200}, soft[2] = {4, 4}, offset[2] = {0, 0};
        Composite(fields, "baseClipRegion", key, {"x", "y", "z", "w"}, region);
        Composite(fields, "clipSoftness", key, {"x", "y"}, soft);
        Composite(fields, "clipOffset", key, {"x", "y"}, offset);
        // A softness of 0 is accepted and makes a hard edge, near which ClipAlpha reports a pixel
        // as unsure.
        if (region[2] <= 0 || region[3] <= 0 || soft[0] < 0 || soft[1] < 0)
            Refuse(fields, key + ".baseClipRegion", "the checker needs a clip region of positive size");
        // The region is given as centre and full size, while a clip holds centre and half size:
        // region (10, 0, 300, 200) with offset (5, 0) gives centre (15, 0) and half sizes 150 and
        // 100. The inverse takes root points into the panel's space, where the clip is tested.
        clips.push_back({toRoot.Inverse(), region[0] + offset[0], region[1] + offset[1], region[2] / 2,
                         region[3] / 2, soft[0], soft[1]});
    }

    // Looks the texture up by name in the manifest and decodes it once; later widgets of the same
    // name share the image through m_Textures.
    std::shared_ptr<const WidgetTexture> Texture(const toml::node& name, const std::string& key)
    {
        const std::string wanted = name.value_or(std::string());
        if (auto found = m_Textures.find(wanted); found != m_Textures.end())
            return found->second;
        const toml::array* textures = m_Manifest["textures"].as_array();
        for (size_t i = 0; textures != nullptr && i < textures->size(); ++i)
        {
            const toml::node& entry = *textures->get(i);
            if (Find(&entry, "name") == nullptr || Find(&entry, "name")->value_or(std::string()) != wanted)
                continue;
            const toml::node* source = Find(&entry, "source");
            if (source == nullptr || !source->is_string())
                Refuse(&entry, "textures[" + std::to_string(i) + "].source", "expected the image file");
            const std::string at = "textures[" + std::to_string(i) + "]";
            const toml::node* format = Find(&entry, "format");
            if (format != nullptr && format->value_or(std::string()) != "RGBA32")
                Refuse(format, at + ".format", "the checker models RGBA32 textures only");
            // Mipmaps count as on when the entry does not mention them, so a texture has to say
            // false to be accepted.
            if (BoolOr(&entry, "mipmaps", at, true))
                Refuse(&entry, at + ".mipmaps", "the checker models textures without mipmaps: give false");
            const std::string filter =
                Find(&entry, "filter") ? Find(&entry, "filter")->value_or(std::string()) : "bilinear";
            if (filter != "point" && filter != "bilinear")
                Refuse(Find(&entry, "filter"), at + ".filter",
                       "the checker models point and bilinear filters only");
            std::string error;
            auto texture = DecodeTexture((m_Folder / source->value_or(std::string())).string(), error);
            if (texture == nullptr)
                Refuse(source, "textures[" + std::to_string(i) + "].source", error);
            if (texture->width % 2 != 0 || texture->height % 2 != 0)
                Refuse(source, "textures[" + std::to_string(i) + "].source",
                       "the checker models textures of even sizes only");
            // Has to be set before the texture goes into the map, which holds it as constant.
            texture->bilinear = filter == "bilinear";
            return m_Textures[wanted] = texture;
        }
        Refuse(&name, key, "no such texture under [[textures]]");
    }

    // An engine sprite: its [[sprites]] entry's texture and rectangle (texels, y up), drawn whole.
    void ReadSprite(const toml::node* fields, const std::string& at, WidgetPicture& p)
    {
        // The sprite's rect goes into p.outer as x, y, width and height, in texels from the
        // texture's bottom-left corner. The widget's border, if any, is read later by ReadImage.
        const toml::node* spriteName = Find(fields, "sprite");
        if (spriteName == nullptr || !spriteName->is_string())
            Refuse(fields, at + ".sprite", "the checker needs the sprite named");
        if (NumberOr(fields, "pixelSize", at, 1) != 1)
            Refuse(Find(fields, "pixelSize"), at + ".pixelSize", "the checker models pixel size 1 only");
        const toml::array* sprites = m_Manifest["sprites"].as_array();
        for (size_t i = 0; sprites != nullptr && i < sprites->size(); ++i)
        {
            const toml::node& entry = *sprites->get(i);
            if (Find(&entry, "name") == nullptr ||
                Find(&entry, "name")->value_or(std::string()) != spriteName->value_or(std::string()))
                continue;
            const std::string key = "sprites[" + std::to_string(i) + "]";
            if (BoolOr(&entry, "packed", key, false))
                Refuse(Find(&entry, "packed"), key + ".packed", "the checker models unpacked sprites only");
            const toml::node* texture = Find(&entry, "texture");
            if (texture == nullptr || !texture->is_string())
                Refuse(&entry, key + ".texture", "expected the texture's name");
            p.texture = Texture(*texture, key + ".texture");
            Numbers(&entry, "rect", key, p.outer, 4);
            if (std::fmod(p.outer[2], 2) != 0 || std::fmod(p.outer[3], 2) != 0)
                Refuse(Find(&entry, "rect"), key + ".rect", "the checker models sprites of even sizes only");
            return;
        }
        Refuse(spriteName, at + ".sprite", "no such sprite under [[sprites]]");
    }

    // An atlas sprite: the records' rectangle, border and padding, drawn from the source image the
    // atlas packed (the trimmed part, y up), which the packed texture holds pixel for pixel. An
    // animated sprite shows the name its animation reached by the frame.
    const AtlasRecord& ReadAtlasSprite(const toml::node* fields, const std::string& at,
                                       const toml::node* animation, WidgetPicture& p)
    {
        const toml::array* atlases = m_Manifest["atlases"].as_array();
        const std::string atlasName = TextOr(fields, "atlas", at, "");
        size_t a = 0;
        // Stops at the first atlas of that name; a index equal to the array's size means none
        // matched.
        while (atlases != nullptr && a < atlases->size() &&
               TextOr(atlases->get(a), "name", "atlases", "") != atlasName)
            ++a;
        if (atlases == nullptr || a == atlases->size())
            Refuse(Find(fields, "atlas"), at + ".atlas", "no such atlas under [[atlases]]");
        const toml::node& atlas = *atlases->get(a);
        const std::string atlasKey = "atlases[" + std::to_string(a) + "]";
        // An atlas sprite's pixel size comes from its atlas, and the widget's own field has to
        // stay at 1, so the two are never combined.
        p.pixelSize = NumberOr(&atlas, "pixelScale", atlasKey, 1);
        p.premultiplied = BoolOr(&atlas, "premultiplied", atlasKey, false);
        if (NumberOr(fields, "pixelSize", at, 1) != 1)
            Refuse(Find(fields, "pixelSize"), at + ".pixelSize", "the checker models pixel size 1 only");
        const toml::node* nameNode = Find(fields, "spriteName");
        if (nameNode == nullptr || !nameNode->is_string())
            Refuse(fields, at + ".spriteName", "the checker needs the sprite named");
        std::string name = nameNode->value_or(std::string());
        // The animation replaces the name written in the field, but the field still has to be
        // there, as refusals point at it.
        if (animation != nullptr)
            name = AnimatedName(*animation, atlas, at);
        const auto record = m_Atlas.find(name);
        if (record == m_Atlas.end())
            Refuse(nameNode, at + ".spriteName", "no such sprite in the bundle's atlas records");
        const toml::array* sprites = Find(&atlas, "sprites") ? Find(&atlas, "sprites")->as_array() : nullptr;
        for (size_t i = 0; sprites != nullptr && i < sprites->size(); ++i)
        {
            const toml::node& entry = *sprites->get(i);
            if (Find(&entry, "name") == nullptr || Find(&entry, "name")->value_or(std::string()) != name)
                continue;
            const std::string key = atlasKey + ".sprites[" + std::to_string(i) + "].source";
            const toml::node* source = Find(&entry, "source");
            if (source == nullptr || !source->is_string())
                Refuse(&entry, key, "expected the image file");
            std::string error;
            auto texture = DecodeTexture((m_Folder / source->value_or(std::string())).string(), error);
            if (texture == nullptr)
                Refuse(source, key, error);
            const AtlasRecord& r = record->second;
            // The record's trimmed size plus its padding has to give back the whole source image:
            // 60 wide with 2 on either side needs an image 64 wide. Otherwise the texels would be
            // taken from the wrong place.
            if (uint32_t(r.width + r.padding[0] + r.padding[2]) != texture->width ||
                uint32_t(r.height + r.padding[1] + r.padding[3]) != texture->height)
                Refuse(source, key, "the bundle's record does not match the image's size");
            // This image was decoded for this one widget and is not in m_Textures, so changing it
            // in place affects no other picture.
            if (p.premultiplied)
                Premultiply(*texture);
            p.texture = texture;
            // The source image is untrimmed, so the shown part starts after the left and bottom
            // padding.
            p.outer[0] = r.padding[0], p.outer[1] = r.padding[1], p.outer[2] = r.width, p.outer[3] = r.height;
            for (int side = 0; side < 4; ++side)
                p.border[side] = r.border[side];
            return r;
        }
        Refuse(nameNode, at + ".spriteName", "no such sprite under [[atlases]]");
    }

    // The name a sprite animation shows after the frame's updates of 1/30 s unscaled: it steps one
    // name (of its atlas's names with its prefix, in order) each time more than its period has
    // passed; looping, it goes back to the first after the last, else it stays on the last.
    std::string AnimatedName(const toml::node& animation, const toml::node& atlas, const std::string& at)
    {
        const toml::node* fields = Find(&animation, "fields");
        const int64_t rate = IntegerOr(fields, "framesPerSecond", at, 30);
        // An empty prefix matches all names of the atlas.
        const std::string prefix =
            Find(fields, "namePrefix") ? Find(fields, "namePrefix")->value_or(std::string()) : "";
        const bool loop = BoolOr(fields, "loop", at, true);
        if (rate <= 0)
            Refuse(&animation, at, "the checker models sprite animations that play forwards");
        std::vector<std::string> names;
        const toml::array* sprites = Find(&atlas, "sprites") ? Find(&atlas, "sprites")->as_array() : nullptr;
        for (size_t i = 0; sprites != nullptr && i < sprites->size(); ++i)
        {
            const std::string name = TextOr(sprites->get(i), "name", at, "");
            // Finding the prefix at position 0 is a test for names that start with it. Names
            // without an atlas record are left out, since they could not be drawn.
            if (name.rfind(prefix, 0) == 0 && m_Atlas.count(name) != 0)
                names.push_back(name);
        }
        // Names are compared as text, so walk10 comes before walk2 and the playing order follows
        // that.
        std::sort(names.begin(), names.end());
        if (names.empty())
            Refuse(&animation, at, "no sprite of the animation's prefix in the bundle's atlas records");
        // Time is summed in float, since rounding decides whether a period has been passed or just
        // reached. At rate 30 the first update equals the period and does not step, so frame 5 has
        // made four steps. At rate 8 the steps fall on updates 4, 8 and 12.
        float elapsed = 0;
        const float period = 1.0f / float(rate);
        size_t index = 0;
        bool stepped = false;
        for (int32_t update = 0; update < m_Frame; ++update)
        {
            elapsed += 1.0f / 30.0f;
            // At most one step is made per update, so a rate above 30 still moves on by one name
            // at a time.
            if (!(elapsed > period))
                continue;
            elapsed -= period;
            // Looping counts as a step even with a single name. Without looping, staying on the
            // last name is no step, but an earlier one is remembered.
            stepped = stepped || loop || index + 1 < names.size();
            index = loop ? (index + 1) % names.size() : std::min(index + 1, names.size() - 1);
        }
        m_Stepped = stepped && BoolOr(fields, "snap", at, true);
        return names[index];
    }

    // A premultiplied atlas packs each texel's colour times its alpha, rounded.
    static void Premultiply(WidgetTexture& texture)
    {
        // Alpha itself is left alone. Adding 127 before the division rounds to the nearest level:
        // 201 at alpha 128 is 25728 / 255 = 100.9 and becomes 101.
        for (size_t i = 0; i < texture.rgba.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                texture.rgba[i + c] = uint8_t((texture.rgba[i + c] * texture.rgba[i + 3] + 127) / 255);
    }

    // Padding is kept clear inside the widget (whole pixels of the pixel size), scaled with it when
    // simple or filled; a tiled sprite has none.
    static void CutPadding(const AtlasRecord& r, WidgetPicture& p)
    {
        // A tiled sprite keeps the full rectangle that ReadRect gave it.
        if (p.drawType == 2)
            return;
        const auto scaled = [&](int32_t pixels) { return int32_t(std::nearbyint(pixels * p.pixelSize)); };
        int32_t pl = scaled(r.padding[0]), pb = scaled(r.padding[1]), pr = scaled(r.padding[2]),
                pt = scaled(r.padding[3]);
        const int32_t w = pl + pr + r.width, h = pb + pt + r.height;
        double sx = 1, sy = 1;
        if (p.drawType == 0 || p.drawType == 3)
        {
            // An odd total gets one more pixel of padding on the right or at the top.
            pr += w % 2, pt += h % 2;
            // Padding grows with the widget: an image 64 wide shown 128 wide has a factor of 2, so
            // 2 pixels of padding cut 4 units. Sliced sprites keep factor 1.
            sx = (p.area[2] - p.area[0]) / w, sy = (p.area[3] - p.area[1]) / h;
        }
        p.rect[0] += sx * pl, p.rect[1] += sy * pb, p.rect[2] -= sx * pr, p.rect[3] -= sy * pt;
    }

    // A texture widget's texture and the part of it its uvRect shows.
    void ReadTextureField(const toml::node* fields, const std::string& at, WidgetPicture& p)
    {
        const toml::node* textureName = Find(fields, "texture");
        if (textureName == nullptr || !textureName->is_string())
            Refuse(fields, at + ".texture", "the checker needs the texture named");
        p.texture = Texture(*textureName, at + ".texture");
        double uv[4] = {0, 0, 1, 1};
        Composite(fields, "uvRect", at, {"x", "y", "width", "height"}, uv);
        const double tw = p.texture->width, th = p.texture->height;
        // The uvRect is in fractions of the texture: (0.5, 0, 0.5, 1) of a 64 x 32 texture becomes
        // the 32 x 32 texels starting at x 32.
        p.outer[0] = uv[0] * tw, p.outer[1] = uv[1] * th, p.outer[2] = uv[2] * tw, p.outer[3] = uv[3] * th;
    }

    // Fills one picture in an order that matters: texture and image size first, then colour and
    // draw type, then the rectangle, which needs the image's aspect, and last the padding cut and
    // the border test, which need the rectangle.
    void ReadImage(const toml::node& script, const std::string& key, const std::string& name,
                   const Panel& panel, const WidgetAffine& toRoot, const std::vector<WidgetClip>& clips,
                   double alpha, const toml::node* animation)
    {
        const toml::node* fields = Find(&script, "fields");
        const std::string at = key + ".fields";
        if (fields == nullptr)
            Refuse(&script, at, "the checker needs the widget's fields");
        Ordered o;
        o.panelDepth = panel.depth;
        o.depth = IntegerOr(fields, "depth", at, 0);
        o.at = &script;
        o.key = key;
        // p refers into o, so it must not be used once o has been moved into m_Order at the end.
        WidgetPicture& p = o.pictures.emplace_back();
        p.name = name;
        p.line = int(script.source().begin.line);
        p.rootToLocal = toRoot.Inverse();
        p.clips = clips;
        // The fixed aspect's ratio: a texture widget's whole texture, an engine sprite's rectangle.
        double imageWidth = 0, imageHeight = 0;
        const std::string kind = Find(&script, "script")->value_or(std::string());
        const AtlasRecord* record = nullptr;
        // Cleared for each widget, as AnimatedName alone sets it; otherwise an animated sprite
        // read earlier would resize this one.
        m_Stepped = false;
        if (kind == "UISprite")
        {
            record = &ReadAtlasSprite(fields, at, animation, p);
            imageWidth = record->width + record->padding[0] + record->padding[2];
            imageHeight = record->height + record->padding[1] + record->padding[3];
        }
        else if (kind == "UI2DSprite")
        {
            ReadSprite(fields, at, p);
            imageWidth = p.outer[2], imageHeight = p.outer[3];
        }
        else
        {
            ReadTextureField(fields, at, p);
            imageWidth = p.texture->width, imageHeight = p.texture->height;
        }
        Composite(fields, "color", at, {"r", "g", "b", "a"}, p.color);
        const auto given = m_Choice.colors.find(name);
        // A colour given by the choice replaces all four channels of the widget's own, and comes
        // before the panels' alpha so that it fades as well.
        if (given != m_Choice.colors.end())
            std::copy(given->second.begin(), given->second.end(), p.color);
        p.color[3] *= alpha;
        // Over a premultiplied texture the drawing colour is premultiplied too.
        for (int c = 0; c < 3 && p.premultiplied; ++c)
            p.color[c] *= p.color[3];
        p.drawType = int32_t(IntegerOr(fields, "drawType", at, 0));
        p.fillMode = int32_t(IntegerOr(fields, "fillMode", at, 4));
        p.fillAmount = std::clamp(NumberOr(fields, "fillAmount", at, 1), 0.0, 1.0);
        p.invertFill = BoolOr(fields, "invertFill", at, false);
        if (p.drawType < 0 || p.drawType > 3)
            Refuse(Find(fields, "drawType"), at + ".drawType",
                   "the checker models simple, sliced, tiled and filled");
        // Whole quarters means that four times the amount is a whole number: 0.75 passes as 3,
        // while 0.3 gives 1.2 and is refused.
        if (p.drawType == 3 &&
            (p.fillMode < 0 || p.fillMode > 4 || (p.fillMode == 4 && std::fmod(p.fillAmount * 4, 1.0) != 0)))
            Refuse(Find(fields, "fillMode"), at + ".fillMode",
                   "the checker models horizontal, vertical, radial-90, radial-180 and whole quarters of "
                   "radial-360 fills");
        if (IntegerOr(fields, "flip", at, 0) != 0)
            Refuse(Find(fields, "flip"), at + ".flip", "the checker models unflipped images only");
        if (IntegerOr(fields, "centerType", at, 1) != 1)
            Refuse(Find(fields, "centerType"), at + ".centerType",
                   "the checker models a stretched centre only");
        // An atlas sprite already has its border from the bundle's record, so a border in its
        // fields is not read.
        if (record == nullptr)
            Composite(fields, "border", at, {"x", "y", "z", "w"}, p.border);
        // The part between the borders has to keep some width and height, because tiling repeats
        // it and slicing stretches it. Without a border the test still refuses an empty image
        // rectangle.
        if (p.border[0] + p.border[2] >= p.outer[2] || p.border[1] + p.border[3] >= p.outer[3])
            Refuse(Find(fields, "border"), at + ".border", "a border wider than the shown image");
        // A snapping animation that stepped sizes its sprite to the sprite's pixels, padding included.
        const bool snapped = record != nullptr && m_Stepped && p.drawType != 2 &&
                             (p.drawType != 1 || p.border[0] + p.border[1] + p.border[2] + p.border[3] == 0);
        const double snapWidth = std::nearbyint(p.pixelSize * imageWidth),
                     snapHeight = std::nearbyint(p.pixelSize * imageHeight);
        // Odd sizes go up to the next even one: 33 becomes 34, and 34 stays.
        const double snapSize[2] = {snapWidth + std::fmod(snapWidth, 2),
                                    snapHeight + std::fmod(snapHeight, 2)};
        ReadRect(fields, at, imageWidth / imageHeight, p, snapped ? snapSize : nullptr);
        if (record != nullptr)
            CutPadding(*record, p);
        // Tested after the padding has been cut, as the borders have to fit into what is left.
        // Wider borders would overlap and leave the middle a negative length.
        if (p.drawType == 1 && ((p.border[0] + p.border[2]) * p.pixelSize > p.rect[2] - p.rect[0] ||
                                (p.border[1] + p.border[3]) * p.pixelSize > p.rect[3] - p.rect[1]))
            Refuse(Find(fields, "border"), at + ".border",
                   "the checker models sliced widgets wider than their borders");
        m_Order.push_back(std::move(o));
    }

    // The drawing rectangle: the pivot's, cut to the draw region (the fixed aspect's letterbox).
    void ReadRect(const toml::node* fields, const std::string& at, double aspect, WidgetPicture& p,
                  const double* size = nullptr)
    {
        const int64_t pivot = IntegerOr(fields, "pivot", at, 4);
        const double width = size ? size[0] : double(IntegerOr(fields, "width", at, 100));
        const double height = size ? size[1] : double(IntegerOr(fields, "height", at, 100));
        if (pivot < 0 || pivot > 8 || width < 2 || height < 2)
            Refuse(fields, at, "the checker needs a pivot 0 to 8 and a size of at least 2 x 2");
        // The same pivot numbering as in WidgetRect: the column sets ox, and the row, counted from
        // the top, sets oy.
        const double ox = (pivot % 3) * 0.5, oy = 1 - (pivot / 3) * 0.5;
        double region[4] = {0, 0, 1, 1};
        Composite(fields, "drawRegion", at, {"x", "y", "z", "w"}, region);
        // A fixed aspect replaces any drawRegion given in the fields.
        if (BoolOr(fields, "fixedAspect", at, false))
        {
            if (aspect < width / height)
            {
                // The image is narrower than the widget, so it is padded left and right. Aspect 1
                // in 200 x 100 gives (200 - 100) / 200 * 0.5 = 0.25, which leaves the middle 100
                // units.
                const double pad = (width - height * aspect) / width * 0.5;
                region[0] = pad, region[1] = 0, region[2] = 1 - pad, region[3] = 1;
            }
            else
            {
                // The image is wider, so the padding goes above and below. Aspect 4 in 200 x 100
                // is drawn 50 high, with 0.25 of the height free on either side.
                const double pad = (height - width / aspect) / height * 0.5;
                region[0] = 0, region[1] = pad, region[2] = 1, region[3] = 1 - pad;
            }
        }
        const double x0 = -ox * width, y0 = -oy * height;
        // The area keeps the full rectangle while rect is the part drawn in. InsideWidgetArea uses
        // the area, so the empty strips of a letterbox still count as the widget's pixels.
        p.area[0] = x0, p.area[1] = y0, p.area[2] = x0 + width, p.area[3] = y0 + height;
        p.rect[0] = x0 + width * region[0];
        p.rect[1] = y0 + height * region[1];
        p.rect[2] = x0 + width * region[2];
        p.rect[3] = y0 + height * region[3];
    }

    const toml::table& m_Manifest;
    std::filesystem::path m_Folder;
    const std::map<std::string, AtlasRecord>& m_Atlas;
    // The number of updates a sprite animation has run; at 0 it shows its first name.
    int32_t m_Frame = 0;
    const WidgetSceneChoice& m_Choice;
    std::list<toml::table> m_FieldLabels;
    // The lists shown open, and the names of their parts, which are checked with their trigger.
    std::list<toml::table> m_OpenLists;
    std::set<std::string> m_ListParts;
    const toml::array* m_SceneObjects = nullptr;
    bool m_Stepped = false; // the widget read last is a snapping animation's that stepped
    WidgetScene& m_Scene;
    // Decoded [[textures]] images by name, for this scene alone. The pictures share ownership, so
    // the images outlive the reader.
    std::map<std::string, std::shared_ptr<const WidgetTexture>> m_Textures;
    std::vector<Ordered> m_Order;
    LabelReader m_Labels;
    // Set by ReadCamera at any point of the walk, so it is tested after the walk has ended.
    bool m_SawCamera = false;
};
} // namespace

// Checks every object of the first scene that holds widgets, with nothing typed, opened or
// recoloured.
bool ReadWidgetScene(const std::string& manifestPath, const std::string& atlasDumpPath, int32_t frame,
                     WidgetScene& scene, std::string& error)
{
    return ReadWidgetScene(manifestPath, atlasDumpPath, frame, WidgetSceneChoice{}, scene, error);
}

// Returns true with the first scene that matches the path, if one is given, and holds widgets. On
// false, error says why and scene may be partly filled, so the caller must not use it.
bool ReadWidgetScene(const std::string& manifestPath, const std::string& atlasDumpPath, int32_t frame,
                     const WidgetSceneChoice& choice, WidgetScene& scene, std::string& error)
{
    std::map<std::string, AtlasRecord> atlas;
    // Without a dump the records stay empty, and a scene is then refused as soon as it needs an
    // atlas sprite.
    if (!atlasDumpPath.empty() && !ReadAtlasDump(atlasDumpPath, atlas, error))
        return false;
    toml::table manifest;
    try
    {
        manifest = toml::parse_file(manifestPath);
    }
    catch (const toml::parse_error& e)
    {
        error =
            manifestPath + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return false;
    }
    // Image files are named relative to the manifest, not to the directory the program runs in.
    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    try
    {
        // In linear colour space the device would blend decoded colours: the checker blends as stored.
        const toml::node* player = manifest.get("player");
        if (IntegerOr(player, "m_ActiveColorSpace", "player", 0) != 0)
            Refuse(Find(player, "m_ActiveColorSpace"), "player.m_ActiveColorSpace",
                   "the checker models gamma colour space only");
        const toml::array* scenes = manifest["scenes"].as_array();
        for (size_t i = 0; scenes != nullptr && i < scenes->size(); ++i)
        {
            if (!choice.scenePath.empty() &&
                TextOr(scenes->get(i), "path", "scenes[" + std::to_string(i) + "]", "") != choice.scenePath)
                continue;
            // Starts over for each scene tried, so that the background, heights and label names of
            // one passed over do not stay behind.
            scene = WidgetScene{};
            SceneReader reader(manifest, folder, atlas, frame, choice, scene);
            if (reader.ReadScene(*scenes->get(i), "scenes[" + std::to_string(i) + "]"))
                return true;
        }
        // Reached when every scene was passed over. A refusal does not come here: it leaves the
        // loop at once, so later scenes are not tried after it.
        error = manifestPath + ": scenes: no scene " +
                (choice.scenePath.empty() ? "" : choice.scenePath + " ") +
                "holds an image widget or a label" + (choice.objects.empty() ? "" : " of the objects named");
    }
    catch (const ManifestRefusal& r)
    {
        error = manifestPath + ":" + std::to_string(r.line) + ": " + r.key + ": " + r.message;
    }
    return false;
}
