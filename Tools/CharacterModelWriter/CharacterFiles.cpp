/*
 * Turns a character's records into the text files and sound entries stored beside its model. As
 * each expression, motion, physics and pose text is generated, FileNamer appends it to the result
 * and returns the name by which the setting will refer to it. Those names gather in a SettingFiles
 * that mirrors the shape of the records. The setting is written last because its JSON quotes them
 * all.
 */
#include "Tools/CharacterModelWriter/CharacterFiles.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Tools/CharacterModelWriter/CharacterJson.h"

namespace PuppetWriter
{
namespace
{
// The resource the library's platform looks up for a name of the setting.
std::string ResourceOf(std::string name)
{
    const std::string suffix = Puppet::kResourceBytesSuffix;
    // The search resumes at the index of the cut, where the text after the removed suffix now
    // stands, so later occurrences go too.
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
        name.erase(at, suffix.size());
    return name;
}

class FileNamer
{
public:
    explicit FileNamer(CharacterFiles& files) : files_(files) {}

    // The setting's name of a new text file.
    std::string Text(const std::string& stem, std::string text)
    {
        const std::string name = stem + Puppet::kResourceBytesSuffix;
        files_.texts.push_back({ResourceOf(name), std::move(text)});
        return name;
    }

    std::string Sound(const Motion& motion)
    {
        // A silent motion adds no sound, but its empty name still takes a place in the group's
        // list, which keeps sounds and motions at the same index.
        if (motion.sound.empty())
            return "";
        // The number is the count of sounds stored so far, so it must be read before the push
        // below. Silent motions use up no number: if only the first and third motions have sounds,
        // they get 0 and 1.
        const std::string resource = std::string(Puppet::kVoiceFolder) + Puppet::kVoiceStem +
                                     std::to_string(files_.sounds.size()) +
                                     (motion.line.empty() ? "" : Puppet::kVoiceKeySeparator + motion.line);
        files_.sounds.push_back({resource, motion.sound, motion.soundLine, motion.soundKey});
        return resource + Puppet::kVoiceExtension;
    }

private:
    CharacterFiles& files_;
};
} // namespace

CharacterFiles WriteCharacterFiles(const ModelDescription& description, const std::string& name,
                                   const std::vector<std::string>& textures)
{
    const CharacterRecords& records = description.character;
    CharacterFiles files;
    files.model = name + ".moc";
    FileNamer namer(files);
    SettingFiles names;
    names.model = files.model;
    names.textures = textures;
    for (size_t i = 0; i < records.expressions.size(); ++i)
        names.expressions.push_back(namer.Text("expressions/e" + std::to_string(i) + ".json",
                                               ExpressionJson(records.expressions[i])));
    // The counter runs on across groups, so file names stay distinct: groups of two and one
    // motions give m0, m1 and m2.
    size_t motions = 0;
    for (const MotionGroup& group : records.motionGroups)
    {
        names.motions.emplace_back();
        names.sounds.emplace_back();
        for (const Motion& motion : group.motions)
        {
            names.motions.back().push_back(
                namer.Text("motions/m" + std::to_string(motions++) + ".mtn", motion.text));
            names.sounds.back().push_back(namer.Sound(motion));
        }
    }
    if (records.physics)
        names.physics = namer.Text("physics.json", PhysicsJson(*records.physics));
    if (records.pose)
        names.pose = namer.Text("pose.json", PoseJson(*records.pose));
    files.setting = {name + ".json", SettingJson(records, names)};
    return files;
}
} // namespace PuppetWriter
