// [[avatars]]: avatar assets made from glTF skins, humanoid with a human bone map.
#include "Platform/ResolvedPath.h"
#include "Runtime/Animation/Avatar.h"
#include "Tools/OrvelBuild/AvatarBuild.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelBuild/ObjectBuilder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
std::string Indexed(const std::string& key, size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// Accepts whole numbers as well, and both limits are inside the range. NaN would pass the two
// comparisons, hence the finite test.
double NumberOf(const toml::node& value, const std::string& key, double low, double high)
{
    const std::optional<double> number = value.value<double>();
    if (!number || !std::isfinite(*number) || *number < low || *number > high)
    {
        char range[64];
        std::snprintf(range, sizeof range, "expected a number from %g to %g", low, high);
        // The kind found is named only when the value is no number; for a number out of range the
        // range says enough.
        FailAt(value, key, range + (number ? std::string() : ", found " + KindOf(value)));
    }
    return *number;
}

// The fallback is returned as it is, without the range check.
double NumberIn(const toml::table& entry, const char* name, const std::string& key, double fallback,
                double low, double high)
{
    const toml::node* value = Find(entry, name);
    return value != nullptr ? NumberOf(*value, Joined(key, name), low, high) : fallback;
}

// Null means only that the key is absent. A value of another type is an error, so a mistyped table
// is not silently ignored.
const toml::table* OptionalTable(const toml::table& entry, const char* name, const std::string& key)
{
    const toml::node* value = Find(entry, name);
    if (value == nullptr)
        return nullptr;
    if (!value->is_table())
        FailAt(*value, Joined(key, name), "expected a table, found " + KindOf(*value));
    return value->as_table();
}

// A key of a name table (human bones, muscles): one of names, else an error naming the nearest.
size_t NameIndex(const toml::node& at, const std::string& name, const std::vector<std::string>& names,
                 const std::string& where)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    // These views point into names, which outlives them as it belongs to the caller.
    std::vector<std::string_view> known(names.begin(), names.end());
    FailAt(at, where, "unknown key" + DidYouMean(NearestKey(name, known)));
}

// Collects the options an entry sets. Where a key is absent, scale, twist, limits and
// rootMotionBone are left as AvatarOptions starts them, while footOffset and the two stretches get
// the fallbacks given here.
AvatarOptions ReadAvatarOptions(const toml::table& entry, const std::string& key)
{
    AvatarOptions options;
    if (const toml::table* human = OptionalTable(entry, "human", key))
    {
        // The table's presence alone makes the avatar humanoid, even when it is empty.
        options.human = true;
        for (const auto& [name, node] : *human)
        {
            const std::string where = Joined(key + ".human", name.str());
            const size_t index = NameIndex(node, std::string(name.str()), AvatarBoneKeys(), where);
            if (!node.is_string())
                FailAt(node, where, "expected a node name, found " + KindOf(node));
            const std::string text = node.as_string()->get();
            CheckPlainText(node, text, where);
            // The key list holds the body bones first and the fingers after them, so one index
            // serves both maps: the key at position kBoneCount is finger 0. Reordering that list
            // would send names to the wrong bones.
            if (index < trovant::human::kBoneCount)
                options.bones[int(index)] = text;
            else
                options.fingers[int(index - trovant::human::kBoneCount)] = text;
        }
    }
    if (Find(entry, "rootMotionBone") != nullptr)
        options.rootMotionBone = TextOf(entry, "rootMotionBone", key, nullptr);
    if (const toml::node* scale = Find(entry, "scale"))
    {
        options.scale = NumberOf(*scale, key + ".scale", -1e6, 1e6);
        // NumberOf's limits are inclusive and cannot shut out 0 alone, so zero and negative scales
        // are refused here.
        if (*options.scale <= 0.0)
            FailAt(*scale, key + ".scale", "expected a positive number");
    }
    options.footOffset = NumberIn(entry, "footOffset", key, 0.0, -1e3, 1e3);
    options.armStretch = NumberIn(entry, "armStretch", key, 0.05, 0.0, 1.0);
    options.legStretch = NumberIn(entry, "legStretch", key, 0.05, 0.0, 1.0);
    if (const toml::node* twist = Find(entry, "twist"))
    {
        const toml::array* values = twist->as_array();
        if (values == nullptr || values->size() != 4)
            FailAt(*twist, key + ".twist", "expected an array of 4 numbers");
        for (size_t i = 0; i < 4; ++i)
            options.twist[i] = NumberOf(*values->get(i), Indexed(key + ".twist", i), 0.0, 1.0);
    }
    if (const toml::table* limits = OptionalTable(entry, "limits", key))
        for (const auto& [name, node] : *limits)
        {
            const std::string where = Joined(key + ".limits", name.str());
            // Called only to refuse an unknown muscle; the index is dropped because limits are
            // stored by name.
            NameIndex(node, std::string(name.str()), AvatarMuscleNames(), where);
            const toml::array* range = node.as_array();
            if (range == nullptr || range->size() != 2)
                FailAt(node, where, "expected [min, max] in degrees");
            // The two ranges meet at 0, so min can never exceed max, and they are equal only when
            // both are 0. [-30, 45] passes, while [10, 45] fails at its first element.
            const double low = NumberOf(*range->get(0), Indexed(where, 0), -180.0, 0.0);
            const double high = NumberOf(*range->get(1), Indexed(where, 1), 0.0, 180.0);
            if (low == high)
                FailAt(node, where, "min and max are both 0: the muscle could not move");
            options.limits[std::string(name.str())] = {low, high};
        }
    return options;
}
} // namespace

// Takes each entry from manifest to finished asset: options, node tree, avatar form, then the
// object itself. A failure throws at the key it comes from, so the entries after it are not built.
void ObjectBuilder::BuildAvatars(int32_t file)
{
    const toml::array& avatars = ArrayOf(m_Manifest, "avatars", "");
    for (size_t i = 0; i < avatars.size(); ++i)
    {
        const std::string key = Indexed("avatars", i);
        const toml::table& entry = TableOf(avatars[i], key);
        CheckKeys(entry, ManifestTable::kAvatar, key);
        const std::string name = TextOf(entry, "name", key, nullptr);
        ClaimAssetName(entry, name, key);
        fs::path source = TextOf(entry, "source", key, nullptr);
        if (source.is_relative())
            source = fs::path(m_ManifestPath).parent_path() / source;
        const std::string root = TextOf(entry, "root", key, nullptr);
        const AvatarOptions options = ReadAvatarOptions(entry, key);
        std::vector<ImportedNode> nodes;
        std::string reason;
        // The importer reports one text for all its failures, and the words "no node '" in it
        // decide whether the error points at root or source. Rewording that message in the
        // importer would move the error to source.
        if (!ImportGltfNodeTreeFile(ResolvedPath(source.string()), root, nodes, reason))
            FailAt(*Find(entry, reason.find("no node '") != std::string::npos ? "root" : "source"),
                   key + (reason.find("no node '") != std::string::npos ? ".root" : ".source"), reason);
        trovant::StoredAvatarConstant form;
        AvatarBuildError error;
        if (!BuildAvatarForm(nodes, options, form, error))
        {
            // The error's key names the option it comes from; the rig's own faults are the source's.
            const std::string option = error.key.substr(0, error.key.find('.'));
            // A key such as "limits.X" gives the option "limits" here, and the lines below look
            // for "X" inside that table. If the inner key is absent the error stays at the option,
            // and if the option is absent too it falls to the whole entry. An empty key points at
            // source.
            const toml::node* at = Find(entry, option.empty() ? "source" : option.c_str());
            if (at != nullptr && error.key.find('.') != std::string::npos && at->is_table())
                if (const toml::node* inner = Find(*at->as_table(), error.key.substr(option.size() + 1)))
                    at = inner;
            FailAt(at != nullptr ? *at : static_cast<const toml::node&>(entry),
                   key + "." + (error.key.empty() ? "source" : error.key), error.message);
        }
        // Taking nextLocalID and raising it in one step gives each avatar its own ID within the
        // file.
        auto* avatar = static_cast<Avatar*>(
            Make(file, m_Files[file].nextLocalID++, Avatar::kClassID, nullptr, key, true));
        avatar->SetName(name.c_str());
        // The form is moved into the avatar, so it must not be read after this call.
        if (!avatar->SetStoredForm(std::move(form)))
            FailAt(*Find(entry, "source"), key + ".source", "the rig does not make a valid avatar");
        // Registered only once the stored form is accepted, so both tables get the name of a
        // finished avatar, under the same instance ID.
        m_Assets[name] = avatar->GetInstanceID();
        m_Names.AddObjectAsset(name, avatar->GetInstanceID(), "Avatar");
    }
}
