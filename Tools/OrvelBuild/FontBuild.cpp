// [[fonts]] and the built-in font: font assets made from the manifest, with the
// texture and material a dynamic font draws through.
#include "Platform/ResolvedPath.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Tools/OrvelBuild/BuiltinFont.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using TextRenderingPrivate::Font;

namespace
{
// The cap also keeps a source's size within FT_Long, which FamilyOfSource casts it to, even where
// that type has 32 bits.
constexpr uint64_t kMaxFontSourceBytes = uint64_t(1) << 30; // a WAV source's cap

std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// Reads an integer as well as a float, so 16 and 16.0 give the same result. The number is narrowed
// to float, so large integers lose digits: 16777217 comes back as 16777216.
float NumberOf(const toml::node& value, const std::string& key)
{
    const std::optional<double> number = value.value<double>();
    // FailAt must not return: the lines below dereference number without testing it again.
    if (!number)
        FailAt(value, key, "expected a number, found " + KindOf(value));
    // TOML can write nan and inf. The range test below would let nan through, since each
    // comparison with it is false, so this test has to stand on its own.
    if (!std::isfinite(*number))
        FailAt(value, key, "expected a finite number");
    if (std::fabs(*number) > 1e9)
        FailAt(value, key, "expected a number from -1e9 to 1e9");
    return float(*number);
}

// The fallback is for an absent key only and is returned unchecked. A key that is present with a
// wrong type or range is refused, not replaced.
float NumberIn(const toml::table& entry, const char* name, const std::string& key, float fallback)
{
    const toml::node* value = Find(entry, name);
    return value != nullptr ? NumberOf(*value, Joined(key, name)) : fallback;
}

// A required rectangle: there is no fallback, and an absent one is reported at the enclosing table
// because there is no value node to point at.
Rectf RectIn(const toml::table& entry, const char* name, const std::string& key)
{
    const toml::node* value = Find(entry, name);
    const std::string where = Joined(key, name);
    if (value == nullptr)
        FailAt(entry, where, "missing");
    const toml::array* numbers = value->as_array();
    if (numbers == nullptr || numbers->size() != 4)
        FailAt(*value, where, "expected [x, y, width, height]");
    // The size test above makes get(i) non-null for 0 to 3. A bad element is reported by its own
    // index, as in "uv[2]" under the character's key.
    float v[4];
    for (size_t i = 0; i < 4; ++i)
        v[i] = NumberOf(*numbers->get(i), Indexed(where, i));
    return Rectf{v[0], v[1], v[2], v[3]};
}

// Gives one name per array element, in manifest order, or fails. BuildFonts relies on this when it
// uses an index into the result as an index into the array.
std::vector<String> NamesIn(const toml::table& entry, const char* name, const std::string& key)
{
    std::vector<String> names;
    const toml::array& list = ArrayOf(entry, name, key);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string where = Indexed(Joined(key, name), i);
        if (!list[i].is_string())
            FailAt(list[i], where, "expected a string, found " + KindOf(list[i]));
        CheckPlainText(list[i], list[i].as_string()->get(), where);
        names.emplace_back(list[i].as_string()->get());
    }
    return names;
}

// Appends the characters of a font drawn from a ready texture. The index, uv, vert and advance
// keys are required; flipped keeps the default of CharacterInfo when it is absent.
void ReadCharacters(Font& font, const toml::table& entry, const std::string& key)
{
    const toml::array& characters = ArrayOf(entry, "characters", key);
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const std::string where = Indexed(Joined(key, "characters"), i);
        const toml::table& character = TableOf(characters[i], where);
        CheckKeys(character, ManifestTable::kFontCharacter, where);
        TextRenderingPrivate::CharacterInfo info;
        // The fallback -1 would turn into 4294967295 in the cast. It is not stored, because the
        // check that follows refuses a character without an index.
        info.index = uint32_t(IntegerIn(character, "index", where, -1, 0, INT32_MAX));
        if (Find(character, "index") == nullptr)
            FailAt(character, Joined(where, "index"), "missing");
        info.uv = RectIn(character, "uv", where);
        info.vert = RectIn(character, "vert", where);
        const toml::node* advance = Find(character, "advance");
        if (advance == nullptr)
            FailAt(character, Joined(where, "advance"), "missing");
        info.advance = NumberOf(*advance, Joined(where, "advance"));
        if (const toml::node* flipped = Find(character, "flipped"))
            info.flipped = BooleanOf(*flipped, Joined(where, "flipped"));
        font.m_CharacterRects.push_back(info);
    }
}

// Fills the font's kerning map for both kinds of font. Each part of a pair may be left out and
// then reads as 0.
void ReadKerning(Font& font, const toml::table& entry, const std::string& key)
{
    const toml::array& pairs = ArrayOf(entry, "kerning", key);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const std::string where = Indexed(Joined(key, "kerning"), i);
        const toml::table& pair = TableOf(pairs[i], where);
        for (const auto& [name, value] : pair)
            if (name.str() != "first" && name.str() != "second" && name.str() != "value")
                FailAt(value, Joined(where, name.str()), "unknown key (first, second and value are known)");
        // The upper bound 0xFFFF keeps the casts lossless; 65536 would otherwise wrap to 0 and
        // name another character.
        const TextRenderingPrivate::KerningPair characters{
            uint16_t(IntegerIn(pair, "first", where, 0, 0, 0xFFFF)),
            uint16_t(IntegerIn(pair, "second", where, 0, 0, 0xFFFF))};
        // Assigning through the key means that a pair listed twice keeps the value listed last.
        font.m_KerningValues[characters] = NumberIn(pair, "value", where, 0.0f);
    }
}

// The font file's bytes, read as a WAV source is: a regular file under the same cap, in one read.
std::vector<uint8_t> ReadFontSource(const toml::table& entry, const std::string& key,
                                    const std::string& manifestPath)
{
    // A relative source is taken from the manifest's folder, not from the working directory:
    // "fonts/a.ttf" in "game/m.toml" is read from "game/fonts/a.ttf".
    fs::path path = TextOf(entry, "source", key, nullptr);
    if (path.is_relative())
        path = fs::path(manifestPath).parent_path() / path;
    // The dereference needs the source key to be present. BuildFonts calls this only for an entry
    // that has one.
    const toml::node& at = *Find(entry, "source");
    std::vector<uint8_t> data = ReadSourceFile(path.string(), at, key + ".source", kMaxFontSourceBytes);
    if (data.empty())
        FailAt(at, key + ".source", "the font file is empty");
    return data;
}

// The family of the font file's first face, opened as the player opens it: a file FreeType cannot open is
// refused with FreeType's reason, where the player would only log that a font failed to load. Empty when
// the face names no family.
std::string FamilyOfSource(const std::vector<uint8_t>& data, const toml::node& source, const std::string& key)
{
    FT_Library library = TextRenderingPrivate::GetFreeTypeLibrary();
    if (library == nullptr)
        FailAt(source, key + ".source", "FreeType is not available to open the font file");
    FT_Face face = nullptr;
    // FreeType does not copy the buffer, so data has to outlive the face. The face is closed
    // before this function returns, which keeps that true.
    const FT_Error error = FT_New_Memory_Face(library, data.data(), FT_Long(data.size()), 0, &face);
    if (error != 0)
        FailAt(source, key + ".source",
               "not a font file FreeType can open: " + TextRenderingPrivate::FreeTypeErrorText(error));
    // The name belongs to the face, so it is copied into a string before FT_Done_Face frees it.
    const std::string family = face->family_name != nullptr ? face->family_name : "";
    FT_Done_Face(face);
    return family;
}
} // namespace

// Makes the texture and material under the two given local IDs and points the font at both. The
// font must already have its name, since both objects take it over; both callers set it first.
void ObjectBuilder::MakeDynamicFontTexture(Font& font, int32_t file, int64_t textureID, int64_t materialID,
                                           const std::string& key)
{
    auto* texture = static_cast<Texture2D*>(Make(file, textureID, Texture2D::kClassID, nullptr, key, true));
    texture->SetName(font.GetName());
    texture->InitTexture(256, 256, kTexFormatAlpha8, 0, 1, 1);
    // Alpha8 has one byte per texel, so the 256 by 256 level is exactly 65536 bytes. Clearing it
    // gives the font a blank texture to start from.
    std::fill_n(texture->GetTextureData()->GetData(), 256 * 256, uint8_t(0));
    auto* material =
        static_cast<Orvel::Material*>(Make(file, materialID, Orvel::Material::kClassID, nullptr, key, true));
    material->SetName(font.GetName());
    // The lookup has no fallback: the text shader must be in m_Shaders before a dynamic font is
    // made, for the built-in font as well.
    material->SetShader(PPtr<Shader>(m_Shaders.at("GUI/Text Shader")).Dereference());
    static const StaticPropertyName kMainTex("_MainTex");
    material->SetTextureProperty(kMainTex, texture);
    font.m_Texture = PPtr<Texture>(texture->GetInstanceID());
    font.m_DefaultMaterial = PPtr<Orvel::Material>(material->GetInstanceID());
}

// Works in two passes. The first makes and registers each font, the second resolves fallbacks by
// name, so a font can name one that stands later in the manifest. Textures must be in m_Assets
// before this runs, because a font with a texture looks it up there.
void ObjectBuilder::BuildFonts(int32_t file)
{
    const toml::array& fonts = ArrayOf(m_Manifest, "fonts", "");
    // Each entry either ends up here or fails the build, so built[i] stays matched to fonts[i] and
    // the second pass can rebuild the same key from i.
    std::vector<std::pair<Font*, const toml::table*>> built;
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        const std::string key = Indexed("fonts", i);
        const toml::table& entry = TableOf(fonts[i], key);
        CheckKeys(entry, ManifestTable::kFont, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        const bool dynamic = Find(entry, "source") != nullptr;
        // The two flags are equal both when source and texture are given and when neither is, so
        // one comparison refuses both cases.
        if (dynamic == (Find(entry, "texture") != nullptr))
            FailAt(entry, key, "give a font file (source) or a texture with characters, not both or neither");
        if (dynamic && Find(entry, "characters") != nullptr)
            FailAt(*Find(entry, "characters"), key + ".characters",
                   "a dynamic font makes its own characters");
        auto* font =
            static_cast<Font*>(Make(file, m_Files[file].nextLocalID++, Font::kClassID, nullptr, key, true));
        // Reset comes before the settings, which it could otherwise undo. The lineSpacing fallback
        // below also reads the value that the font holds after it.
        font->Reset();
        font->SetName(name.c_str());
        font->m_FontSize = int32_t(IntegerIn(entry, "size", key, 16, 1, Font::kMaxDynamicSize));
        font->m_FontNames = NamesIn(entry, "names", key);
        font->m_FontRenderingMode = int32_t(IntegerIn(entry, "renderingMode", key, 0, 0, 3));
        font->m_CharacterSpacing = int32_t(IntegerIn(entry, "characterSpacing", key, 1, 0, 64));
        font->m_CharacterPadding = int32_t(IntegerIn(entry, "characterPadding", key, 0, 0, 64));
        font->m_Tracking = NumberIn(entry, "tracking", key, 1.0f);
        font->m_DefaultStyle = uint32_t(IntegerIn(entry, "style", key, 0, 0, 3));
        font->m_LineSpacing = NumberIn(entry, "lineSpacing", key, font->m_LineSpacing);
        font->m_AsciiStartOffset = int32_t(IntegerIn(entry, "asciiStartOffset", key, 0, 0, 0xFFFF));
        ReadKerning(*font, entry, key);
        if (dynamic)
        {
            // Dynamic fonts get a fixed convertCase further down, so a value in the manifest is
            // refused instead of being silently dropped.
            if (Find(entry, "convertCase") != nullptr)
                FailAt(*Find(entry, "convertCase"), key + ".convertCase", "a dynamic font converts no case");
            const std::vector<uint8_t> data = ReadFontSource(entry, key, m_ManifestPath);
            const std::string family = FamilyOfSource(data, *Find(entry, "source"), key);
            // The bytes are stored in the font only after FreeType has opened them and reported a
            // family.
            font->m_FontData.assign(data.begin(), data.end());
            // Without names the font searches its own face by its family, as the player would otherwise
            // only find its fallback "Arial" (and log that the font has no names).
            if (Find(entry, "names") == nullptr && family.empty())
                FailAt(*Find(entry, "source"), key + ".source", "the font file names no family: give names");
            if (Find(entry, "names") == nullptr)
                font->m_FontNames = {String(family)};
            font->m_ConvertCase = Font::kDynamicConvertCase;
            MakeDynamicFontTexture(*font, file, m_Files[file].nextLocalID++, m_Files[file].nextLocalID++,
                                   key);
        }
        else
        {
            font->m_ConvertCase = int32_t(IntegerIn(entry, "convertCase", key, 0, 0, 2));
            const std::string texture = TextOf(entry, "texture", key, nullptr);
            // m_Assets holds assets of several kinds under one set of names, so a hit is not
            // enough: the object must also be a texture. A font's name given here is refused like
            // an unknown one.
            auto found = m_Assets.find(texture);
            if (found == m_Assets.end() ||
                DereferenceInstanceIDOfClass(found->second, Texture::kClassID) == nullptr)
                FailAt(*Find(entry, "texture"), key + ".texture",
                       "no texture \"" + texture + "\" under [[textures]]");
            font->m_Texture = PPtr<Texture>(found->second);
            ReadCharacters(*font, entry, key);
        }
        // Registering the font here is what lets the second pass find it, both as a fallback and
        // by its class.
        m_Assets[name] = font->GetInstanceID();
        m_Names.AddObjectAsset(name, font->GetInstanceID(), "Font");
        built.emplace_back(font, &entry);
    }
    // Fallbacks name other fonts, made earlier or later.
    for (size_t i = 0; i < built.size(); ++i)
    {
        const std::string key = Indexed("fonts", i);
        const std::vector<String> fallbacks = NamesIn(*built[i].second, "fallbacks", key);
        for (size_t j = 0; j < fallbacks.size(); ++j)
        {
            auto found = m_Assets.find(std::string(fallbacks[j].view()));
            // NamesIn returned one name per element, so j picks the matching node and the failure
            // lands on the fallback itself, not on the whole font.
            const toml::node& at = *ArrayOf(*built[i].second, "fallbacks", key).get(j);
            if (found == m_Assets.end() ||
                DereferenceInstanceIDOfClass(found->second, Font::kClassID) == nullptr)
                FailAt(at, Indexed(key + ".fallbacks", j),
                       "no font \"" + std::string(fallbacks[j].view()) + "\" under [[fonts]]");
            // Instance IDs are compared, so the test is on the object that the name resolved to.
            if (found->second == built[i].first->GetInstanceID())
                FailAt(at, Indexed(key + ".fallbacks", j), "a font is not its own fallback");
            // Fallbacks keep the order in which the manifest lists them.
            built[i].first->m_FallbackFonts.emplace_back(found->second);
        }
    }
}

// Makes the default font with its texture and material under the local IDs of the built-in
// resource table, where BuildFonts takes new ones from nextLocalID.
void ObjectBuilder::BuildBuiltinFont(int32_t file)
{
    size_t count = 0;
    const BuiltinResourceEntry* table = GetBuiltinResourceTable(count);
    int64_t fontID = 0, textureID = 0, materialID = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::string(table[i].name) == "Arial.ttf")
        {
            // The three objects share the name "Arial.ttf" in the table, so the class ID tells
            // which local ID belongs to which.
            if (table[i].classID == Font::kClassID)
                fontID = table[i].localID;
            else if (table[i].classID == Texture2D::kClassID)
                textureID = table[i].localID;
            else if (table[i].classID == Orvel::Material::kClassID)
                materialID = table[i].localID;
        }
    // Zero marks an ID that was not found. Nothing is made unless all three are there, so the font
    // is not left without its texture or material.
    if (fontID == 0 || textureID == 0 || materialID == 0)
        return;
    const std::string key = "default resources";
    auto* font = static_cast<Font*>(Make(file, fontID, Font::kClassID, nullptr, key, true));
    font->Reset();
    font->SetName("Arial");
    font->m_FontSize = 16;
    font->m_FontNames = {String("Arial")};
    font->m_ConvertCase = Font::kDynamicConvertCase;
    const std::span<const char> data = BuiltinFontData();
    font->m_FontData.assign(data.begin(), data.end());
    MakeDynamicFontTexture(*font, file, textureID, materialID, key);
}
