// [[characters]]: a character model written from the model writer's description, with its textures.
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"
#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"
#include "Tools/OrvelBuild/TextureImport.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Counts from 0, so an error about the second entry of "characters" names it "characters[1]".
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// The folder the character's assets are listed under: a plain relative path without an empty step.
std::string FolderOf(const toml::table& entry, const std::string& key)
{
    const std::string folder = TextOf(entry, "resources", key, nullptr);
    // The result of Find is dereferenced unchecked, which relies on TextOf having refused an entry
    // without the key.
    const toml::node& at = *Find(entry, "resources");
    CheckPlainText(at, folder, Joined(key, "resources"));
    // The empty check stands first because front() and back() need at least one character. A
    // trailing '/' would be doubled later, when folder and name are joined with one of their own.
    if (folder.empty() || folder.front() == '/' || folder.back() == '/' ||
        folder.find("//") != std::string::npos)
        FailAt(at, Joined(key, "resources"),
               "expected a folder such as \"Characters/Hero\", without a leading, "
               "trailing or doubled '/'");
    return folder;
}

// The description's text, read as any source file of the manifest, its errors at the source value.
std::string ReadDescriptionSource(const toml::table& entry, const std::string& key,
                                  const std::string& manifest, std::string& path)
{
    // A relative source is taken from the manifest's folder, not the working directory: "hero.txt"
    // in "game/build.toml" is read from "game/hero.txt". An absolute one is used as it stands.
    fs::path source = TextOf(entry, "source", key, nullptr);
    if (source.is_relative())
        source = fs::path(manifest).parent_path() / source;
    // The caller needs this path to name the description in errors and to find the textures beside
    // it.
    path = source.string();
    return ReadSourceText(path, *Find(entry, "source"), Joined(key, "source"),
                          PuppetWriter::kMaxDescriptionBytes);
}

// A texture's resource path drops the ".png" its description gives, as the character's loader does.
std::string TexturePath(const std::string& folder, const std::string& png)
{
    constexpr std::string_view kSuffix = ".png";
    std::string stem = png;
    // "face.png" in "Characters/Hero" gives "Characters/Hero/face". A bare ".png" stays whole
    // instead of leaving an empty last step.
    if (stem.size() > kSuffix.size() && stem.ends_with(kSuffix))
        stem.resize(stem.size() - kSuffix.size());
    return folder + "/" + stem;
}
} // namespace

// The string may hold binary data such as the encoded model: std::string carries its length, so
// zero bytes do not end it.
void ObjectBuilder::AddCharacterText(int32_t file, const std::string& resourcePath, const std::string& bytes,
                                     const toml::node& at, const std::string& key)
{
    auto* asset = static_cast<TextAsset*>(
        Make(file, m_Files[file].nextLocalID++, TextAsset::kClassID, nullptr, key, true));
    asset->SetName(resourcePath.c_str());
    asset->AssignText(bytes);
    AddCharacterAsset(resourcePath, asset->GetInstanceID(), "TextAsset", at, key);
}

// Both kinds of character asset are registered here once their object exists. A pointer to at is
// kept in m_CharacterResources, so at must be a node that outlives that list, never a temporary.
void ObjectBuilder::AddCharacterAsset(const std::string& resourcePath, int32_t asset,
                                      const std::string& className, const toml::node& at,
                                      const std::string& key)
{
    // Assets share one namespace with those the other tables name.
    auto [earlier, added] = m_AssetLines.emplace(resourcePath, LineOf(at));
    // emplace leaves an existing entry alone, so earlier still holds the first asset's line. The
    // check comes before m_Assets is written, where the assignment would replace the first asset's
    // ID.
    if (!added)
        FailAt(at, key,
               "asset \"" + resourcePath + "\" is made twice (first at line " +
                   std::to_string(earlier->second) + ")");
    m_Assets[resourcePath] = asset;
    m_Names.AddObjectAsset(resourcePath, asset, className);
    m_CharacterResources.push_back({resourcePath, asset, &at, key});
}

void ObjectBuilder::AddCharacterTexture(int32_t file, const std::string& folder,
                                        const std::string& descriptionPath,
                                        const PuppetWriter::TextureSource& source, size_t index,
                                        const toml::node& at, const std::string& key)
{
    TextureImport import;
    import.name = TexturePath(folder, source.png);
    import.source = source.png;
    import.path = (fs::path(descriptionPath).parent_path() / source.png).string();
    import.format = kTexFormatRGBA32;
    import.mipMaps = false;
    import.filter = 1; // bilinear
    import.wrap = 1;   // clamp
    auto* texture = static_cast<Texture2D*>(
        Make(file, m_Files[file].nextLocalID++, Texture2D::kClassID, nullptr, key, true));
    // The importer names the value it reads the file from; here that is the description's png line.
    const toml::table entry{{"source", source.png}};
    // The importer's errors point at the temporary table above, which has no line in a file. They
    // are raised again at the texture's line in the description, under a key such as
    // "textures[0].png".
    try
    {
        ImportTexture(*texture, import, entry, key);
    }
    catch (const ManifestError& error)
    {
        throw ManifestError(descriptionPath, source.line, Indexed("textures", index) + ".png", error.what());
    }
    // Passes on at and not entry, because the pointer kept to it is used after entry is gone.
    AddCharacterAsset(import.name, texture->GetInstanceID(), "Texture2D", at, key);
}

// Each entry gives one model asset and one texture asset per texture of its description, all under
// the same folder. The name, the folder and the whole description are checked before the entry's
// first object is made.
void ObjectBuilder::BuildCharacters(int32_t file)
{
    const toml::array& entries = ArrayOf(m_Manifest, "characters", "");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string key = Indexed("characters", i);
        const toml::table& entry = TableOf(entries[i], key);
        CheckKeys(entry, ManifestTable::kCharacter, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        const toml::node& nameAt = *Find(entry, "name");
        CheckPlainText(nameAt, name, Joined(key, "name"));
        if (name.empty() || name.find('/') != std::string::npos)
            FailAt(nameAt, Joined(key, "name"), "expected a file name for the model, without '/'");
        const std::string folder = FolderOf(entry, key);
        std::string descriptionPath;
        const std::string text = ReadDescriptionSource(entry, key, m_ManifestPath, descriptionPath);
        const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescriptionText(text, descriptionPath);
        // The reader hands its error back as a value. It is thrown with the reader's own file and
        // line, before anything uses the description.
        if (read.error)
            throw ManifestError(read.error->file, read.error->line, read.error->key, read.error->message);
        const std::vector<uint8_t> model = PuppetWriter::EncodeModel(read.description.data);
        // A model path made twice is reported at the entry's name, a texture path made twice at
        // its source, since the textures are named in the description. The name "hero" in
        // "Characters/Hero" gives "Characters/Hero/hero.moc".
        AddCharacterText(file, folder + "/" + name + ".moc", std::string(model.begin(), model.end()), nameAt,
                         Joined(key, "name"));
        const std::vector<PuppetWriter::TextureSource>& textures = read.description.textures;
        for (size_t t = 0; t < textures.size(); ++t)
            AddCharacterTexture(file, folder, descriptionPath, textures[t], t, *Find(entry, "source"),
                                Joined(key, "source"));
    }
}
