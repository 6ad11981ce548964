#include "Tools/OrvelBuild/FieldEncoder.h"

#include "Runtime/Serialize/TransferFlags.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace
{
bool HasAlignFlag(TypeTreeIterator node)
{
    return (node.GetNode().m_MetaFlag & kAlignBytesFlag) != 0;
}

uint64_t Aligned(uint64_t position)
{
    return (position + 3) & ~uint64_t(3);
}

bool IsLeaf(TypeTreeIterator node)
{
    return node.FirstChild().IsNull();
}

// The element node of an "Array" node: its second child, after "size".
TypeTreeIterator ElementOf(TypeTreeIterator arrayNode)
{
    return arrayNode.FirstChild().NextSibling();
}

int32_t ReadCount(const dynamic_array<uint8_t>& bytes, uint64_t position)
{
    int32_t count = 0;
    if (position + 4 <= bytes.size())
        std::memcpy(&count, bytes.data() + position, 4);
    return count < 0 ? 0 : count;
}

std::string Describe(const toml::value& value)
{
    std::ostringstream text;
    text << value.type();
    return text.str();
}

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

bool FieldAt(TypeTreeIterator node, const dynamic_array<uint8_t>& bytes, uint64_t& position, uint64_t offset,
             const std::string& path, std::string& found)
{
    if (IsLeaf(node))
    {
        const uint64_t size = node.GetNode().m_ByteSize;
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
        for (int32_t i = 0; i < count && position < bytes.size(); ++i)
            if (FieldAt(ElementOf(node), bytes, position, offset, path + "[" + std::to_string(i) + "]",
                        found))
                return true;
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const bool throughArray = child.GetNode().m_IsArray;
            if (FieldAt(child, bytes, position, offset, throughArray ? path : path + "." + child.Name(),
                        found))
                return true;
        }
    if (HasAlignFlag(node))
        position = Aligned(position);
    return false;
}
} // namespace

std::string ManifestError::Describe() const
{
    return file + ":" + std::to_string(line) + ": " + key + ": " + what();
}

void FailAt(const toml::value& value, const std::string& key, const std::string& message)
{
    const toml::source_location where = value.location();
    throw ManifestError(where.file_name(), where.line(), key, message);
}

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

dynamic_array<uint8_t> FieldEncoder::Encode(const TypeTree& tree, const dynamic_array<uint8_t>& defaults,
                                            const toml::value* table, const std::string& keyPrefix,
                                            bool allowReferences)
{
    m_Out.clear();
    m_AllowReferences = allowReferences;
    Cursor cursor{&defaults, 0};
    if (table != nullptr && !table->is_table())
        FailAt(*table, keyPrefix, "expected a table, found " + Describe(*table));
    EncodeChildren(tree.Root(), table, &cursor, keyPrefix);
    dynamic_array<uint8_t> result(kMemTempAlloc);
    result.assign(m_Out.begin(), m_Out.end());
    return result;
}

void FieldEncoder::Align()
{
    while (m_Out.size() % 4 != 0)
        m_Out.push_back(0);
}

void FieldEncoder::EncodeChildren(TypeTreeIterator node, const toml::value* table, Cursor* defaults,
                                  const std::string& key)
{
    if (table != nullptr)
        for (const auto& [name, value] : table->as_table())
        {
            bool known = false;
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && !known;
                 child = child.NextSibling())
                known = name == child.Name();
            if (!known)
                FailAt(value, key.empty() ? name : key + "." + name,
                       std::string("no such field in ") + node.TypeName());
        }
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const toml::value* value =
            table != nullptr && table->contains(child.Name()) ? &table->at(child.Name()) : nullptr;
        EncodeNode(child, value, defaults, key.empty() ? child.Name() : key + "." + child.Name());
    }
}

void FieldEncoder::EncodeNode(TypeTreeIterator node, const toml::value* value, Cursor* defaults,
                              const std::string& key)
{
    if (value == nullptr)
    {
        CopyDefault(node, defaults);
        return;
    }
    const uint64_t before = defaults != nullptr ? defaults->position : 0;
    const std::string typeName = node.TypeName();
    if (typeName.rfind("PPtr<", 0) == 0)
    {
        int32_t instanceID = 0;
        if (m_Resolver)
            instanceID = m_Resolver(*value, typeName, key);
        else if (m_AllowReferences && value->is_integer())
            instanceID = static_cast<int32_t>(value->as_integer());
        else
            FailAt(*value, key, "references between objects are made by the builder from names");
        const int64_t pathID = 0;
        m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&instanceID),
                     reinterpret_cast<const uint8_t*>(&instanceID) + 4);
        m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&pathID),
                     reinterpret_cast<const uint8_t*>(&pathID) + 8);
    }
    else if (typeName == "string")
    {
        if (!value->is_string())
            FailAt(*value, key, "expected a string, found " + Describe(*value));
        const std::string& text = value->as_string().str;
        const int32_t length = static_cast<int32_t>(text.size());
        m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&length),
                     reinterpret_cast<const uint8_t*>(&length) + 4);
        m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(text.data()),
                     reinterpret_cast<const uint8_t*>(text.data()) + text.size());
        Align();
    }
    else if (typeName == "Hash128" && value->is_string())
    {
        const std::string& text = value->as_string().str;
        if (text.size() != 32)
            FailAt(*value, key, "expected 32 hexadecimal digits");
        for (size_t i = 0; i < 16; ++i)
        {
            const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
            if (high < 0 || low < 0)
                FailAt(*value, key, "expected 32 hexadecimal digits");
            m_Out.push_back(static_cast<uint8_t>(high * 16 + low));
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
            FailAt(*value, key,
                   std::string("expected a table for ") + node.TypeName() + ", found " + Describe(*value));
        EncodeChildren(node, value, defaults, key);
    }
    if (HasAlignFlag(node))
        Align();
    if (defaults != nullptr)
        defaults->position = SkipStoredNode(node, *defaults->bytes, before);
}

void FieldEncoder::EncodeLeaf(TypeTreeIterator node, const toml::value& value, const std::string& key)
{
    const std::string typeName = node.TypeName();
    const uint32_t size = static_cast<uint32_t>(node.GetNode().m_ByteSize);
    uint8_t bytes[8] = {};
    if (typeName == "float" || typeName == "double")
    {
        if (!value.is_floating() && !value.is_integer())
            FailAt(value, key, "expected a number, found " + Describe(value));
        const double number = value.is_floating() ? value.as_floating() : double(value.as_integer());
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
            FailAt(value, key, "expected true or false, found " + Describe(value));
        bytes[0] = value.as_boolean() ? 1 : 0;
    }
    else
    {
        if (!value.is_integer())
            FailAt(value, key, "expected an integer, found " + Describe(value));
        const int64_t number = value.as_integer();
        const bool isUnsigned = typeName.rfind("UInt", 0) == 0 || typeName.rfind("unsigned", 0) == 0;
        const int bits = int(size) * 8;
        const int64_t low =
            isUnsigned ? 0 : (bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t(1) << (bits - 1)));
        const int64_t high = bits == 64
                                 ? std::numeric_limits<int64_t>::max()
                                 : (isUnsigned ? (int64_t(1) << bits) - 1 : (int64_t(1) << (bits - 1)) - 1);
        if (number < low || number > high)
            FailAt(value, key, "out of range for " + typeName);
        std::memcpy(bytes, &number, size); // little-endian: the low bytes
    }
    m_Out.insert(m_Out.end(), bytes, bytes + size);
}

void FieldEncoder::EncodeArray(TypeTreeIterator arrayNode, const toml::value& value, const std::string& key)
{
    if (!value.is_array())
        FailAt(value, key, "expected an array, found " + Describe(value));
    const auto& elements = value.as_array();
    const int32_t count = static_cast<int32_t>(elements.size());
    m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&count),
                 reinterpret_cast<const uint8_t*>(&count) + 4);
    const TypeTreeIterator element = ElementOf(arrayNode);
    auto defaults = m_ElementDefaults.find(element.TypeName());
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const std::string elementKey = key + "[" + std::to_string(i) + "]";
        if (defaults != m_ElementDefaults.end())
        {
            Cursor cursor{&defaults->second, 0};
            EncodeNode(element, &elements[i], &cursor, elementKey);
        }
        else
            EncodeNode(element, &elements[i], nullptr, elementKey);
    }
}

void FieldEncoder::CopyDefault(TypeTreeIterator node, Cursor* defaults)
{
    // Walked node by node rather than copied as one block, so alignment follows this stream's positions.
    if (IsLeaf(node))
    {
        const uint64_t size = node.GetNode().m_ByteSize;
        for (uint64_t i = 0; i < size; ++i)
        {
            const bool available = defaults != nullptr && defaults->position < defaults->bytes->size();
            m_Out.push_back(available ? (*defaults->bytes)[defaults->position] : 0);
            if (defaults != nullptr)
                ++defaults->position;
        }
    }
    else if (node.GetNode().m_IsArray)
    {
        const int32_t count = defaults != nullptr ? ReadCount(*defaults->bytes, defaults->position) : 0;
        m_Out.insert(m_Out.end(), reinterpret_cast<const uint8_t*>(&count),
                     reinterpret_cast<const uint8_t*>(&count) + 4);
        if (defaults != nullptr)
            defaults->position += 4;
        for (int32_t i = 0; i < count; ++i)
            CopyDefault(ElementOf(node), defaults);
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            CopyDefault(child, defaults);
    if (HasAlignFlag(node))
    {
        Align();
        if (defaults != nullptr)
            defaults->position = Aligned(defaults->position);
    }
}
