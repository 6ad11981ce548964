/*
 * Turns a label's manifest fields into the pictures a checker can draw: one for the label's
 * rectangle, one per visible glyph or symbol, and one for a caret if asked. LabelReader::Read gets
 * the font, reads the settings, has the text laid out and converts the resulting quads in order.
 * Fonts are loaded on first use and kept by name in m_Fonts. What the model doesn't cover goes to
 * Refuse with its manifest key, and the code after such a call counts on it not returning.
 */
#include "Samples/Check/WidgetLabel.h"

#include "Samples/Check/ManifestFields.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// UTF-8 as UTF-16 units; refused outside the basic plane, which the kit's texts hold one unit a character.
std::u16string Utf16(const toml::node* at, const std::string& key, const std::string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, and the mask below keeps its payload bits. For
        // C3 A9 the length is 2, C3 & 1F is 3, and (3 << 6) | 29 makes E9, all in hex.
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? byte : byte & (0x3Fu >> (length - 1));
        // The second condition stops a sequence cut off by the end of the text from reading past
        // it.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (code > 0xFFFF)
            Refuse(at, key, "the checker models characters of one UTF-16 unit");
        out += char16_t(code);
        i += length;
    }
    return out;
}

// Finds the first table in the list with that name and sets key to its place, such as
// "atlases[2]", for later messages. Without a match, or without the list, the result is nullptr
// and key keeps its old value.
const toml::table* EntryNamed(const toml::table& manifest, const char* list, const std::string& name,
                              std::string& key)
{
    const toml::array* entries = manifest[list].as_array();
    for (size_t i = 0; entries != nullptr && i < entries->size(); ++i)
    {
        const toml::table* entry = entries->get(i)->as_table();
        if (entry != nullptr && TextOr(entry, "name", list, "") == name)
            return key = std::string(list) + "[" + std::to_string(i) + "]", entry;
    }
    return nullptr;
}

int32_t IntOr(const toml::node* fields, const char* name, const std::string& at, int64_t fallback)
{
    return int32_t(IntegerOr(fields, name, at, fallback));
}

// The settings of the label's fields; refused where they ask for what the layout leaves out.
LabelSettings Settings(const toml::node* fields, const std::string& at, double panelAlpha)
{
    LabelSettings s;
    s.text = Utf16(Find(fields, "content"), at + ".content", TextOr(fields, "content", at, ""));
    s.width = IntOr(fields, "width", at, 100);
    s.height = IntOr(fields, "height", at, 100);
    s.pivot = IntOr(fields, "pivot", at, 4);
    s.alignment = IntOr(fields, "textAlignment", at, 0);
    s.overflow = IntOr(fields, "overflowMethod", at, 0);
    // A size outside 0 to 256 is pulled into range rather than refused, unlike a bad pivot or
    // rectangle below.
    s.requestedSize = std::clamp(IntOr(fields, "requestedSize", at, 16), 0, 256);
    s.lineLimit = IntOr(fields, "lineLimit", at, 0);
    s.encoding = BoolOr(fields, "encodingEnabled", at, true);
    s.symbolMode = IntOr(fields, "symbolMode", at, 1);
    s.effect = IntOr(fields, "effectMode", at, 0);
    s.charSpacing = IntOr(fields, "charSpacing", at, 0);
    s.lineSpacing = IntOr(fields, "lineSpacing", at, 0);
    // The arrays start from the defaults: an opaque black effect tint, an offset of (1, 1) and an
    // opaque white colour.
    double tint[4] = {0, 0, 0, 1}, offset[2] = {1, 1}, color[4] = {1, 1, 1, 1};
    Composite(fields, "effectTint", at, {"r", "g", "b", "a"}, tint);
    Composite(fields, "effectOffset", at, {"x", "y"}, offset);
    Composite(fields, "color", at, {"r", "g", "b", "a"}, color);
    // The panel fades the label through its colour's alpha: 0.8 under a panel at 0.5 becomes 0.4.
    // The effect tint's own alpha is passed on unscaled.
    color[3] *= panelAlpha;
    for (int c = 0; c < 4; ++c)
        s.effectTint[c] = float(tint[c]), s.color[c] = float(color[c]);
    s.effectOffset[0] = float(offset[0]), s.effectOffset[1] = float(offset[1]);
    // AreaPicture splits the pivot into a column and a row of a 3 x 3 grid, which holds only for 0
    // to 8.
    if (s.pivot < 0 || s.pivot > 8 || s.width < 2 || s.height < 2 || s.text.empty())
        Refuse(fields, at, "the checker needs a text, a pivot 0 to 8 and a size of at least 2 x 2");
    // These may be present as long as they are false; a true one is refused under its own key.
    for (const char* off : {"gradientEnabled", "fineSpacingEnabled"})
        if (BoolOr(fields, off, at, false))
            Refuse(Find(fields, off), at + "." + off, "the checker models labels without it");
    if (Find(fields, "drawRegion") != nullptr || Find(fields, "materialOverride") != nullptr)
        Refuse(fields, at, "the checker models labels of their font's material over their whole rectangle");
    return s;
}

// A picture of the quad showing texels (x, y up, width, height) of the image.
WidgetPicture QuadPicture(const LabelPlacement& placement, const LabelQuad& q,
                          const std::shared_ptr<const WidgetTexture>& image,
                          const std::array<double, 4>& texels)
{
    WidgetPicture p;
    p.name = placement.name;
    p.rootToLocal = placement.rootToLocal;
    // The quad's corners serve as both area and rect, in the label's local space with x0, y0 as
    // the lower corner.
    p.area[0] = p.rect[0] = q.x0, p.area[1] = p.rect[1] = q.y0;
    p.area[2] = p.rect[2] = q.x1, p.area[3] = p.rect[3] = q.y1;
    p.drawType = 0;
    std::copy(texels.begin(), texels.end(), p.outer);
    p.texture = image;
    // Quads carry colour as bytes, pictures as 0 to 1, so 128 becomes about 0.502.
    for (int c = 0; c < 4; ++c)
        p.color[c] = q.color[c] / 255.0;
    p.clips = placement.clips;
    // Holds for glyphs, symbols and the label's area; CaretPicture switches it off again for its
    // own quad.
    p.sumsInk = true;
    return p;
}

// The label's rectangle, drawing nothing.
WidgetPicture AreaPicture(const LabelPlacement& placement, const LabelSettings& s, const LabelLayout& layout)
{
    // Built on the first call and shared by all labels afterwards: 2 x 2 texels of four zero
    // bytes, thus fully transparent.
    static const auto clear = []
    {
        auto texture = std::make_shared<WidgetTexture>();
        texture->width = texture->height = 2;
        texture->rgba.assign(16, 0);
        texture->bilinear = false;
        return texture;
    }();
    // The pivot is the point of the rectangle at the local origin, counted by rows from the top
    // left. For a label of 100 x 40, pivot 0 gives x 0 to 100 and y -40 to 0, pivot 4 centres it,
    // and pivot 8 gives x -100 to 0 and y 0 to 40.
    const double ox = (s.pivot % 3) * 0.5, oy = 1 - (s.pivot / 3) * 0.5;
    LabelQuad area;
    // Takes the size from the layout, not from the settings.
    area.x0 = float(-ox * layout.width), area.y0 = float(-oy * layout.height);
    area.x1 = area.x0 + float(layout.width), area.y1 = area.y0 + float(layout.height);
    return QuadPicture(placement, area, clear, {0, 0, 2, 2});
}
// A text field's caret: a quad of the caret colour over a white texture, two units wide at the end of the
// text and the line high below the block's top.
WidgetPicture CaretPicture(const LabelPlacement& placement, const LabelLayout& layout, float lineHeight,
                           const double* color)
{
    // White texels leave the caret's colour unchanged when multiplied by it.
    static const auto white = []
    {
        auto texture = std::make_shared<WidgetTexture>();
        texture->width = texture->height = 2;
        texture->rgba.assign(16, 255);
        texture->bilinear = false;
        return texture;
    }();
    LabelQuad caret;
    const float x = layout.offsetX + layout.printedWidth;
    caret.x0 = x - 1, caret.x1 = x + 1;
    caret.y0 = layout.offsetY - lineHeight, caret.y1 = layout.offsetY;
    // Clamped before scaling so that the rounded value fits a byte: 0.5 becomes 128 and 1.2
    // becomes 255.
    for (int c = 0; c < 4; ++c)
        caret.color[c] = uint8_t(std::lround(std::clamp(color[c], 0.0, 1.0) * 255));
    WidgetPicture p = QuadPicture(placement, caret, white, {0, 0, 2, 2});
    p.sumsInk = false;
    return p;
}
} // namespace

// Adds the font entry's symbols to three parallel lists: layout data, image and texel rectangle. A
// quad's symbol number indexes all three, so they must grow together. A sprite needs both a record
// in m_Atlas for its measures and a decodable source image in the manifest.
void LabelReader::ReadSymbols(const toml::node& entry, const std::string& key, Font& font)
{
    const toml::array* symbols = Find(&entry, "symbols") ? Find(&entry, "symbols")->as_array() : nullptr;
    for (size_t i = 0; symbols != nullptr && i < symbols->size(); ++i)
    {
        const toml::node* symbol = symbols->get(i);
        const std::string at = key + ".symbols[" + std::to_string(i) + "]";
        const std::string sprite = TextOr(symbol, "sprite", at, "");
        const auto record = m_Atlas.find(sprite);
        if (record == m_Atlas.end())
            Refuse(symbol, at + ".sprite", "no such sprite in the bundle's atlas records");
        const AtlasRecord& r = record->second;
        LabelSymbol s;
        s.sequence = Utf16(symbol, at + ".sequence", TextOr(symbol, "sequence", at, ""));
        // With padding {2, 1, 3, 4} and a width of 10, the offsets are 2 and 4 and the advance is
        // 2 + 10 + 3 = 15. The texel rectangle further down starts at (2, 1), inside the padding
        // of the source image.
        s.offsetX = r.padding[0], s.offsetY = r.padding[3];
        s.width = r.width, s.height = r.height;
        s.advance = r.padding[0] + r.width + r.padding[2];
        // The sprite's source image under [[atlases]], which the packed texture holds pixel for pixel.
        std::string atlasKey, error;
        const toml::table* atlas =
            EntryNamed(m_Manifest, "atlases", TextOr(&entry, "atlas", key, ""), atlasKey);
        const toml::array* sprites =
            atlas && Find(atlas, "sprites") ? Find(atlas, "sprites")->as_array() : nullptr;
        std::shared_ptr<const WidgetTexture> image;
        // Stops at the first image that decodes. A missing atlas or sprite list skips the loop,
        // leaving error empty, which is how the refusal below tells "not found" from "could not be
        // decoded".
        for (size_t k = 0; sprites != nullptr && k < sprites->size() && image == nullptr; ++k)
            if (TextOr(sprites->get(k), "name", atlasKey, "") == sprite)
                image = DecodeTexture((m_Folder / TextOr(sprites->get(k), "source", atlasKey, "")).string(),
                                      error);
        if (image == nullptr)
            Refuse(symbol, at + ".sprite", error.empty() ? "no such sprite under the font's atlas" : error);
        font.symbols.push_back(s);
        font.symbolImages.push_back(image);
        font.symbolTexels.push_back(
            {double(r.padding[0]), double(r.padding[1]), double(r.width), double(r.height)});
    }
}

// Gives the label's bitmap font, loading it on first use. It returns nullptr when the fields name
// an engineFont or the font's entry has a "font" key, and Read then reports the label as not
// handled. An unknown name is refused instead.
const LabelReader::Font* LabelReader::BitmapFont(const toml::node* fields, const std::string& at)
{
    if (Find(fields, "engineFont") != nullptr)
        return nullptr;
    const std::string name = TextOr(fields, "bitmapFont", at, "");
    if (const auto known = m_Fonts.find(name); known != m_Fonts.end())
        return known->second.get();
    std::string key;
    const toml::table* entry = EntryNamed(m_Manifest, "bitmapFonts", name, key);
    if (entry == nullptr)
        Refuse(Find(fields, "bitmapFont"), at + ".bitmapFont", "no such font under [[bitmapFonts]]");
    if (Find(entry, "font") != nullptr)
        return nullptr;
    std::string atlasKey;
    const toml::table* atlas = EntryNamed(m_Manifest, "atlases", TextOr(entry, "atlas", key, ""), atlasKey);
    if (atlas != nullptr && BoolOr(atlas, "premultiplied", atlasKey, false))
        Refuse(atlas, atlasKey, "the checker models labels of straight-alpha atlases only");
    std::set<char16_t> characters;
    // Without a "characters" key the font gets 0x20 to 0x7E, 95 characters. With one it gets just
    // those listed, and the set drops repeats.
    if (Find(entry, "characters") == nullptr)
        for (char16_t c = 0x20; c < 0x7F; ++c)
            characters.insert(c);
    for (char16_t c : Utf16(entry, key + ".characters", TextOr(entry, "characters", key, "")))
        characters.insert(c);
    auto font = std::make_unique<Font>();
    std::string error;
    std::filesystem::path source = TextOr(entry, "source", key, "");
    // A relative path counts from m_Folder; an absolute one is used as it stands.
    if (source.is_relative())
        source = m_Folder / source;
    if (!font->glyphs.Load(source.string(), IntOr(entry, "size", key, 16), characters,
                           BoolOr(entry, "kerning", key, true), error))
        Refuse(Find(entry, "source"), key + ".source", error);
    ReadSymbols(*entry, key, *font);
    // Stored only once glyphs and symbols are complete, so the cache holds no half-read font. The
    // map owns the font through a pointer, so the address returned stays valid as more fonts are
    // added.
    return (m_Fonts[name] = std::move(font)).get();
}

// Appends the label's pictures and returns true, or returns false with pictures untouched when
// BitmapFont has no font for it. The caret is added only when caretColor is given, and then points
// to four values, r, g, b and a.
bool LabelReader::Read(const toml::node& script, const std::string& key, const LabelPlacement& placement,
                       std::vector<WidgetPicture>& pictures, const double* caretColor)
{
    const toml::node* fields = Find(&script, "fields");
    const std::string at = key + ".fields";
    const Font* font = BitmapFont(fields, at);
    if (font == nullptr)
        return false;
    const LabelSettings settings = Settings(fields, at, placement.alpha);
    LabelLayout layout;
    std::string error;
    if (!LayOutLabel(settings, font->glyphs, font->symbols, layout, error))
        Refuse(fields, at, error);
    // Comes first and for every label laid out, so even one without visible glyphs leaves its
    // rectangle in the list.
    pictures.push_back(AreaPicture(placement, settings, layout));
    for (const LabelQuad& q : layout.quads)
    {
        // A symbol number of 0 or more picks the image and texels ReadSymbols stored at that
        // index; a negative one means an ordinary glyph, found by its character code.
        if (q.symbol >= 0)
        {
            pictures.push_back(QuadPicture(placement, q, font->symbolImages[size_t(q.symbol)],
                                           font->symbolTexels[size_t(q.symbol)]));
            continue;
        }
        const FontGlyph* glyph = font->glyphs.Find(q.code);
        // A glyph without ink, such as a space, gets no picture. The texel rectangle starts at (1,
        // 1) because the glyph's own texels begin one in from the coverage texture's edge.
        if (glyph->width > 0 && glyph->height > 0)
            pictures.push_back(QuadPicture(placement, q, glyph->coverage,
                                           {1, 1, double(glyph->width), double(glyph->height)}));
    }
    // Added last, after the text. Its height is the font size at the layout's scale: size 32 at
    // scale 0.5 gives 16 units.
    if (caretColor != nullptr)
        pictures.push_back(
            CaretPicture(placement, layout, layout.scale * float(font->glyphs.Size()), caretColor));
    return true;
}
