#pragma once

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ObjectBlocks.h"

#include <memory>
#include <string>
#include <vector>

// A parsed manifest. Where the text allows it, the scenes' `[[scenes.objects]]` blocks (most of a
// large manifest) are left out of the root and parsed one at a time as they are built, so only the
// rest and the block being built are held as trees. Either way the manifest parses or fails as the
// whole text would, with the same first error, and every node names its line in the file.
class ManifestDocument
{
public:
    // Reads the manifest file (see ReadManifest); throws a ManifestError.
    static ManifestDocument Read(const std::string& path);
    // Parses manifest text reported under path; throws the first syntax error.
    ManifestDocument(std::string text, std::string path);

    // Everything but the blocks left for later.
    toml::table& Root() { return m_Root; }
    const std::string& Path() const { return m_Path; }
    // The blocks of scene `scene` (from 0) left out of the root.
    size_t BlockCount(size_t scene) const;
    // Parses one of them (blocks parse in file order, each once): a document whose only node outside
    // `scenes.objects[0]` is the path there; BlockObject finds it. The text is let go with the last.
    std::unique_ptr<toml::table> ParseBlock(size_t scene, size_t index);
    static toml::node& BlockObject(toml::table& block);
    // Throws the first syntax error among the blocks not parsed yet: a whole parse reports it before
    // anything the builder finds.
    void ThrowFirstUnparsedError();
    // Every block is built: their text is let go (BlockCount is 0 from now on).
    void ReleaseBlocks();

private:
    void ParseSplit(const ObjectBlocks& found);
    size_t FirstBlockOf(size_t scene) const;
    std::unique_ptr<toml::table> ParseBlockAt(size_t block) const;

    std::string m_Text;
    std::string m_Path;
    toml::table m_Root;
    std::vector<ObjectBlock> m_Blocks; // in file order, so by scene
    size_t m_Parsed = 0;               // blocks parsed so far, from the first
};
