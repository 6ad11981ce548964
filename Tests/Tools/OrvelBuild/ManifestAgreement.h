/*
 * Parses one text twice, at once and through ManifestDocument, and returns "" or a description of
 * the first difference. ManifestDifference is the entry point: it keeps each side's tree or error
 * and passes two good parses to TreeDifference. That compares everything but the scenes, then
 * leaves them to ScenesDifference, which parses the object blocks one by one as it reaches them.
 * NodeDifference does the comparing at each level by recursion.
 */
#pragma once

// Whether a manifest read block by block (ManifestDocument) says what the
// whole text parsed at once says: the same values of the same kinds at the
// same lines, or the same first error. Shared by the tests and the fuzz target.
#include "Tools/OrvelBuild/ManifestDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace manifestagreement
{
// "" when the two nodes hold the same values at the same lines, else where they part. A table's
// key `skip` is left out on both sides.
inline std::string NodeDifference(const toml::node& whole, const toml::node& split, const std::string& key,
                                  std::string_view skip = {})
{
    // This check comes first because the code below casts split to whole's type and dereferences
    // the result without a test.
    if (whole.type() != split.type())
        return key + ": " + KindOf(whole) + " against " + KindOf(split);
    if (LineOf(whole) != LineOf(split))
        return key + ": line " + std::to_string(LineOf(whole)) + " against " + std::to_string(LineOf(split));
    if (const toml::table* table = whole.as_table())
    {
        const toml::table& other = *split.as_table();
        // The skipped key is counted on each side by itself, since it may be in one table and not
        // in the other: three keys with "objects" match two keys without it.
        const size_t skipped = !skip.empty() && table->contains(skip) ? 1 : 0;
        const size_t otherSkipped = !skip.empty() && other.contains(skip) ? 1 : 0;
        if (table->size() - skipped != other.size() - otherSkipped)
            return key + ": " + std::to_string(table->size()) + " keys against " +
                   std::to_string(other.size());
        // Equal counts, and each name of one table found in the other, mean the same set of keys,
        // so no second loop the other way is needed.
        for (const auto& [name, value] : *table)
        {
            if (name.str() == skip)
                continue;
            const toml::node* found = other.get(name.str());
            if (found == nullptr)
                return Joined(key, name.str()) + ": missing";
            // skip is not passed down, so a key of that name deeper in the tree is still compared.
            if (std::string difference = NodeDifference(value, *found, Joined(key, name.str()));
                !difference.empty())
                return difference;
        }
        return "";
    }
    if (const toml::array* array = whole.as_array())
    {
        const toml::array& other = *split.as_array();
        if (array->size() != other.size())
            return key + ": " + std::to_string(array->size()) + " elements against " +
                   std::to_string(other.size());
        for (size_t i = 0; i < array->size(); ++i)
            if (std::string difference =
                    NodeDifference(*array->get(i), *other.get(i), key + "[" + std::to_string(i) + "]");
                !difference.empty())
                return difference;
        return "";
    }
    // Tables and arrays have returned by now. The lambda must still compile for them, which is
    // what its last branch is for.
    const bool same = whole.visit(
        [&](const auto& value)
        {
            using Node = std::remove_cvref_t<decltype(value)>;
            if constexpr (toml::is_value<Node>)
            {
                const auto& mine = value.get();
                const auto& theirs = split.as<typename Node::value_type>()->get();
                // NaN is unequal to itself, so a plain comparison would report a difference
                // between two equal texts holding nan. The second test is true just when both
                // sides are NaN.
                if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(mine)>>)
                    return mine == theirs || (mine != mine && theirs != theirs);
                else
                    return mine == theirs;
            }
            else
                return true;
        });
    return same ? "" : key + ": another value";
}

// The whole parse's scenes against the split root's with each scene's blocks put back.
inline std::string ScenesDifference(const toml::array& whole, const toml::array& split,
                                    ManifestDocument& document)
{
    if (whole.size() != split.size())
        return "scenes: " + std::to_string(whole.size()) + " against " + std::to_string(split.size());
    for (size_t i = 0; i < whole.size(); ++i)
    {
        const std::string key = "scenes[" + std::to_string(i) + "]";
        if (!whole.get(i)->is_table() || !split.get(i)->is_table())
            return NodeDifference(*whole.get(i), *split.get(i), key);
        const toml::table& scene = *whole.get(i)->as_table();
        const size_t blocks = document.BlockCount(i);
        // Without blocks the scene's objects, if it has any, are still in the split root, so the
        // scene is compared with no key left out.
        if (blocks == 0)
        {
            if (std::string difference = NodeDifference(scene, *split.get(i), key); !difference.empty())
                return difference;
            continue;
        }
        // For a scene read in blocks the objects are left out here and compared one by one below,
        // each against its own parsed block.
        if (std::string difference = NodeDifference(scene, *split.get(i), key, "objects");
            !difference.empty())
            return difference;
        // blocks is at least 1 here, so a missing array is a difference too. The equal sizes also
        // make every objects->get(o) below valid.
        const toml::array* objects = scene.get_as<toml::array>("objects");
        if (objects == nullptr || objects->size() != blocks)
            return key + ".objects: " + std::to_string(blocks) + " blocks";
        for (size_t o = 0; o < blocks; ++o)
        {
            // The block's table lives for one round of the loop. Its lines are compared with those
            // of the whole parse, so they must count from the start of the text, not of the block.
            std::unique_ptr<toml::table> block = document.ParseBlock(i, o);
            if (std::string difference =
                    NodeDifference(*objects->get(o), ManifestDocument::BlockObject(*block),
                                   key + ".objects[" + std::to_string(o) + "]");
                !difference.empty())
                return difference;
        }
    }
    return "";
}

// Compares the rest of the root before the scenes, so a difference there is the one reported when
// both differ. The scenes need their own comparison because the split root does not hold the
// objects that were read as blocks.
inline std::string TreeDifference(const toml::table& whole, ManifestDocument& document)
{
    toml::table& split = document.Root();
    if (std::string difference = NodeDifference(whole, split, "", "scenes"); !difference.empty())
        return difference;
    const toml::node* scenes = whole.get("scenes");
    const toml::node* splitScenes = split.get("scenes");
    if (scenes == nullptr || splitScenes == nullptr || !scenes->is_array() || !splitScenes->is_array())
        return scenes == nullptr && splitScenes == nullptr ? ""
                                                           : NodeDifference(*scenes, *splitScenes, "scenes");
    return ScenesDifference(*scenes->as_array(), *splitScenes->as_array(), document);
}

// "" when they agree; blocks tells how many object blocks the text splits into (0: read whole).
inline std::string ManifestDifference(std::string_view text, size_t* blocks = nullptr)
{
    // The count is taken before either parse, so the caller gets it for a text that fails as well.
    // No result and an empty list both give 0.
    if (blocks != nullptr)
    {
        const std::optional<ObjectBlocks> found = FindObjectBlocks(text);
        *blocks = found ? found->blocks.size() : 0;
    }
    // Stays empty when the whole parse throws, and is what the code below asks to tell a good text
    // from a bad one.
    std::optional<toml::table> whole;
    std::string wholeError, splitError;
    try
    {
        whole = ParseManifest(text, "m.toml");
    }
    catch (const ManifestError& error)
    {
        wholeError = error.Describe();
    }
    try
    {
        // Errors thrown while the document is made, while a block is parsed during the comparison,
        // or by the call below all end in the same handler, which keeps the description for the
        // last comparison.
        ManifestDocument document{std::string(text), "m.toml"};
        if (!whole)
        {
            // The whole text failed but the document could be made, so the error should be in a
            // block not parsed yet. Coming back from this call means that the blocks hide the
            // error, which is itself a difference.
            document.ThrowFirstUnparsedError();
            return "the whole text fails (" + wholeError + "), the blocks parse";
        }
        return TreeDifference(*whole, document);
    }
    catch (const ManifestError& error)
    {
        splitError = error.Describe();
    }
    if (whole)
        return "the whole text parses, the blocks fail: " + splitError;
    // Both sides got the file name m.toml, so the descriptions can be compared as whole strings.
    return wholeError == splitError ? "" : wholeError + " against " + splitError;
}
} // namespace manifestagreement
