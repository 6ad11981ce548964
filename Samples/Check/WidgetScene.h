#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The widget sample's picture screen as its manifest gives it, worked out
// without the widget kit: the root (pixel-perfect: one virtual pixel a
// screen pixel), its camera at the root's origin, panels and their clip
// rectangles, texture, engine-sprite and atlas-sprite widgets with the
// images their [[textures]] source files hold ([[sprites]] cut unpacked, an
// atlas's sprites as its bundle records place them in their source images),
// and bitmap-font labels as their glyphs, symbols and effect copies
// (WidgetLabel.h). Only what the checker can work out is accepted: the
// root's default scaling, transforms turned about z only, image widgets
// (pixel size 1, sprites of even sizes) drawn simple, sliced, tiled or
// filled (horizontal, vertical, radial-90, radial-180, and radial-360 by whole quarters)
// without flips, of even-sized RGBA32 textures without mipmaps, point or
// bilinear, no widget under another widget, panels clipping by a soft or
// hard rectangle or not at all. Anything else is refused as
// "file:line: key: message".

// x' = a x + b y + tx, y' = c x + d y + ty.
struct WidgetAffine
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    WidgetAffine Then(const WidgetAffine& outer) const; // outer after this
    WidgetAffine Inverse() const;
    void Apply(double x, double y, double& outX, double& outY) const;
};

// An image decoded to RGBA, rows from the top, sampled as its [[textures]]
// entry says: RGBA32 without mipmaps, point or bilinear.
struct WidgetTexture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    bool bilinear = true;
};

// One clipping panel around a widget: a point of the root's space is moved
// into the panel's space, where the rectangle has its centre and half size;
// softness 0 cuts hard.
struct WidgetClip
{
    WidgetAffine rootToPanel;
    double centerX = 0, centerY = 0, halfWidth = 0, halfHeight = 0;
    double softX = 0, softY = 0;
};

struct WidgetPicture
{
    std::string name;
    int line = 0;
    WidgetAffine rootToLocal;
    // The widget's rectangle and its drawing rectangle (cut to the draw region) in the widget's space:
    // left, bottom, right, top.
    double area[4] = {};
    double rect[4] = {};
    int32_t drawType = 0; // 0 simple, 1 sliced, 2 tiled, 3 filled
    int32_t fillMode = 4; // 0 horizontal, 1 vertical, 2 radial-90, 3 radial-180, 4 radial-360
    double fillAmount = 1;
    bool invertFill = false;
    // The shown part of the texture in texels, y up from its bottom row: x, y, width, height.
    double outer[4] = {};
    double border[4] = {}; // left, bottom, right, top, texels
    double pixelSize = 1;  // the units a texel of a border or tile spans
    std::shared_ptr<const WidgetTexture> texture;
    double color[4] = {1, 1, 1, 1}; // the panels' alphas folded into alpha
    std::vector<WidgetClip> clips;
    // Its texture and colour are premultiplied by their alpha, and it adds itself to what lies below.
    bool premultiplied = false;
    // A label's picture: besides its sure pixels, the colour its pictures add up to over all their
    // pixels is checked, which a device's blur of the glyphs' edges keeps.
    bool sumsInk = false;
};

struct WidgetScene
{
    double background[3] = {};
    // The root's range of pixel-perfect heights: frames outside it scale the hierarchy.
    int32_t heightMin = 320, heightMax = 1536;
    // In drawing order: panels by depth, then widgets by depth.
    std::vector<WidgetPicture> widgets;
    // Labels of an engine font, whose glyphs the glyph check compares with FreeType's.
    std::vector<std::string> leftToGlyphCheck;
};

// What a frame of a later scene shows besides its manifest: the scene (its
// path; empty for the first scene holding an image widget or a label), the
// objects checked (empty for all), the values the session typed into text
// fields (objects with a UIInput: the label shows the value, one '*' a
// character for a password, in the field's active colour) and the field
// whose caret shows after its text. The caret's two-pixel quad is drawn but
// has no sure pixels: a pixel check looks at it. Colours name the red, green
// and blue a control gave an object's widget in place of its manifest's (a
// disabled button's grey); its alpha stays the manifest's. Open lists name
// objects with a UIPopupList whose list shows, its opening animation over,
// with the highlight on the item given: the list is laid out from the
// list's fields as the kit opens one (a background of the background sprite
// around one label per item, as wide as the trigger's widgets and at least
// as its texts, the highlight sprite under the item, above the trigger in the
// lower half of the screen, else below), for item texts no wider than that
// and a list inside its panel's visible area.
struct WidgetSceneChoice
{
    std::string scenePath;
    std::vector<std::string> objects;
    std::map<std::string, std::string> fieldValues;
    std::string caretField;
    std::map<std::string, std::array<double, 3>> colors;
    std::map<std::string, std::string> openLists;
};

// The first scene holding an image widget or a label, at
// the given frame (sprite animations step with it); atlas sprites take their
// records from the bundle's dump (AtlasDump.h; none without one). False with
// the reason (file:line: key: message) when a file cannot be read or the
// manifest holds something the checker does not model.
bool ReadWidgetScene(const std::string& manifestPath, const std::string& atlasDumpPath, int32_t frame,
                     WidgetScene& scene, std::string& error);
bool ReadWidgetScene(const std::string& manifestPath, const std::string& atlasDumpPath, int32_t frame,
                     const WidgetSceneChoice& choice, WidgetScene& scene, std::string& error);
