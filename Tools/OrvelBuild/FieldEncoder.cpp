/*
 * Turns manifest values and a default object's bytes into one output stream by walking a type tree
 * in stored order. A cursor moves through the defaults alongside the output: a field without a
 * value is copied from there, while a field with a value is written fresh and the cursor skips the
 * stored field it replaces. Strings and arrays may differ in length between the two streams, so
 * each is aligned by its own position. Key paths are chained through the call stack and become
 * text when a value is refused. The same kind of walk, without writing, finds where a stored node
 * ends and which field holds a byte offset.
 */
#include "Tools/OrvelBuild/FieldEncoder.h"

#include "Runtime/Transfer/TransferFlags.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The flag asks for padding after the node's own bytes, so every walk tests it last.
bool HasAlignFlag(TypeTreeIterator node)
{
    return (node.GetNode().m_MetaFlag & kAlignBytesFlag) != 0;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
uint64_t Aligned(uint64_t position)
{
    return (position + 3) & ~uint64_t(3);
}

// Gives a null iterator when no child has the name; callers test for that to detect unknown keys.
TypeTreeIterator FindChild(TypeTreeIterator node, std::string_view name)
{
    TypeTreeIterator child = node.FirstChild();
    while (!child.IsNull() && name != child.Name())
        child = child.NextSibling();
    return child;
}

std::string NearestChild(TypeTreeIterator node, std::string_view name)
{
    std::vector<std::string_view> names;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    return NearestKey(name, names);
}

// Judged by children alone, so a composite type without fields is also a leaf and is handled by
// its m_ByteSize.
bool IsLeaf(TypeTreeIterator node)
{
    return node.FirstChild().IsNull();
}

// The element node of an "Array" node: its second child, after "size".
TypeTreeIterator ElementOf(TypeTreeIterator arrayNode)
{
    return arrayNode.FirstChild().NextSibling();
}

// A count that is negative or cut off by the end of the bytes reads as 0, so the callers' element
// loops do not run. memcpy is used because position need not suit an int32_t's alignment in
// memory.
int32_t ReadCount(const dynamic_array<uint8_t>& bytes, uint64_t position)
{
    int32_t count = 0;
    if (position + 4 <= bytes.size())
        std::memcpy(&count, bytes.data() + position, 4);
    return count < 0 ? 0 : count;
}

// Gives -1 for anything but a hexadecimal digit, which the caller must test before combining
// digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// position is shared by the whole recursion and moves past each node that does not hold the
// offset; true ends the walk at once. For an array of 4-byte integers with count 2 starting at 8,
// offsets 8 to 11 are its ".size", 12 to 15 are "[0]" and 16 to 19 are "[1]".
bool FieldAt(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, uint64_t& position, uint64_t offset,
             const std::string& path, std::string& found)
{
    if (IsLeaf(node))
    {
        const uint64_t size = node.GetNode().m_ByteSize;
        // The range is half open, so a leaf of size 0 never matches.
        if (offset >= position && offset < position + size)
        {
            found = path;
            return true;
        }
        position += size;
    }
    else if (node.GetNode().m_IsArray)
    {
        const int32_t count = ReadCount(bytes, position);
        if (offset >= position && offset < position + 4)
        {
            found = path + ".size";
            return true;
        }
        position += 4;
        // The test against the end of the bytes stops a count that promises more elements than are
        // stored.
        for (int32_t i = 0; i < count && position < bytes.size(); ++i)
            if (FieldAt(ElementOf(node), bytes, position, offset, path + "[" + std::to_string(i) + "]",
                        found))
                return true;
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            // The array node's own name is left out of the path, giving "m_List[2]" rather than
            // "m_List.Array[2]".
            const bool throughArray = child.GetNode().m_IsArray;
            if (FieldAt(child, bytes, position, offset, throughArray ? path : path + "." + child.Name(),
                        found))
                return true;
        }
    // Padding belongs to no leaf, so an offset inside it is stepped over and nothing is found.
    if (HasAlignFlag(node))
        position = Aligned(position);
    return false;
}
} // namespace

// Recurses to the root of the chain first, then adds this step's index or name on the way back.
std::string KeyPath::Text() const
{
    // A FieldValues entry already knows its full key, so it ends the chain and parent is not
    // consulted.
    if (value != nullptr)
        return values->KeyOf(*value);
    const std::string before = parent != nullptr ? parent->Text() : std::string();
    if (index >= 0)
        return before + "[" + std::to_string(index) + "]";
    return Joined(before, name);
}

// A repeated field is overwritten in its old slot, so fields stay unique and Get has at most one
// match. The entry holds only views and pointers.
void FieldValues::Add(std::string_view field, const toml::node& value, const char* suffix,
                      std::string_view name)
{
    for (Value& existing : m_Values)
        if (existing.field == field)
        {
            existing = Value{field, &value, suffix, name};
            return;
        }
    m_Values.push_back(Value{field, &value, suffix, name});
}

// The dot is dropped when the object has no key of its own, so an error names "m_Name" and not
// ".m_Name".
void FieldValues::AddTable(const toml::table& table)
{
    for (const auto& [name, value] : table)
        Add(name.str(), value, m_Key.empty() ? "" : ".", name.str());
}

// The pointer leads into m_Values, so a later Add may invalidate it.
const FieldValues::Value* FieldValues::Get(std::string_view field) const
{
    for (const Value& value : m_Values)
        if (value.field == field)
            return &value;
    return nullptr;
}

std::string FieldValues::KeyOf(const Value& value) const
{
    return m_Key + value.suffix + std::string(value.name);
}

// Must step over nodes just as CopyDefault does, because EncodeNode uses it to bring the cursor to
// the next field after an override.
uint64_t SkipStoredNode(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, uint64_t position)
{
    if (IsLeaf(node))
        position += node.GetNode().m_ByteSize;
    else if (node.GetNode().m_IsArray)
    {
        const int32_t count = ReadCount(bytes, position);
        position += 4;
        for (int32_t i = 0; i < count && position <= bytes.size(); ++i)
            position = SkipStoredNode(ElementOf(node), bytes, position);
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            position = SkipStoredNode(child, bytes, position);
    return HasAlignFlag(node) ? Aligned(position) : position;
}

// Each named step adds a leading dot, so the path arrives as ".m_A.m_B" and the first dot is cut
// off.
std::string FieldAtOffset(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint64_t offset)
{
    uint64_t position = 0;
    std::string found;
    FieldAt(tree.Root(), bytes, position, offset, "", found);
    return found.empty() ? found : found.substr(found[0] == '.' ? 1 : 0);
}

void FieldEncoder::SetElementDefaults(const char* typeName, dynamic_array<uint8_t> bytes)
{
    m_ElementDefaults[typeName] = std::move(bytes);
}

// m_Out, m_Options and m_Where hold for the length of this call and serve all the helpers below.
// out is cleared before the defaults are read, so the two must not be the same array.
void FieldEncoder::Encode(const TypeTree& tree, const dynamic_array<uint8_t>& defaults,
                          const FieldValues* values, Options options, dynamic_array<uint8_t>& out)
{
    out.clear();
    m_Out = &out;
    m_Options = options;
    m_Where = values != nullptr ? &values->Where() : nullptr;
    Cursor cursor{&defaults, 0};
    const TypeTreeIterator root = tree.Root();
    // The loop below looks up only names the tree has and would silently pass over an unknown
    // field, so these are refused first, before any byte is written.
    if (values != nullptr)
        for (const FieldValues::Value& value : values->All())
            if (FindChild(root, value.field).IsNull())
                Fail(*value.value, KeyPath{nullptr, values, &value},
                     std::string("no such field in ") + root.TypeName() +
                         DidYouMean(NearestChild(root, value.field)));
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const FieldValues::Value* value = values != nullptr ? values->Get(child.Name()) : nullptr;
        EncodeNode(child, value != nullptr ? value->value : nullptr, &cursor,
                   value != nullptr ? KeyPath{nullptr, values, value}
                                    : KeyPath{nullptr, nullptr, nullptr, child.Name()});
    }
    m_Out = nullptr;
    m_Where = nullptr;
}

void FieldEncoder::Fail(const toml::node& value, const KeyPath& key, const std::string& message) const
{
    FailAt(value, key.Text(), message, m_Where);
}

// Counts from the start of the output, which is why Encode begins with an empty one.
void FieldEncoder::Align()
{
    while (m_Out->size() % 4 != 0)
        m_Out->push_back(0);
}

// The tree sets the order of the output, not the table; a child the table lacks goes on with a
// null value and takes its default.
void FieldEncoder::EncodeChildren(TypeTreeIterator node, const toml::table* table, Cursor* defaults,
                                  const KeyPath& key)
{
    if (table != nullptr)
        for (const auto& [name, value] : *table)
            if (FindChild(node, name.str()).IsNull())
                Fail(value, KeyPath{&key, nullptr, nullptr, name.str()},
                     std::string("no such field in ") + node.TypeName() +
                         DidYouMean(NearestChild(node, name.str())));
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const toml::node* value = table != nullptr ? table->get(child.Name()) : nullptr;
        // The temporary key lives until the call returns, so deeper levels may point to it as
        // their parent.
        EncodeNode(child, value, defaults, KeyPath{&key, nullptr, nullptr, child.Name()});
    }
}

void FieldEncoder::Append(const void* bytes, size_t size)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_Out->insert(m_Out->end(), first, first + size);
}

// Reference, string and Hash128 are told apart by type name before the node's shape is looked at;
// a string would otherwise count as a wrapper around an array and demand an array value. A Hash128
// given as something other than a string falls through to the shape tests.
void FieldEncoder::EncodeNode(TypeTreeIterator node, const toml::node* value, Cursor* defaults,
                              const KeyPath& key)
{
    if (value == nullptr)
    {
        CopyDefault(node, defaults);
        return;
    }
    // Kept because encoding the children moves the cursor; the end of this method works out the
    // next position from here, whichever branch ran.
    const uint64_t before = defaults != nullptr ? defaults->position : 0;
    const std::string_view typeName = node.TypeName();
    if (typeName.starts_with("PPtr<"))
    {
        int32_t instanceID = 0;
        if (m_Resolver)
            instanceID = m_Resolver(*value, std::string(typeName), key);
        else if (m_Options.allowReferences && value->is_integer())
            instanceID = static_cast<int32_t>(value->as_integer()->get());
        else
            Fail(*value, key, "references between objects are made by the builder from names");
        // A reference takes twelve bytes: the ID in the first four, then an eight-byte path ID of
        // zero.
        const int64_t pathID = 0;
        Append(&instanceID, 4);
        Append(&pathID, 8);
    }
    else if (typeName == "string")
    {
        if (!value->is_string())
            Fail(*value, key, "expected a string, found " + KindOf(*value));
        const std::string& text = value->as_string()->get();
        if (!m_Options.freeText && HasControlCharacter(text))
            Fail(*value, key, kControlCharacterMessage);
        // The length is stored as an int32_t, and a longer text would not fit it.
        if (text.size() > size_t(std::numeric_limits<int32_t>::max()))
            Fail(*value, key, "the text is too long");
        const int32_t length = static_cast<int32_t>(text.size());
        Append(&length, 4);
        Append(text.data(), text.size());
        // Padded whatever this node's flag says, since its child nodes are not visited here. A
        // 5-byte text takes 4 + 5 + 3 = 12 bytes from an aligned start.
        Align();
    }
    else if (typeName == "Hash128" && value->is_string())
    {
        const std::string& text = value->as_string()->get();
        if (text.size() != 32)
            Fail(*value, key, "expected 32 hexadecimal digits");
        // Two digits make one byte, in text order: "a0" gives 10 * 16 + 0 = 160.
        for (size_t i = 0; i < 16; ++i)
        {
            const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
            if (high < 0 || low < 0)
                Fail(*value, key, "expected 32 hexadecimal digits");
            m_Out->push_back(static_cast<uint8_t>(high * 16 + low));
        }
    }
    else if (IsLeaf(node))
        EncodeLeaf(node, *value, key);
    else if (node.GetNode().m_IsArray)
        EncodeArray(node, *value, key);
    else if (node.FirstChild().GetNode().m_IsArray && node.FirstChild().NextSibling().IsNull())
        EncodeNode(node.FirstChild(), value, nullptr, key); // a vector or map: the value is its array
    else
    {
        if (!value->is_table())
            Fail(*value, key,
                 std::string("expected a table for ") + node.TypeName() + ", found " + KindOf(*value));
        EncodeChildren(node, value->as_table(), defaults, key);
    }
    // Adds nothing when the branch above has already aligned the output.
    if (HasAlignFlag(node))
        Align();
    if (defaults != nullptr)
        defaults->position = SkipStoredNode(node, *defaults->bytes, before);
}

// Builds the value in an eight-byte buffer and appends only the field's size, so wider leaves are
// refused first.
void FieldEncoder::EncodeLeaf(TypeTreeIterator node, const toml::node& value, const KeyPath& key)
{
    const std::string_view typeName = node.TypeName();
    const uint32_t size = static_cast<uint32_t>(node.GetNode().m_ByteSize);
    uint8_t bytes[8] = {};
    if (size > sizeof(bytes))
        Fail(value, key, "a field of this type is not written from a manifest value");
    if (typeName == "float" || typeName == "double")
    {
        // Integers are accepted too, so a manifest may write 1 for 1.0.
        if (!value.is_floating_point() && !value.is_integer())
            Fail(value, key, "expected a number, found " + KindOf(value));
        const double number =
            value.is_floating_point() ? value.as_floating_point()->get() : double(value.as_integer()->get());
        // Tested before narrowing, because a finite double can be too large for a float.
        if (!std::isfinite(number) || (size == 4 && std::fabs(number) > std::numeric_limits<float>::max()))
            Fail(value, key, "expected a finite number");
        if (size == 4)
        {
            const float single = static_cast<float>(number);
            std::memcpy(bytes, &single, 4);
        }
        else
            std::memcpy(bytes, &number, 8);
    }
    else if (typeName == "bool" || (size == 1 && value.is_boolean()))
    {
        if (!value.is_boolean())
            Fail(value, key, "expected true or false, found " + KindOf(value));
        bytes[0] = value.as_boolean()->get() ? 1 : 0;
    }
    else
    {
        if (!value.is_integer())
            Fail(value, key, "expected an integer, found " + KindOf(value));
        const int64_t number = value.as_integer()->get();
        const bool isUnsigned = typeName.starts_with("UInt") || typeName.starts_with("unsigned");
        const int bits = int(size) * 8;
        // An unsigned two-byte field takes 0 to 65535, a signed one -32768 to 32767. Eight bytes
        // are handled apart because the shifts would overflow; an unsigned eight-byte field ends
        // at the int64_t maximum, as the manifest's integers are signed.
        const int64_t low =
            isUnsigned ? 0 : (bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (bits - 1)));
        const int64_t high = bits == 64
                                 ? std::numeric_limits<int64_t>::max()
                                 : (isUnsigned ? (int64_t(1) << bits) - 1 : (int64_t(1) << (bits - 1)) - 1);
        if (size == 0 || number < low || number > high)
            Fail(value, key, "out of range for " + std::string(typeName));
        // The range check ensures that the bytes dropped hold only sign or zero extension: -2 in
        // two bytes is FE FF.
        std::memcpy(bytes, &number, size); // little-endian: the low bytes
    }
    Append(bytes, size);
}

// The manifest's array replaces the stored one whole: count and elements come from the manifest,
// and nothing is merged with the default object's elements. Fields an element leaves out come from
// the defaults registered for its type, or are zero without any.
void FieldEncoder::EncodeArray(TypeTreeIterator arrayNode, const toml::node& value, const KeyPath& key)
{
    if (!value.is_array())
        Fail(value, key, "expected an array, found " + KindOf(value));
    const toml::array& elements = *value.as_array();
    const int32_t count = static_cast<int32_t>(elements.size());
    Append(&count, 4);
    const TypeTreeIterator element = ElementOf(arrayNode);
    auto defaults = m_ElementDefaults.find(std::string(element.TypeName()));
    // A script field's elements are all "Generic Mono": the field names their class.
    if (defaults == m_ElementDefaults.end() && element.TypeName() == std::string_view("Generic Mono") &&
        !arrayNode.Parent().IsNull())
        defaults = m_ElementDefaults.find(std::string(arrayNode.Parent().TypeName()));
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const KeyPath elementKey{&key, nullptr, nullptr, {}, int64_t(i)};
        if (defaults != m_ElementDefaults.end())
        {
            // A new cursor for each element, so that each starts again at the first byte of the
            // same defaults.
            Cursor cursor{&defaults->second, 0};
            EncodeNode(element, &elements[i], &cursor, elementKey);
        }
        else
            EncodeNode(element, &elements[i], nullptr, elementKey);
    }
}

// With null defaults this writes zeros and empty arrays, which still gives the node a complete
// layout.
void FieldEncoder::CopyDefault(TypeTreeIterator node, Cursor* defaults)
{
    // Walked node by node rather than copied as one block, so alignment follows this stream's positions.
    if (IsLeaf(node))
    {
        const uint64_t size = node.GetNode().m_ByteSize;
        for (uint64_t i = 0; i < size; ++i)
        {
            const bool available = defaults != nullptr && defaults->position < defaults->bytes->size();
            // Past the end of the defaults zeros are written, yet the position keeps moving so
            // that later alignment is still counted correctly.
            m_Out->push_back(available ? (*defaults->bytes)[defaults->position] : 0);
            if (defaults != nullptr)
                ++defaults->position;
        }
    }
    else if (node.GetNode().m_IsArray)
    {
        const int32_t count = defaults != nullptr ? ReadCount(*defaults->bytes, defaults->position) : 0;
        Append(&count, 4);
        if (defaults != nullptr)
            defaults->position += 4;
        for (int32_t i = 0; i < count; ++i)
            CopyDefault(ElementOf(node), defaults);
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            CopyDefault(child, defaults);
    // The streams are padded separately: with 9 bytes written and the cursor at 13, the output
    // grows to 12 and the cursor moves to 16.
    if (HasAlignFlag(node))
    {
        Align();
        if (defaults != nullptr)
            defaults->position = Aligned(defaults->position);
    }
}
