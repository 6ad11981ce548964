/*
 * Builds the manifest reference as one Markdown string: a linked list of sections, then the
 * builder's own tables, then the engine classes' tables. The builder's tables come straight from
 * the key lists. An engine class has no such list, so a default object is made, written to bytes
 * and printed as text through its type tree, and that text is parsed back into table rows. Enum
 * names and number ranges are then looked up by class and field name. Every step appends to the
 * same string, so the order of calls is the order of the document.
 */
#include "Tools/OrvelBuild/ManifestReference.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tools/OrvelBuild/EnumFields.h"
#include "Tools/OrvelBuild/FieldRanges.h"
#include "Tools/OrvelBuild/ManifestKeys.h"
#include "Tools/OrvelData/StoredFieldPrinter.h"

#include <string_view>
#include <vector>

namespace
{
// The first instance ID of the objects made for their defaults: above any the builder gives out.
constexpr int32_t kFirstReferenceInstanceID = 1 << 28;

// Makes the link target of a heading by lowering letters, keeping digits, turning spaces and
// hyphens into hyphens and dropping the rest: "scenes[].objects[]" gives "scenesobjects". It has
// to agree with the anchors the Markdown renderer makes, or the links of the section list lead
// nowhere. Headings that differ only in dropped characters would share an anchor.
std::string Anchor(std::string_view heading)
{
    std::string anchor;
    for (char c : heading)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            anchor += c;
        else if (c >= 'A' && c <= 'Z')
            anchor += char(c - 'A' + 'a');
        else if (c == ' ' || c == '-')
            anchor += '-';
    return anchor;
}

std::string Code(std::string_view text)
{
    return "`" + std::string(text) + "`";
}

// Table headings as the manifest writes them are code; the names of kinds of table are not.
std::string Heading(std::string_view heading)
{
    // A bracket or a dot marks a manifest path, so "[bundle]" is set as code while "Camera" stays
    // plain text.
    return heading.find_first_of("[.") != std::string_view::npos ? Code(heading) : std::string(heading);
}

void AppendExample(std::string& out, std::string_view example)
{
    out += "\n```toml\n" + std::string(example) + "\n```\n";
}

void AppendSection(std::string& out, const ManifestSection& section)
{
    out += "\n### " + Heading(section.heading) + "\n\n" + std::string(section.meaning) + "\n\n";
    out += "| Key | Type | Default | Meaning |\n|---|---|---|---|\n";
    // Cell texts go in unescaped, so the key lists must keep '|' and line breaks out of them.
    for (const ManifestKey& key : section.keys)
    {
        // The two markers of ManifestKey::fallback become words here: "" prints as required, "-"
        // as none, and other text is shown as code.
        const std::string fallback = key.fallback.empty()  ? "required"
                                     : key.fallback == "-" ? "none"
                                                           : Code(key.fallback);
        std::string meaning(key.meaning);
        if (key.choices != nullptr)
            meaning += " One of " + key.choices() + ".";
        out += "| " + Code(key.name) + " | " + std::string(key.type) + " | " + fallback + " | " + meaning +
               " |\n";
    }
    AppendExample(out, section.example);
}

// One top-level field of a default object as the stored-field printer shows it.
struct FieldLine
{
    // An empty value means the field's composite is still being collected; finish in
    // TopLevelFields fills it in.
    std::string name, type, value;
};

// "name (type) = value" lines at the top level; a composite of scalars becomes "{ x = 0, y = 0 }", an
// array its count, anything deeper "(a table)".
std::vector<FieldLine> TopLevelFields(const std::string& printed)
{
    std::vector<FieldLine> fields;
    std::vector<std::string> members;
    bool nested = false;
    // Closes the field last pushed, once the lines below it have been seen. Fields that got their
    // value from their own line, scalars and arrays, are left alone. Members x = 0 and y = 0 give
    // "{ x = 0, y = 0 }", while a deeper level or no members at all gives "(a table)".
    auto finish = [&]
    {
        if (fields.empty() || !fields.back().value.empty())
            return;
        std::string joined;
        for (const std::string& member : members)
            joined += (joined.empty() ? "" : ", ") + member;
        fields.back().value = nested || members.empty() ? "(a table)" : "{ " + joined + " }";
    };
    size_t at = 0;
    while (at < printed.size())
    {
        // The last line may lack its newline: find then returns npos and min cuts the line at the
        // end of the text.
        const size_t end = std::min(printed.find('\n', at), printed.size());
        const std::string line = printed.substr(at, end - at);
        at = end + 1;
        const size_t indent = line.find_first_not_of(' ');
        const size_t open = line.find(" (");
        const size_t close = line.find(')', open == std::string::npos ? 0 : open);
        if (indent == std::string::npos || open == std::string::npos || close == std::string::npos)
            continue;
        const std::string name = line.substr(indent, open - indent);
        const std::string type = line.substr(open + 2, close - open - 2);
        const size_t equals = line.find(" = ", close);
        const std::string rest = line.substr(close + 1);
        if (indent == 0)
        {
            // The previous field must be finished before members and nested are cleared for this
            // one, since its value is made from them.
            finish();
            members.clear();
            nested = false;
            std::string value = equals != std::string::npos ? line.substr(equals + 3) : "";
            // Arrays show their count, read from the brackets after the type: "[0]" gives "[]",
            // "[1]" gives "(1 entry)" and "[3]" gives "(3 entries)". As this value is never empty,
            // finish ignores the element lines that follow.
            if (type == "vector" || type == "map" || type == "staticvector")
            {
                const size_t open = rest.find('['), close = rest.find(']');
                value = rest.find("[0]") != std::string::npos
                            ? "[]"
                            : "(" + rest.substr(open + 1, close - open - 1) +
                                  (rest.find("[1]") != std::string::npos ? " entry)" : " entries)");
            }
            fields.push_back({name, type, value});
        }
        else if (indent == 2 && equals != std::string::npos)
            members.push_back(name + " = " + line.substr(equals + 3));
        else if (indent >= 2)
            nested = true;
    }
    // No further top-level line comes to close the last field, so it is closed here.
    finish();
    return fields;
}

// What an array field holds, from its type tree: "array of string", or its elements' fields.
std::string ElementsOf(const TypeTree& tree, const std::string& field)
{
    // The element node is looked up in the type tree, not in the printed text, because a default
    // array is often empty and prints no elements.
    const TypeTreeIterator data = TypeTree::FindChildByPath(tree.Root(), (field + ".Array.data").c_str());
    if (data.IsNull())
        return "array";
    const std::string type = data.TypeName();
    // Cuts "PPtr<" and the closing ">": "PPtr<Mesh>" has 10 characters, so 4 are kept from index
    // 5, "Mesh".
    if (type.starts_with("PPtr<"))
        return "array of names of " + type.substr(5, type.size() - 6) + " objects";
    // Strings are matched by type name so that child nodes of a string are not listed as the
    // members of a table.
    if (data.FirstChild().IsNull() || type == "string")
        return "array of " + type + " values";
    std::string members;
    for (TypeTreeIterator member = data.FirstChild(); !member.IsNull(); member = member.NextSibling())
        members += (members.empty() ? "" : ", ") + Code(member.Name());
    return std::string("array of ") + data.TypeName() + " tables: " + members;
}

// The type tree and the printed defaults of one class; both stay empty when no object of the class
// could be produced.
struct ClassFields
{
    TypeTree tree;
    std::string printed;
};

// Produces a throwaway object, resets it to its defaults and records its layout and values. Tree
// and bytes must come from the same object in the same state, because the printer reads the bytes
// by walking the tree. The object is destroyed before printing, which needs just those two.
ClassFields DefaultFieldsOf(int32_t classID, int32_t instanceID)
{
    ClassFields fields;
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreationModeNormal);
    if (object == nullptr)
        return fields;
    object->Reset();
    object->ResetFull();
    GenerateObjectTypeTree(*object, fields.tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(*object, bytes, 0);
    DestroyObjectInstance(object);
    StoredFieldError error;
    PrintStoredFields(fields.tree.Root(), bytes.data(), bytes.size(), false, false, "", fields.printed,
                      error);
    return fields;
}

// Finds the allowed values of a field by exact class and field name. Enum names are searched
// before ranges and the first match wins; no match gives an empty text and so an empty cell.
// Entries for a member, such as "m_Size.x", don't match here and are added by the caller.
std::string NamedValuesOf(std::string_view className, const std::string& field)
{
    for (const EnumField& entry : EnumFields())
        if (className == entry.className && field == entry.field)
            return AllowedValuesText(entry);
    for (const FieldRange& entry : FieldRanges())
        if (className == entry.className && field == entry.field)
            return RangeText(entry);
    return {};
}

void AppendClassSection(std::string& out, const ManifestClassSection& section, int32_t instanceID)
{
    out += "\n### " + Heading(section.heading) + "\n\n" + std::string(section.meaning) +
           " The stored fields of " + Code(section.className) + "; a field left out keeps its default.\n\n";
    const int32_t classID = Object::ClassIDOfName(std::string(section.className).c_str());
    out += "| Field | Type | Default | Values |\n|---|---|---|---|\n";
    const ClassFields fields = DefaultFieldsOf(classID, instanceID);
    // Taken by value because the loop rewrites field.type for the reader.
    for (FieldLine field : TopLevelFields(fields.printed))
    {
        if (field.name == "m_GameObject" || field.name == "m_Enabled" || field.name == "m_ObjectHideFlags" ||
            field.name == "m_PrefabParentObject" || field.name == "m_PrefabInternal")
            continue; // set by the game object and the component's own keys
        std::string values = NamedValuesOf(section.className, field.name);
        // Enum fields and ranges of a member ("m_Shadows.m_Type", "m_Size.x") are named under it.
        const auto ofMember = [&](std::string_view entryClass, std::string_view entryField)
        { return section.className == entryClass && entryField.starts_with(field.name + "."); };
        // The dot in the prefix keeps a field from taking the entries of another whose name merely
        // starts the same: "m_Size" matches "m_Size.x" but not "m_SizeLimit.x".
        for (const EnumField& entry : EnumFields())
            if (ofMember(entry.className, entry.field))
                values += (values.empty() ? "" : "; ") + Code(entry.field) + ": " + AllowedValuesText(entry);
        for (const FieldRange& entry : FieldRanges())
            if (ofMember(entry.className, entry.field))
                values += (values.empty() ? "" : "; ") + Code(entry.field) + ": " + RangeText(entry);
        std::string fallback = Code(field.value);
        if (field.type.starts_with("PPtr<"))
        {
            // In the manifest a reference is written as a name, so "PPtr<Material>" is shown as
            // "name of a Material" and the printed default gives way to an empty name.
            field.type = "name of a " + field.type.substr(5, field.type.size() - 6);
            fallback = "`\"\"` (none)";
        }
        else if (field.type == "vector" || field.type == "staticvector" || field.type == "map")
        {
            field.type = ElementsOf(fields.tree, field.name);
            // Strips the parentheses TopLevelFields put around a count, so "(3 entries)" reads "3
            // entries" in the cell.
            fallback = field.value == "[]" ? "`[]`" : field.value.substr(1, field.value.size() - 2);
        }
        out += "| " + Code(field.name) + " | " + field.type + " | " + fallback + " | " + values + " |\n";
    }
    AppendExample(out, section.example);
}
} // namespace

std::string ManifestReferenceText()
{
    std::string out =
        "# Manifest reference\n\n"
        "`orvel-build MANIFEST OUT-FOLDER` builds a bundle from a TOML manifest. This is every "
        "section, key, type, default and named value it accepts, generated by "
        "`orvel-build --manifest-reference` from the builder's own tables; a test fails when the "
        "two differ.\n\n"
        "Errors name the manifest's file, line and key (`game.toml:12: "
        "scenes[0].objects[2].positon: unknown key (did you mean \"position\"?)`). References by "
        "name (a material's texture, a renderer's mesh, a script field's game object) name an "
        "asset or a game object of the same scene; the field's type picks which. Paths are "
        "relative to the manifest's folder.\n\n## Sections\n\n";
    // Both lists must be walked in full here and again below, since each link needs a section with
    // the same heading further down.
    for (const ManifestSection& section : ManifestSections())
        out += "- [" + Heading(section.heading) + "](#" + Anchor(section.heading) + ")\n";
    for (const ManifestClassSection& section : ManifestClassSections())
        out += "- [" + Heading(section.heading) + "](#" + Anchor(section.heading) + ")\n";
    out += "\n## Tables of the builder\n";
    for (const ManifestSection& section : ManifestSections())
        AppendSection(out, section);
    out +=
        "\n## Engine classes\n\nThese tables hold an engine class's stored fields under their stored "
        "names, as `orvel-data dump` shows them. Composite fields are tables (`{ x = 0, y = 1, z = 0 }`), "
        "arrays of composites are arrays of such tables, and a reference is the name of an asset or a game "
        "object, or `{ object = \"name\", component = \"class\" }` for one component of a game object (an "
        "event "
        "listener's `m_Receiver`).\n";
    int32_t instanceID = kFirstReferenceInstanceID;
    for (const ManifestClassSection& section : ManifestClassSections())
    {
        AppendClassSection(out, section, instanceID);
        // Gives each class section its own instance ID: the first uses 268435456, the second
        // 268435458.
        instanceID += 2;
    }
    return out;
}
