#pragma once

#include "Samples/Check/AtlasDump.h"
#include "Samples/Check/LabelLayout.h"
#include "Samples/Check/WidgetScene.h"

#include <toml++/toml.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A label of the widget sample's manifest as the pictures it draws, worked
// out without the widget kit (LabelLayout.h): first its rectangle, which
// draws nothing (what shows there besides its quads is what lies below),
// then one picture per glyph, symbol and effect copy in drawing order. A
// glyph samples its FreeType coverage (FontGlyphs.h) from the font file its
// [[bitmapFonts]] entry names, a symbol the source image of its atlas sprite
// placed by the bundle's record. Labels of an engine font are left to the
// glyph check (GlyphCheck.h). What the layout does not model is refused.
struct LabelPlacement
{
    std::string name;
    WidgetAffine rootToLocal;
    std::vector<WidgetClip> clips;
    double alpha = 1; // of the panels
};

class LabelReader
{
public:
    LabelReader(const toml::table& manifest, const std::filesystem::path& folder,
                const std::map<std::string, AtlasRecord>& atlas)
        : m_Manifest(manifest), m_Folder(folder), m_Atlas(atlas)
    {
    }

    // False, adding nothing, for a label of an engine font; refuses (ManifestFields.h) what it cannot model.
    // With a caret colour, a text field's caret follows the glyphs: the label's line high, a pixel either
    // side of the end of its text.
    bool Read(const toml::node& script, const std::string& key, const LabelPlacement& placement,
              std::vector<WidgetPicture>& pictures, const double* caretColor = nullptr);

private:
    struct Font
    {
        FontGlyphs glyphs;
        std::vector<LabelSymbol> symbols;
        std::vector<std::shared_ptr<const WidgetTexture>> symbolImages;
        std::vector<std::array<double, 4>> symbolTexels; // x, y up, width, height in the image
    };

    const Font* BitmapFont(const toml::node* fields, const std::string& at);
    void ReadSymbols(const toml::node& entry, const std::string& key, Font& font);

    const toml::table& m_Manifest;
    std::filesystem::path m_Folder;
    const std::map<std::string, AtlasRecord>& m_Atlas;
    std::map<std::string, std::unique_ptr<Font>> m_Fonts;
};
