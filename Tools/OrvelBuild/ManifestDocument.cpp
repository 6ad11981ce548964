#include "Tools/OrvelBuild/ManifestDocument.h"

#include <algorithm>

namespace
{
// The text with every block's lines left empty, so what remains keeps its lines.
std::string WithoutBlocks(std::string_view text, const std::vector<ObjectBlock>& blocks)
{
    std::string rest;
    size_t from = 0;
    for (const ObjectBlock& block : blocks)
    {
        rest.append(text.substr(from, block.begin - from));
        rest.append(size_t(std::count(text.begin() + block.begin, text.begin() + block.end, '\n')), '\n');
        from = block.end;
    }
    rest.append(text.substr(from));
    return rest;
}

// The blocks can only be left out when the root has them nowhere to go but their scenes' new
// `objects` arrays: `scenes` made by its headers alone, and no scene with blocks that has
// `objects` already.
bool BlocksFit(const toml::table& root, const ObjectBlocks& found)
{
    const toml::array* scenes = root.get_as<toml::array>("scenes");
    if (scenes == nullptr || !scenes->is_array_of_tables() || scenes->size() != found.sceneHeaders)
        return false;
    return std::none_of(found.blocks.begin(), found.blocks.end(),
                        [&](const ObjectBlock& block)
                        { return scenes->get(block.scene)->as_table()->contains("objects"); });
}
} // namespace

ManifestDocument ManifestDocument::Read(const std::string& path)
{
    return ManifestDocument(ReadManifestText(path), path);
}

ManifestDocument::ManifestDocument(std::string text, std::string path)
    : m_Text(std::move(text)), m_Path(std::move(path))
{
    const std::optional<ObjectBlocks> found = FindObjectBlocks(m_Text);
    if (found && !found->blocks.empty())
        ParseSplit(*found);
    if (m_Blocks.empty())
    {
        m_Root = ParseManifest(m_Text, m_Path);
        m_Text = std::string(); // nothing more is parsed from it
    }
}

void ManifestDocument::ParseSplit(const ObjectBlocks& found)
{
    try
    {
        m_Root = ParseManifest(WithoutBlocks(m_Text, found.blocks), m_Path);
    }
    catch (const ManifestError& error)
    {
        // A block before the error holds the first error a whole parse would meet.
        for (const ObjectBlock& block : found.blocks)
            if (block.firstLine < error.line)
                m_Blocks.push_back(block);
        ThrowFirstUnparsedError();
        throw;
    }
    if (BlocksFit(m_Root, found))
        m_Blocks = found.blocks;
    else
        m_Root = toml::table();
}

size_t ManifestDocument::FirstBlockOf(size_t scene) const
{
    return size_t(std::partition_point(m_Blocks.begin(), m_Blocks.end(),
                                       [&](const ObjectBlock& block) { return block.scene < scene; }) -
                  m_Blocks.begin());
}

size_t ManifestDocument::BlockCount(size_t scene) const
{
    return FirstBlockOf(scene + 1) - FirstBlockOf(scene);
}

std::unique_ptr<toml::table> ManifestDocument::ParseBlock(size_t scene, size_t index)
{
    const size_t block = FirstBlockOf(scene) + index;
    std::unique_ptr<toml::table> parsed = ParseBlockAt(block);
    m_Parsed = std::max(m_Parsed, block + 1);
    if (m_Parsed == m_Blocks.size())
        m_Text = std::string(); // every block is parsed: the text, as large as the manifest, goes
    return parsed;
}

std::unique_ptr<toml::table> ManifestDocument::ParseBlockAt(size_t block) const
{
    const ObjectBlock& where = m_Blocks[block];
    if (where.end > m_Text.size())
        throw std::logic_error("a manifest block is parsed again after the last one");
    return std::make_unique<toml::table>(ParseManifestPart(
        std::string_view(m_Text).substr(where.begin, where.end - where.begin), m_Path, where.firstLine - 1));
}

toml::node& ManifestDocument::BlockObject(toml::table& block)
{
    toml::table* scenes = block.get_as<toml::table>("scenes");
    toml::array* objects = scenes != nullptr ? scenes->get_as<toml::array>("objects") : nullptr;
    if (objects == nullptr || objects->size() != 1)
        FailAt(block, "scenes.objects", "a game object block that does not hold one game object");
    return *objects->get(0);
}

void ManifestDocument::ThrowFirstUnparsedError()
{
    for (; m_Parsed < m_Blocks.size(); ++m_Parsed)
        ParseBlockAt(m_Parsed);
}

void ManifestDocument::ReleaseBlocks()
{
    ThrowFirstUnparsedError();
    m_Blocks = std::vector<ObjectBlock>();
    m_Parsed = 0;
    m_Text = std::string();
}
