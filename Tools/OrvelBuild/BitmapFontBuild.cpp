/*
 * Builds a prefab with the widget kit's font component for each bitmap font in the manifest. A
 * font wraps an engine font, has a glyph sheet as its own texture, or has its sheet packed into an
 * atlas. The methods share m_BitmapFonts and must run in order: ReadBitmapFonts fills it,
 * AddGlyphSheets hands sheets to an atlas before packing, PlaceGlyphSheets notes the packed
 * sprites, and BuildBitmapFonts writes the results. Mistakes in the manifest are reported through
 * FailAt with the key they come from.
 */
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cstring>

using TextRenderingPrivate::Font;

namespace
{
// Flattens the pairs into one list of previous character and amount in turn: 65 with -1 and 84
// with -2 become [65, -1, 84, -2]. Readers must therefore step by two.
toml::array KerningOf(const SheetGlyph& glyph)
{
    toml::array pairs;
    for (const auto& [previous, amount] : glyph.kerning)
    {
        pairs.push_back(int64_t(previous));
        pairs.push_back(int64_t(amount));
    }
    return pairs;
}

toml::table GlyphTable(const SheetGlyph& glyph, int32_t x, int32_t y)
{
    using namespace WidgetKit;
    toml::table table{{kGlyphFieldIndex, int64_t(glyph.code)},
                      {kGlyphFieldX, int64_t(x)},
                      {kGlyphFieldY, int64_t(y)},
                      {kGlyphFieldWidth, int64_t(glyph.width)},
                      {kGlyphFieldHeight, int64_t(glyph.height)},
                      {kGlyphFieldOffsetX, int64_t(glyph.offsetX)},
                      {kGlyphFieldOffsetY, int64_t(glyph.offsetY)},
                      {kGlyphFieldAdvance, int64_t(glyph.advance)},
                      {kGlyphFieldChannel, int64_t(0)}};
    // A glyph without kerning leaves the field out instead of storing an empty list.
    if (!glyph.kerning.empty())
        table.insert(kGlyphFieldKerning, KerningOf(glyph));
    return table;
}

// The glyph table: positions relative to the sheet, which is the whole texture or one atlas sprite.
toml::table FontDataTable(const GlyphSheet& sheet, int32_t size, const std::string& spriteName)
{
    using namespace WidgetKit;
    toml::array glyphs;
    for (const SheetGlyph& glyph : sheet.glyphs)
        glyphs.push_back(GlyphTable(glyph, glyph.x, glyph.y));
    // The sheet is square, so its one size serves as both width and height. Glyph positions count
    // from the sheet's corner and need no change wherever an atlas puts it.
    toml::table data{{kFontDataFieldSize, int64_t(size)},
                     {kFontDataFieldBaseOffset, int64_t(0)},
                     {kFontDataFieldTextureWidth, int64_t(sheet.size)},
                     {kFontDataFieldTextureHeight, int64_t(sheet.size)},
                     {kFontDataFieldGlyphs, std::move(glyphs)}};
    if (!spriteName.empty())
        data.insert(kFontDataFieldSpriteName, spriteName);
    return data;
}

// A rectangle in texture coordinates, origin bottom left.
toml::table RectTable(double x, double y, double width, double height)
{
    return toml::table{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}
} // namespace

void ObjectBuilder::ReadBitmapFonts()
{
    const toml::array& fonts = ArrayOf(m_Manifest, "bitmapFonts", "");
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        const std::string key = "bitmapFonts[" + std::to_string(i) + "]";
        const toml::table& entry = TableOf(fonts[i], key);
        CheckKeys(entry, ManifestTable::kBitmapFont, key);
        // The record keeps a pointer to the manifest table for later messages, so the manifest
        // must stay in place until BuildBitmapFonts is done.
        BitmapFontEntry font{ReadBitmapFontImport(entry, key, m_ManifestPath), &entry, key, {}, {}, false};
        ClaimAssetName(entry, font.font.name, key);
        // Only a font with its own texture gets its sheet here, under its own size limit. One that
        // goes into an atlas waits for AddGlyphSheets, where the atlas's limit applies.
        if (!font.font.source.empty() && font.font.atlas.empty())
            font.sheet = MakeGlyphSheet(font.font, entry, key, font.font.maxSize);
        m_BitmapFonts.push_back(std::move(font));
    }
}

// Must run before the atlas is packed, as it appends sprites to the list that packing works from.
void ObjectBuilder::AddGlyphSheets(AtlasImport& atlas, const std::string& key)
{
    for (BitmapFontEntry& font : m_BitmapFonts)
    {
        if (font.font.atlas != atlas.name)
            continue;
        // The sheet is later found in the atlas by the font's name, so that name must be free.
        // Sheets added earlier in this loop are in the list and are checked as well.
        for (const AtlasSpriteImport& sprite : atlas.sprites)
            if (sprite.name == font.font.name)
                FailAt(*Find(*font.entry, "name"), font.key + ".name",
                       "atlas \"" + atlas.name + "\" (" + key + ") has a sprite \"" + sprite.name +
                           "\" already, where the font's glyph sheet goes");
        font.sheet = MakeGlyphSheet(font.font, *font.entry, font.key, atlas.maxSize);
        AtlasSpriteImport sheet;
        sheet.name = font.font.name;
        sheet.at = font.entry;
        sheet.key = font.key;
        sheet.rgba = font.sheet.rgba;
        sheet.width = sheet.height = font.sheet.size;
        atlas.sprites.push_back(std::move(sheet));
    }
}

// Needs the packed result, but takes only the sprite names from it: BuildBitmapFonts checks
// symbols against them. No position is kept.
void ObjectBuilder::PlaceGlyphSheets(const AtlasImport& atlas, const PackedAtlas& packed)
{
    for (BitmapFontEntry& font : m_BitmapFonts)
    {
        if (font.font.atlas != atlas.name)
            continue;
        for (const PackedSprite& sprite : packed.sprites)
            font.atlasSprites.insert(sprite.name);
        // Tells BuildBitmapFonts that an atlas of the requested name really exists; a font still
        // unmarked there names an unknown one.
        font.packed = true;
    }
}

int32_t ObjectBuilder::MakeGlyphSheetMaterial(int32_t file, const GlyphSheet& sheet, const std::string& name,
                                              const toml::table& entry, const std::string& key)
{
    // The shader comes with the widget kit's assembly, so a manifest that does not list the
    // assembly fails here with a hint.
    const auto shader = m_Shaders.find(WidgetKit::kDefaultShaderName);
    if (shader == m_Shaders.end())
        FailAt(entry, key,
               std::string("a bitmap font's material is over the shader \"") + WidgetKit::kDefaultShaderName +
                   "\", which " + WidgetKit::kAssemblyFileName + " carries: list it under [[assemblies]]");
    return MakeSheetMaterial(file, sheet.rgba, sheet.size, true, shader->second, name, entry, key);
}

void ObjectBuilder::BuildBitmapFonts(int32_t file)
{
    using namespace WidgetKit;
    for (BitmapFontEntry& font : m_BitmapFonts)
    {
        const toml::table& entry = *font.entry;
        // Checked inside the loop, so a manifest without bitmap fonts does not need the script.
        if (m_Scripts.count(kFontClassName) == 0)
            FailAt(entry, font.key,
                   std::string("a font is a prefab holding the widget kit's ") + kFontClassName +
                       ": list it under [[scripts]] (class = \"" + kFontClassName + "\", assembly = \"" +
                       kAssemblyFileName + "\")");
        toml::table fields{{kFontFieldEngineFontSize, int64_t(font.font.size)}};
        if (!font.font.font.empty())
        {
            // Names in m_Assets cover more than fonts, so the object's class is checked too; a
            // name that belongs to another kind of asset is refused like a missing one.
            const auto wrapped = m_Assets.find(font.font.font);
            if (wrapped == m_Assets.end() ||
                DereferenceInstanceIDOfClass(wrapped->second, Font::kClassID) == nullptr)
                FailAt(*Find(entry, "font"), font.key + ".font",
                       "no font \"" + font.font.font + "\" under [[fonts]]");
            fields.insert(kFontFieldEngineFont, font.font.font);
            fields.insert(kFontFieldEngineFontStyle, int64_t(font.font.style));
        }
        else if (font.font.atlas.empty())
        {
            // The prefab refers to the material by name, so a font "Title" points at "Title
            // Material". The glyph area is the full unit rectangle because the sheet fills the
            // whole texture.
            MakeGlyphSheetMaterial(file, font.sheet, font.font.name, entry, font.key);
            fields.insert(kFontFieldMaterial, font.font.name + " Material");
            fields.insert(kFontFieldGlyphArea, RectTable(0, 0, 1, 1));
            fields.insert(kFontFieldFontData, FontDataTable(font.sheet, font.font.size, ""));
        }
        else
        {
            if (!font.packed)
                FailAt(*Find(entry, "atlas"), font.key + ".atlas",
                       "no atlas \"" + font.font.atlas + "\" under [[atlases]]");
            // The glyph sheet is the atlas's sprite of the font's name: the font finds its area there at
            // run time, and draws with the atlas's material.
            fields.insert(kFontFieldAtlas, font.font.atlas);
            fields.insert(kFontFieldFontData, FontDataTable(font.sheet, font.font.size, font.font.name));
            toml::array symbols;
            for (const BitmapFontSymbolImport& symbol : font.font.symbols)
            {
                // A symbol replaces a character sequence with a sprite, which must be in the same
                // atlas because the font draws with that atlas's material.
                if (font.atlasSprites.count(symbol.sprite) == 0)
                    FailAt(*Find(*symbol.at, "sprite"), symbol.key + ".sprite",
                           "atlas \"" + font.font.atlas + "\" has no sprite \"" + symbol.sprite + "\"");
                symbols.push_back(toml::table{{kSymbolFieldSequence, symbol.sequence},
                                              {kSymbolFieldSpriteName, symbol.sprite}});
            }
            if (!symbols.empty())
                fields.insert(kFontFieldSymbols, std::move(symbols));
        }
        toml::array components;
        components.push_back(toml::table{
            {"type", "MonoBehaviour"}, {"script", kFontClassName}, {"fields", std::move(fields)}});
        // The table lives on the heap and m_MadeTables owns it, so the reference stays valid after
        // this loop, even when the list grows.
        auto& prefab = *m_MadeTables.emplace_back(std::make_unique<toml::table>(
            toml::table{{"name", font.font.name}, {"components", std::move(components)}}));
        // Registers the prefab's game object under the font's name, so that the name now leads to
        // the prefab and not to its texture or material.
        m_Assets[font.font.name] = BuildGameObject(file, prefab, font.key, 0, 0).gameObject;
        m_Names.AddAsset(font.font.name, m_Assets[font.font.name]);
    }
}
