/*
 * Parses the Basics manifest with toml++ and turns it into the lines a run must log.
 * ExpectedBasicsLines finds the FieldKinds component, then walks kFieldKindsLayout and gathers one
 * line per field, from the manifest where it gives a value and from a freshly created script
 * object where it does not. The checksum covers that joined text, so the order and spelling of the
 * lines both count. The helpers report a bad manifest by throwing ManifestProblem, which
 * ExpectedBasicsLines turns into false with an error.
 */
#include "Samples/Check/ExpectedValues.h"

#include "Scripts/Samples/FieldKinds.h"
#include "Scripts/Samples/FieldText.h"

#include <toml++/toml.h>

#include <cmath>
#include <sstream>

namespace
{
// Carries the reason alone; the catch in ExpectedBasicsLines puts the manifest's path in front. It
// does not derive from std::exception, so it needs that catch of its own.
struct ManifestProblem
{
    std::string message;
};

// As deep as the builder lets game objects nest.
constexpr int kMaxDepth = 128;

// Null both for a missing key and for a node that is not a table, so callers can look into a node
// before they know its type.
const toml::node* Find(const toml::node& table, const char* key)
{
    return table.is_table() ? table.as_table()->get(key) : nullptr;
}

const toml::array& ArrayAt(const toml::node& table, const char* key)
{
    // Static because the function returns a reference; a local array would be gone by the time the
    // caller walks it.
    static const toml::array kEmpty;
    const toml::node* value = Find(table, key);
    return value != nullptr && value->is_array() ? *value->as_array() : kEmpty;
}

// Counts an object and its descendants: one object with two childless children gives 1 + (1 + 1) =
// 3.
uint32_t CountGameObjects(const toml::array& objects, int depth)
{
    if (depth >= kMaxDepth)
        throw ManifestProblem{"game objects nest more than " + std::to_string(kMaxDepth) + " deep"};
    uint32_t count = 0;
    for (const toml::node& object : objects)
        count += 1 + CountGameObjects(ArrayAt(object, "children"), depth + 1);
    return count;
}

// An object's own components are looked at before its children's, and the first match in that
// depth-first order wins.
const toml::node* FindComponent(const toml::array& objects, const char* script, int depth)
{
    if (depth >= kMaxDepth)
        throw ManifestProblem{"game objects nest more than " + std::to_string(kMaxDepth) + " deep"};
    for (const toml::node& object : objects)
    {
        // A component without a string under "script" is passed over, not refused.
        for (const toml::node& component : ArrayAt(object, "components"))
            if (const toml::node* name = Find(component, "script");
                name && name->is_string() && name->as_string()->get() == script)
                return &component;
        if (const toml::node* found = FindComponent(ArrayAt(object, "children"), script, depth + 1))
            return found;
    }
    return nullptr;
}

[[noreturn]] void Fail(const std::string& field, const std::string& message)
{
    throw ManifestProblem{"FieldKinds field \"" + field + "\": " + message};
}

// Strict about the type: 3.0 is refused where an integer field is expected.
int64_t Integer(const toml::node& value, const std::string& field)
{
    if (!value.is_integer())
        Fail(field, "expected an integer");
    return value.as_integer()->get();
}

// TOML reads 3 as an integer and 3.0 as a float, so a real field accepts both spellings.
double Real(const toml::node& value, const std::string& field)
{
    if (value.is_integer())
        return double(value.as_integer()->get());
    if (!value.is_floating_point())
        Fail(field, "expected a number");
    return value.as_floating_point()->get();
}

std::string Text(const toml::node& value, const std::string& field)
{
    if (!value.is_string())
        Fail(field, "expected a string");
    return value.as_string()->get();
}

// A missing index counts as 0 and a missing label as empty text, but a value of the wrong type in
// either is refused.
std::string RecordText(const toml::node& value, const std::string& field)
{
    if (!value.is_table())
        Fail(field, "expected a table");
    const toml::node* index = Find(value, "index");
    const toml::node* label = Find(value, "label");
    return FieldText::Record({FieldText::Signed(index ? Integer(*index, field + ".index") : 0),
                              label ? Text(*label, field + ".label") : std::string()});
}

// Two elements rendered as a and b give "[a,b]", and an empty array gives "[]". The "[]" added to
// the field name marks an error as lying in an element.
template <class Render>
std::string ElementsText(const toml::node& value, const std::string& field, Render render)
{
    if (!value.is_array())
        Fail(field, "expected an array");
    std::string text = "[";
    for (const toml::node& element : *value.as_array())
    {
        // A length of 1 means only the bracket is written so far, so no comma is due.
        if (text.size() > 1)
            text += ',';
        text += render(element, field + "[]");
    }
    return text + "]";
}

// The kind from the layout, not the TOML type, decides how a value is read and written. The result
// feeds the checksum, so it must match the script's own text for the same value character by
// character.
std::string ValueText(FieldKind kind, const toml::node& value, const std::string& field)
{
    switch (kind)
    {
    case FieldKind::kBool:
        if (!value.is_boolean())
            Fail(field, "expected true or false");
        return FieldText::Bool(value.as_boolean()->get());
    case FieldKind::kChar:
    case FieldKind::kUnsigned:
        // Integer has checked the type by the time the sign is tested, which is why as_integer()
        // can be dereferenced below.
        if (Integer(value, field) < 0)
            Fail(field, "expected a value of at least 0");
        return FieldText::Unsigned(uint64_t(value.as_integer()->get()));
    case FieldKind::kSigned:
        return FieldText::Signed(Integer(value, field));
    case FieldKind::kSingle:
        // Narrowed to float first, so that the text is that of the rounded value: 0.1 becomes
        // about 0.1000000015.
        return FieldText::Single(float(Real(value, field)));
    case FieldKind::kDouble:
        return FieldText::Double(Real(value, field));
    case FieldKind::kString:
    case FieldKind::kObjectReference:
        return Text(value, field);
    case FieldKind::kRecord:
        return RecordText(value, field);
    case FieldKind::kSignedList:
        return ElementsText(value, field,
                            [](const toml::node& element, const std::string& key)
                            { return FieldText::Signed(Integer(element, key)); });
    case FieldKind::kStringArray:
        return ElementsText(value, field, Text);
    case FieldKind::kRecordList:
        return ElementsText(value, field, RecordText);
    }
    return {};
}

// The script's own text for the fields the manifest leaves out: one line per field, in field order.
std::vector<std::string> DefaultLines()
{
    // Creating the script object runs its own initialisers, so the defaults need not be repeated
    // here.
    calvex::Ref<FieldKinds> defaults = calvex::New<FieldKinds>();
    std::vector<std::string> lines;
    std::istringstream text(defaults->ValuesText());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line + "\n");
    return lines;
}
// "loaded <asset> from <bundle file>: N objects" for the scene's bundle loader, N the game objects
// of the bundle asset's prefab whose name it asks for; none without a loader.
std::vector<std::string> BundleLines(const toml::table& manifest, const toml::array& objects)
{
    const toml::node* loader = FindComponent(objects, "Basics.BundleLoader", 0);
    if (loader == nullptr)
        return {};
    const toml::node* fields = Find(*loader, "fields");
    const toml::node* asset = fields != nullptr ? Find(*fields, "asset") : nullptr;
    const toml::node* bundle = fields != nullptr ? Find(*fields, "bundle") : nullptr;
    // A scene without a loader is fine, but a loader that lacks either field is an error, since
    // its line could not be worked out.
    if (asset == nullptr || !asset->is_string() || bundle == nullptr || !bundle->is_string())
        throw ManifestProblem{"the BundleLoader component needs its bundle and asset fields"};
    const std::string path = bundle->as_string()->get();
    // "a/bonus" gives "bonus". Without a slash rfind returns npos, and npos + 1 wraps to 0, which
    // keeps the whole path.
    const std::string file = path.substr(path.rfind('/') + 1);
    for (const toml::node& entry : ArrayAt(manifest, "bundles"))
    {
        const toml::node* name = Find(entry, "file");
        if (name == nullptr || !name->is_string() || name->as_string()->get() != file)
            continue;
        for (const toml::node& bundled : ArrayAt(entry, "assets"))
        {
            const toml::node* prefab = Find(bundled, "prefab");
            const toml::node* prefabName = prefab != nullptr ? Find(*prefab, "name") : nullptr;
            if (prefabName == nullptr || !prefabName->is_string() ||
                prefabName->as_string()->get() != asset->as_string()->get())
                continue;
            // The prefab is wrapped in an array of one so that CountGameObjects counts its root as
            // well as its descendants.
            toml::array tree;
            tree.push_back(*prefab);
            return {"loaded " + asset->as_string()->get() + " from " + file + ": " +
                    std::to_string(CountGameObjects(tree, 0)) + " objects"};
        }
    }
    throw ManifestProblem{"no bundle \"" + file + "\" with a prefab named \"" + asset->as_string()->get() +
                          "\" under [[bundles]]"};
}
} // namespace

bool ExpectedBasicsLines(const std::string& manifestPath, std::vector<std::string>& lines, std::string& error)
{
    try
    {
        const toml::table manifest = toml::parse_file(manifestPath);
        const toml::array& scenes = ArrayAt(manifest, "scenes");
        if (scenes.empty())
            throw ManifestProblem{"the manifest lists no scene"};
        const toml::array& objects = ArrayAt(scenes[0], "objects");
        const toml::node* component = FindComponent(objects, "Basics.FieldKinds", 0);
        if (component == nullptr)
            throw ManifestProblem{"the first scene has no FieldKinds component"};
        const toml::node* fields = Find(*component, "fields");
        const std::vector<std::string> defaults = DefaultLines();
        std::string text;
        size_t i = 0;
        for (const FieldKindsEntry& entry : kFieldKindsLayout)
        {
            const toml::node* value = fields != nullptr ? Find(*fields, entry.name) : nullptr;
            // The defaults are matched by position, so they must have one line per layout entry in
            // the same order; i therefore advances for fields the manifest sets too.
            if (value == nullptr)
                text += defaults.at(i);
            else
                FieldText::AppendLine(text, entry.name, ValueText(entry.kind, *value, entry.name));
            ++i;
        }
        lines = {"game objects: " + std::to_string(CountGameObjects(objects, 0)),
                 "field checksum: " + FieldText::Checksum(text), "heard OnApplicationQuit"};
        for (std::string& line : BundleLines(manifest, objects))
            lines.push_back(std::move(line));
        return true;
    }
    catch (const ManifestProblem& problem)
    {
        error = manifestPath + ": " + problem.message;
    }
    catch (const toml::parse_error& failure)
    {
        // parse_error has to be caught before std::exception, its base, or the line of the syntax
        // error would be lost.
        error = manifestPath + ":" + std::to_string(failure.source().begin.line) + ": " +
                std::string(failure.description());
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
    }
    return false;
}
