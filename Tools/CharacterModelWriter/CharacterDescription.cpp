/*
 * Turns the parsed tables of a character description into one CharacterRecords value, checked
 * against the model the character uses. The reader first collects the model's parameter, part and
 * drawable ids into sets, then walks the sections in a fixed order and fills the shared records as
 * it goes. Arrays of tables go through ForEachTable, which hands each entry to a callback together
 * with its own key for messages. The code counts on a failed check not returning, so the first
 * mistake met ends the reading. Motion and sound files are looked up from the description's
 * folder.
 */
#include "Tools/CharacterModelWriter/CharacterDescription.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Tools/CharacterModelWriter/JsonText.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/MotionFileCheck.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace PuppetWriter
{
namespace
{
// Fades are held as int32_t; this is the upper limit passed to IntegerOr ahead of the narrowing
// cast in Milliseconds.
constexpr int64_t kMaxMilliseconds = std::numeric_limits<int32_t>::max();

// Serves a single read: Read moves the records out, so a second call would start from moved-from
// ones.
class CharacterReader
{
public:
    // The ids are copied, so the model is not needed after construction, but the path is kept by
    // reference and must outlive the reader. A path without a folder, such as "hero.toml", gives
    // an empty folder_, and files are then looked up from the working directory.
    CharacterReader(const std::string& path, const PuppetData& model)
        : path_(path), folder_(std::filesystem::path(path).parent_path())
    {
        for (const ParameterSpec& parameter : model.parameters)
            parameters_.insert(parameter.id);
        for (const PuppetPart& part : model.parts)
        {
            parts_.insert(part.id);
            for (const MeshDrawable& drawable : part.drawables)
                drawables_.insert(drawable.id);
        }
    }

    CharacterRecords Read(const TableReader& top)
    {
        if (top.Has("setting"))
            Setting(TableReader(path_, top.TableAt(top.At("setting"), "setting"), "setting",
                                {"name", "hitAreas", "initialParameters", "initialParts", "layout"}));
        ForEachTable(top, "expressions", [this](const TableReader& entry) { Expression(entry); },
                     {"name", "fadeIn", "fadeOut", "params"});
        ForEachTable(top, "motions", [this](const TableReader& entry) { Motion(entry); },
                     {"group", "file", "sound", "line", "fadeIn", "fadeOut"});
        if (top.Has("physics"))
        {
            // Set before the entries are read, because Hair pushes through the optional. An empty
            // physics array therefore gives a present but empty list, which differs from having no
            // physics at all.
            records_.physics.emplace();
            ForEachTable(top, "physics", [this](const TableReader& entry) { Hair(entry); },
                         {"length", "resistance", "mass", "sources", "targets"});
        }
        if (top.Has("pose"))
            Pose(TableReader(path_, top.TableAt(top.At("pose"), "pose"), "pose", {"fade", "groups"}));
        return std::move(records_);
    }

private:
    // Calls read once per table, in array order. A missing array counts as an empty one and is no
    // error here, so a caller that needs at least one entry has to check that itself, as Pose does
    // for its parts.
    template <typename Read>
    void ForEachTable(const TableReader& owner, std::string_view name, Read read,
                      std::initializer_list<std::string_view> allowed)
    {
        if (!owner.Has(name))
            return;
        const toml::array& array = owner.Array(name);
        for (size_t i = 0; i < array.size(); ++i)
        {
            const std::string key = Indexed(owner.Key(name), i);
            read(TableReader(path_, owner.TableAt(array[i], key), key, allowed));
        }
    }

    // A text that goes into a JSON file, refused when the library's reader would read it otherwise.
    std::string JsonString(const TableReader& entry, std::string_view name)
    {
        std::string text = entry.Text(name);
        if (std::optional<std::string> problem = UnreadableInJson(text))
            entry.Fail(name, *problem);
        return text;
    }

    // Gives the id only if it is in names. The JSON check comes first, so an id the model does
    // have is still refused when it could not be read back; what only words the message.
    std::string Known(const TableReader& entry, std::string_view name, const std::set<std::string>& names,
                      const char* what)
    {
        std::string id = JsonString(entry, name);
        if (names.count(id) == 0)
            entry.Fail(name, std::string("the model has no ") + what + " \"" + id + "\"");
        return id;
    }

    int32_t Milliseconds(const TableReader& entry, std::string_view name, int32_t fallback)
    {
        // Gives a negative whole number, such as -5, its own message before the general range
        // check. Values of another type skip this test and are left to IntegerOr.
        if (entry.Has(name) && entry.At(name).is_integer() && entry.At(name).as_integer()->get() < 0)
            entry.Fail(name, "a negative fade");
        return int32_t(entry.IntegerOr(name, fallback, 0, kMaxMilliseconds));
    }

    // Keeps a missing fade apart from a fade of zero: "fadeIn = 0" gives 0, no fadeIn gives
    // nullopt. The fallback of 0 is not reached, since the member is known to be there.
    std::optional<int32_t> OptionalMilliseconds(const TableReader& entry, std::string_view name)
    {
        if (!entry.Has(name))
            return std::nullopt;
        return Milliseconds(entry, name, 0);
    }

    void Setting(const TableReader& setting)
    {
        if (setting.Has("name"))
            records_.name = JsonString(setting, "name");
        // Two hit areas may share a drawable but not a name.
        std::set<std::string> hitNames;
        ForEachTable(
            setting, "hitAreas",
            [&](const TableReader& entry)
            {
                HitArea area{JsonString(entry, "name"), Known(entry, "drawable", drawables_, "drawable")};
                if (!hitNames.insert(area.name).second)
                    entry.Fail("name", "duplicate: \"" + area.name + "\" comes twice");
                records_.hitAreas.push_back(area);
            },
            {"name", "drawable"});
        ForEachTable(setting, "initialParameters",
                     [&](const TableReader& entry)
                     {
                         records_.initialParameters.push_back(
                             {Known(entry, "id", parameters_, "parameter"), entry.Float("value")});
                     },
                     {"id", "value"});
        ForEachTable(
            setting, "initialParts",
            [&](const TableReader& entry) {
                records_.initialParts.push_back({Known(entry, "id", parts_, "part"), entry.Float("opacity")});
            },
            {"id", "opacity"});
        if (!setting.Has("layout"))
            return;
        // The layout's member names are not a fixed list, so its table is walked directly. That is
        // why the JSON check and the key for messages are made by hand here, for the member's name
        // instead of its value.
        const toml::table& layout = setting.TableAt(setting.At("layout"), setting.Key("layout"));
        for (const auto& [member, value] : layout)
        {
            const std::string key = Dotted(setting.Key("layout"), member.str());
            if (std::optional<std::string> problem = UnreadableInJson(member.str()))
                Refuse(path_, value, key, *problem);
            records_.layout.push_back({std::string(member.str()), setting.FloatOf(value, key)});
        }
    }

    void Expression(const TableReader& entry)
    {
        // The word struct is needed: inside the class, the method of the same name hides the type.
        // The same holds for Motion, Hair and Pose below.
        struct Expression expression;
        expression.name = JsonString(entry, "name");
        for (const struct Expression& other : records_.expressions)
            if (other.name == expression.name)
                entry.Fail("name", "duplicate: \"" + expression.name + "\" comes twice");
        // An expression without a fade gets 1000 milliseconds here, while a motion or pose keeps
        // the fade's absence in its record.
        expression.fadeIn = Milliseconds(entry, "fadeIn", 1000);
        expression.fadeOut = Milliseconds(entry, "fadeOut", 1000);
        ForEachTable(entry, "params",
                     [&](const TableReader& change)
                     {
                         ExpressionChange item;
                         item.id = Known(change, "id", parameters_, "parameter");
                         item.value = change.Float("value");
                         // A change without calc adds; a given word must match one of the three
                         // constants exactly.
                         item.calc = change.TextOr("calc", Puppet::kExpressionCalcAdd);
                         if (item.calc != Puppet::kExpressionCalcAdd &&
                             item.calc != Puppet::kExpressionCalcMultiply &&
                             item.calc != Puppet::kExpressionCalcSet)
                             change.Fail("calc", std::string("neither \"") + Puppet::kExpressionCalcAdd +
                                                     "\", \"" + Puppet::kExpressionCalcMultiply +
                                                     "\" nor \"" + Puppet::kExpressionCalcSet + "\"");
                         if (change.Has("def"))
                             item.def = change.Float("def");
                         expression.changes.push_back(item);
                     },
                     {"id", "value", "calc", "def"});
        records_.expressions.push_back(std::move(expression));
    }

    // A file beside the description, read whole within the description's own size limit.
    std::string FileText(const TableReader& entry, std::string_view name, const std::filesystem::path& file)
    {
        // A missing file sets the error; the second test turns away things that exist but are not
        // regular files, such as a folder. The size is checked before reading, so a file over the
        // limit is not loaded.
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (error || !std::filesystem::is_regular_file(file, error))
            entry.Fail(name, "no file at " + file.string());
        if (size > kMaxDescriptionBytes)
            entry.Fail(name,
                       file.string() + " is larger than " + std::to_string(kMaxDescriptionBytes) + " bytes");
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tests the input stream, not the text stream: copying an empty file marks only the text
        // stream as failed, so an empty file passes here and gives an empty text.
        if (!in)
            entry.Fail(name, "cannot read " + file.string());
        return text.str();
    }

    void Motion(const TableReader& entry)
    {
        const std::string group = JsonString(entry, "group");
        struct Motion motion;
        motion.file = entry.Text("file");
        const std::filesystem::path file = folder_ / motion.file;
        motion.text = FileText(entry, "file", file);
        // Thrown directly instead of through entry.Fail because the mistake lies inside the motion
        // file: the refusal carries that file's path and line, with the description's key to show
        // which entry named it.
        if (std::optional<MotionProblem> problem = CheckMotionText(motion.text, parameters_))
            throw Refusal{{file.string(), problem->line, entry.Key("file"), problem->message}};
        if (entry.Has("sound"))
        {
            motion.sound = entry.Text("sound");
            // The sound's line and key are stored with the motion so its place in the description
            // is still known once the entry's reader is gone. Only the file's presence is checked
            // here, not its content.
            motion.soundLine = entry.At("sound").source().begin.line;
            motion.soundKey = entry.Key("sound");
            std::error_code error;
            if (!std::filesystem::is_regular_file(folder_ / motion.sound, error))
                entry.Fail("sound", "no WAV file at " + (folder_ / motion.sound).string());
        }
        if (entry.Has("line"))
        {
            if (motion.sound.empty())
                entry.Fail("line", "a spoken line needs a sound");
            motion.line = entry.Text("line");
            // Starts out false for an empty text, so an empty line is refused as well. "greet-01"
            // passes, while "greet_01" fails at the underscore.
            bool plain = !motion.line.empty();
            for (char c : motion.line)
                plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '-');
            if (!plain)
                entry.Fail("line", "a text key is letters, digits and '-'");
        }
        motion.fadeIn = OptionalMilliseconds(entry, "fadeIn");
        motion.fadeOut = OptionalMilliseconds(entry, "fadeOut");
        // Groups keep the order in which they first appear, and motions their order within a
        // group: entries for idle, tap and idle give idle with two motions, then tap with one. The
        // return matters, as motion has been moved from by then.
        for (MotionGroup& existing : records_.motionGroups)
            if (existing.name == group)
            {
                existing.motions.push_back(std::move(motion));
                return;
            }
        records_.motionGroups.push_back({group, {std::move(motion)}});
    }

    // Reads the sources or the targets of one pendulum; kinds holds the words that list accepts,
    // so a kind allowed for a target can still be refused for a source.
    std::vector<PendulumInput> Inputs(const TableReader& hair, std::string_view name,
                                      std::initializer_list<const char*> kinds)
    {
        std::vector<PendulumInput> inputs;
        ForEachTable(hair, name,
                     [&](const TableReader& entry)
                     {
                         PendulumInput input;
                         input.id = Known(entry, "id", parameters_, "parameter");
                         input.kind = entry.Text("kind");
                         bool known = false;
                         std::string words;
                         for (const char* kind : kinds)
                         {
                             // The loop goes on after a match because words must name every
                             // accepted kind should the message be needed.
                             known = known || input.kind == kind;
                             words += std::string(words.empty() ? "" : ", ") + "\"" + kind + "\"";
                         }
                         if (!known)
                             entry.Fail("kind", "not one of " + words);
                         input.scale = entry.Float("scale");
                         input.weight = entry.Float("weight");
                         inputs.push_back(input);
                     },
                     {"id", "kind", "scale", "weight"});
        return inputs;
    }

    void Hair(const TableReader& entry)
    {
        struct Hair hair;
        hair.length = entry.Float("length");
        hair.resistance = entry.Float("resistance");
        hair.mass = entry.Float("mass");
        // Written as a negated comparison so that NaN is refused too; "mass <= 0" would let it
        // through.
        if (!(hair.mass > 0))
            entry.Fail("mass", "the pendulum's mass must be above 0");
        hair.sources = Inputs(entry, "sources",
                              {Puppet::kPhysicsKindX, Puppet::kPhysicsKindY, Puppet::kPhysicsKindAngle});
        hair.targets =
            Inputs(entry, "targets", {Puppet::kPhysicsKindAngle, Puppet::kPhysicsKindAngleVelocity});
        // Relies on Read having created the list before the first entry.
        records_.physics->push_back(std::move(hair));
    }

    void Pose(const TableReader& pose)
    {
        struct Pose result;
        result.fade = OptionalMilliseconds(pose, "fade");
        ForEachTable(pose, "groups",
                     [&](const TableReader& group)
                     {
                         std::vector<PosePart> parts;
                         ForEachTable(
                             group, "parts",
                             [&](const TableReader& entry)
                             {
                                 PosePart part{Known(entry, "id", parts_, "part"), {}};
                                 if (entry.Has("link"))
                                 {
                                     const toml::array& links = entry.Array("link");
                                     for (size_t i = 0; i < links.size(); ++i)
                                     {
                                         const std::string key = Indexed(entry.Key("link"), i);
                                         // as_string gives null for a value that is not a string,
                                         // so that is tested before the lookup. The lines below
                                         // dereference id and depend on Refuse not coming back.
                                         const auto* id = links[i].as_string();
                                         if (id == nullptr || parts_.count(id->get()) == 0)
                                             Refuse(path_, links[i], key, "names no part of the model");
                                         if (std::optional<std::string> problem = UnreadableInJson(id->get()))
                                             Refuse(path_, links[i], key, *problem);
                                         part.link.push_back(id->get());
                                     }
                                 }
                                 parts.push_back(std::move(part));
                             },
                             {"id", "link"});
                         // Catches a missing parts array as well as an empty one, since
                         // ForEachTable passes over both without a call.
                         if (parts.empty())
                             group.Fail("parts", "a pose group holds one part or more");
                         result.groups.push_back(std::move(parts));
                     },
                     {"parts"});
        // Set even when the pose has no groups, so a pose table that is present but empty still
        // differs from none.
        records_.pose = std::move(result);
    }

    const std::string& path_;
    std::filesystem::path folder_;
    std::set<std::string> parameters_, parts_, drawables_;
    CharacterRecords records_;
};
} // namespace

CharacterRecords ReadCharacterRecords(const TableReader& top, const std::string& path,
                                      const PuppetData& model)
{
    return CharacterReader(path, model).Read(top);
}
} // namespace PuppetWriter
