/*
 * Works out the lines a probe is expected to log by replaying its manifest fields on a reference
 * model. The manifest gives the probe's fields and the description gives the model data; both must
 * be read without error before anything is evaluated. Frames then run in order from 1 to the last
 * logged one: the changes scheduled for a frame are set, the model is updated, and at a logged
 * frame the watched drawables and the draw order become text. Lines are appended to the caller's
 * list, so what it already holds stays in front.
 */
#include "Samples/Check/CharacterModelEval.h"

#include "Samples/Check/CharacterModelReference.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* kProbeScript = "CharacterModelSample.ModelProbe";

// Entry i of frames, parameters and values together is one scheduled change: at frames[i] the
// parameter parameters[i] gets values[i]. ReadProbeFields refuses lists of unequal length.
struct ProbeFields
{
    std::vector<int64_t> frames;
    std::vector<std::string> parameters;
    std::vector<double> values;
    std::vector<std::string> watch;
    std::string part;
    double partOpacity = 1;
};

// The result points into the given table, so that table must outlive it. The search stops at the
// first component whose script matches; when that one has no fields table the answer is null, even
// if a later one has.
const toml::table* FindProbeFields(const toml::table& manifest)
{
    const toml::array* scenes = manifest["scenes"].as_array();
    for (size_t s = 0; scenes != nullptr && s < scenes->size(); ++s)
    {
        const toml::array* objects =
            (*scenes)[s].as_table() ? (*(*scenes)[s].as_table())["objects"].as_array() : nullptr;
        for (size_t o = 0; objects != nullptr && o < objects->size(); ++o)
        {
            const toml::table* object = (*objects)[o].as_table();
            const toml::array* components = object ? (*object)["components"].as_array() : nullptr;
            for (size_t c = 0; components != nullptr && c < components->size(); ++c)
            {
                const toml::table* component = (*components)[c].as_table();
                if (component != nullptr && (*component)["script"].value_or(std::string()) == kProbeScript)
                    return (*component)["fields"].as_table();
            }
        }
    }
    return nullptr;
}

// One item that does not convert to T fails the whole list, and by then the items before it are
// already in out.
template <typename T> bool List(const toml::table& fields, const char* name, std::vector<T>& out)
{
    const toml::array* list = fields[name].as_array();
    if (list == nullptr)
        return false;
    for (const toml::node& item : *list)
    {
        const std::optional<T> value = item.value<T>();
        if (!value)
            return false;
        out.push_back(*value);
    }
    return true;
}

bool ReadProbeFields(const std::string& manifest, ProbeFields& probe, std::string& error)
{
    toml::table parsed;
    try
    {
        parsed = toml::parse_file(manifest);
    }
    catch (const toml::parse_error& failure)
    {
        error = manifest + ":" + std::to_string(failure.source().begin.line) + ": " +
                std::string(failure.description());
        return false;
    }
    const toml::table* fields = FindProbeFields(parsed);
    if (fields == nullptr)
    {
        error = manifest + ": no " + kProbeScript + " component with fields";
        return false;
    }
    // CharacterModelEvalLines indexes all three lists with one i, so their lengths have to agree
    // here.
    if (!List(*fields, "frames", probe.frames) || !List(*fields, "parameters", probe.parameters) ||
        !List(*fields, "values", probe.values) || !List(*fields, "watch", probe.watch) ||
        probe.frames.size() != probe.parameters.size() || probe.frames.size() != probe.values.size())
    {
        error = manifest + ": the probe's frames, parameters and values are not lists of one length, or its "
                           "watch list is missing";
        return false;
    }
    // A manifest without a part leaves the name empty, and then no part opacity is set at all.
    probe.part = (*fields)["part"].value_or(std::string());
    probe.partOpacity = (*fields)["partOpacity"].value_or(1.0);
    return true;
}

// Each number brings its own leading space, so the text can follow the word "points" directly: 1
// and 0.12345678 give " 1 0.123457".
std::string Numbers(const std::vector<double>& values)
{
    std::string text;
    for (double value : values)
    {
        char number[32];
        std::snprintf(number, sizeof(number), " %.6g", value);
        text += number;
    }
    return text;
}

void FrameLines(int frame, const ProbeFields& probe, const CharacterModelReference::ReferenceModel& model,
                std::vector<std::string>& lines)
{
    const std::string prefix = "model: frame " + std::to_string(frame);
    for (const std::string& id : probe.watch)
    {
        const int32_t index = model.DrawableIndex(id);
        if (index < 0)
        {
            lines.push_back(prefix + " drawable " + id + " missing");
            continue;
        }
        const CharacterModelReference::DrawableValues values = model.Drawable(index);
        char head[160];
        std::snprintf(head, sizeof(head), " drawable %s order %d opacity %.6g available %d points",
                      id.c_str(), int(values.order), values.opacity, values.available ? 1 : 0);
        lines.push_back(prefix + head + Numbers(values.points));
    }
    std::string draws = prefix + " draws";
    for (const CharacterModelReference::DrawCall& call : model.Draw())
        draws += " " + call.drawable;
    lines.push_back(draws);
}
} // namespace

bool CharacterModelEvalLines(const std::string& manifest, const std::string& description,
                             std::vector<std::string>& lines, std::string& error)
{
    ProbeFields probe;
    if (!ReadProbeFields(manifest, probe, error))
        return false;
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
    {
        error = read.error->Describe();
        return false;
    }
    CharacterModelReference::ReferenceModel model(read.description.data);
    if (!probe.part.empty())
        model.SetPartOpacity(probe.part, float(probe.partOpacity));
    const int last =
        *std::max_element(std::begin(kCharacterModelLogFrames), std::end(kCharacterModelLogFrames));
    for (int frame = 1; frame <= last; ++frame)
    {
        // Changes due in the same frame are applied in list order and before the update, so the
        // lines of that frame already show them.
        for (size_t i = 0; i < probe.frames.size(); ++i)
            if (probe.frames[i] == frame)
                model.SetParameter(probe.parameters[i], float(probe.values[i]));
        // Frames that are not logged are updated as well; only the text output is limited to the
        // logged ones.
        model.Update();
        if (std::find(std::begin(kCharacterModelLogFrames), std::end(kCharacterModelLogFrames), frame) !=
            std::end(kCharacterModelLogFrames))
            FrameLines(frame, probe, model, lines);
    }
    return true;
}
