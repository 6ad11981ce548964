#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/CachedReader.h"
#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TransferFlags.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Runtime/Transfer/TypeTree.h"

// The tolerant read pass: runs a class's current transfer routine against
// data stored with another layout. Every field is found through the stored
// type tree by name (or a registered old name) at the position the tree
// gives; stored fields the class no longer has are skipped, fields that were
// not stored keep their values, and primitives stored as another type go
// through the conversion table. Under kSwapEndianess every stored value is
// byte-reversed. Impossible counts mark the stream corrupted and the read
// goes on with zeros.
class TolerantBinaryReader
{
public:
    enum FieldResult : int
    {
        kConvert = -1,     // stored as another type: use the conversion, if any
        kNotStored = 0,    // leave the field alone; no EndTransfer
        kReadMembers = 1,  // read member by member
        kReadDirectly = 2, // fixed size, same type, no alignment inside
    };

    TolerantBinaryReader();

    // Sets the reader up for one object; the caller then starts the returned
    // cached reader over [basePosition, basePosition + size).
    CachedReader& Init(TypeTreeIterator storedRoot, int64_t basePosition, int64_t size, uint32_t options,
                       int32_t label);

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* conversion, bool composite);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count);
    void EndArrayTransfer();
    bool DidReadLastField() const { return m_DidReadLastField; }

    void SetVersion(int16_t version);
    bool IsStoredVersionCurrent() const;
    bool IsStoredVersion(int16_t version) const;
    bool IsStoredVersionAtMost(int16_t version) const;
    void Align() {}

    void TransferTypeless(uint32_t* byteCount, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(uint32_t byteCount, void* data);

    template <typename T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);

    // Reads the current stored field as T at its stored position (swapped when asked).
    template <typename T> void ReadStoredValue(T& value)
    {
        ReadStoredValueAt(value, m_Fields.back().position);
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    uint32_t GetOptions() const { return m_Options; }
    int32_t GetMemoryLabel() const { return m_Label; }

private:
    // One open stored node. Kept small: one is pushed and popped per field.
    struct FieldRecord
    {
        uint32_t node; // index in the stored tree
        // Where the next child search starts (kFirstChild until the first search), and the
        // stream position there.
        uint32_t cachedChild;
        const char* requestedType;
        int64_t position;
        int64_t cachedChildPosition;
        int32_t version;
    };
    struct ArrayRecord
    {
        int64_t nextIndex;
        int64_t cachedPosition;
        int64_t cachedIndex;
    };
    // What skipping a stored node costs, worked out once per object for the
    // whole tree: the least bytes it takes and, for a node without arrays
    // below it, the bytes it takes from a position of each remainder modulo 4.
    struct SkipShape
    {
        int64_t leastBytes;
        int64_t bytesFrom[4];
        uint32_t nextSibling;
        bool arrayFree;
    };
    // The stream position of a node, remembered for the parent instance at
    // parentPosition; a node's place is fixed by its parent's place and the data.
    struct RememberedPosition
    {
        int64_t parentPosition;
        int64_t position;
    };

    static constexpr uint32_t kFirstChild = 0xFFFFFFFEu; // not looked up yet
    TypeTreeIterator NodeAt(uint32_t index) const { return TypeTreeIterator(m_StoredRoot.GetTree(), index); }
    const TypeTreeNode& StoredNode(const FieldRecord& record) const
    {
        return m_StoredRoot.GetTree()->GetNodes()[record.node];
    }
    template <typename T> void ReadStoredValueAt(T& value, int64_t at)
    {
        uint64_t position = static_cast<uint64_t>(at);
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cache.ReadAt(byte, position);
            value = byte != 0;
        }
        else
        {
            m_Cache.ReadAt(value, position);
            if (m_Options & kSwapEndianess)
                value = ByteSwapped(value);
        }
    }
    // The stored child of the current record and its position; kNotFound when it is not stored.
    // Node indices rather than iterators travel between these helpers: they are cheaper to pass.
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;
    uint32_t FindChild(const char* name, int64_t& position);
    // FindChild when the field is the one the search rests on (read in stored order), inline.
    uint32_t FindChildQuickly(const char* name, int64_t& position)
    {
        const FieldRecord& parent = m_Fields.back();
        if (parent.cachedChild != kFirstChild && !StoredNode(parent).m_IsArray &&
            SameText(NodeAt(parent.cachedChild).Name(), name))
        {
            position = parent.cachedChildPosition;
            return parent.cachedChild;
        }
        return FindChild(name, position);
    }
    // Whether a stored node's type is typeName. A common-string type name against a stored
    // common offset is settled by the offsets alone, without fetching the text.
    bool StoredTypeIs(uint32_t node, const char* typeName) const
    {
        const TypeTree& tree = *m_StoredRoot.GetTree();
        uint32_t stored = tree.GetNodes()[node].m_TypeStrOffset;
        uintptr_t address = reinterpret_cast<uintptr_t>(typeName);
        bool common = address >= reinterpret_cast<uintptr_t>(kCommonStringsBegin) &&
                      address < reinterpret_cast<uintptr_t>(kCommonStringsEnd);
        if (common && (stored & kCommonStringBit))
            return stored == (kCommonStringBit | static_cast<uint32_t>(typeName - kCommonStringsBegin));
        return SameText(tree.GetString(stored), typeName);
    }
    // Moves the current record's search past a child that was just read.
    void AdvancePast(uint32_t closedNode, int64_t closedPosition);
    template <typename T> void TransferPrimitive(T& value, const char* name);
    void PushField(TypeTreeIterator node, const char* requestedType, int64_t position);
    int64_t ElementPosition(TypeTreeIterator element, int64_t firstPosition);
    int64_t SkipStored(TypeTreeIterator node, int64_t position);
    int64_t SkipArray(TypeTreeIterator node, int64_t position);
    // The position after child, which starts at position under a parent at parentPosition.
    int64_t SkipChild(uint32_t child, int64_t position, int64_t parentPosition);
    const SkipShape& ShapeOf(uint32_t node);
    uint32_t NextSiblingOf(uint32_t node);
    uint32_t FirstChildOf(uint32_t node) const;
    int32_t CountWidth(uint32_t sizeNode) const;
    void BuildSkipShapes();
    int32_t ReadStoredCount(int64_t position, int32_t width);
    template <typename Element> void ReadElements(Element* elements, int32_t count);
    template <typename T> bool BeginContainer(const char* name, const char* typeName, int32_t& count);

    uint32_t m_Options = 0;
    void* m_UserData = nullptr;
    int32_t m_Label = kMemDefault;
    CachedReader m_Cache;
    int64_t m_BasePosition = 0;
    int64_t m_Size = 0;
    TypeTreeIterator m_StoredRoot;
    dynamic_array<FieldRecord> m_Fields;
    dynamic_array<ArrayRecord> m_Arrays;
    dynamic_array<SkipShape> m_Shapes;
    dynamic_array<RememberedPosition> m_Remembered;
    bool m_DidReadLastField = false;
};

// The common case without a record: a primitive stored with its own type is
// read at its position and the search moves past it. Another stored type
// opens a record for the conversion function.
template <typename T> void TolerantBinaryReader::TransferPrimitive(T& value, const char* name)
{
    m_DidReadLastField = false;
    int64_t position;
    uint32_t index = m_Fields.empty() ? kNotFound : FindChildQuickly(name, position);
    if (index == kNotFound)
        return;
    const char* typeName = PrimitiveTypeName<T>::kName;
    if (StoredTypeIs(index, typeName))
    {
        ReadStoredValueAt(value, position);
        m_DidReadLastField = true;
        AdvancePast(index, position);
        return;
    }
    TypeTreeIterator found = NodeAt(index);
    PushField(found, typeName, position);
    if (ConversionFunction conversion = FindTypeConversion(found.TypeName(), typeName))
        conversion(&value, *this);
    EndTransfer();
}

template <typename Element> void TolerantBinaryReader::ReadElements(Element* elements, int32_t count)
{
    if (count == 0)
        return;
    if constexpr (SerializeBlockCopyable<Element>)
    {
        // One probe of the first element: a stored array of exactly this type reads in one block.
        int result = BeginTransfer("data", PrimitiveTypeName<Element>::kName, nullptr, false);
        if (result == kReadDirectly && StoredNode(m_Fields.back()).m_ByteSize == sizeof(Element))
        {
            m_Cache.SetPosition(static_cast<uint64_t>(m_Fields.back().position));
            m_Cache.ReadBytes(elements, uint64_t(count) * sizeof(Element));
            if (m_Options & kSwapEndianess)
                for (int32_t i = 0; i < count; ++i)
                    elements[i] = ByteSwapped(elements[i]);
            EndTransfer();
            return;
        }
        if (result != kNotStored)
            EndTransfer();
        m_Arrays.back().nextIndex = 0;
    }
    for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        Transfer(elements[i], "data");
}

template <typename T>
bool TolerantBinaryReader::BeginContainer(const char* name, const char* typeName, int32_t& count)
{
    if (BeginTransfer(name, typeName, nullptr, true) == kNotStored)
        return false;
    count = 0;
    if (BeginArrayTransfer("Array", "Array", count))
        return true;
    EndTransfer();
    return false;
}

template <typename T> void TolerantBinaryReader::Transfer(T& value, const char* name, uint32_t)
{
    if constexpr (SerializePrimitive<T>)
        TransferPrimitive(value, name);
    else if constexpr (SerializeString<T> || SerializeArray<T>)
    {
        int32_t count;
        if (!BeginContainer<T>(name, SerializeString<T> ? "string" : "vector", count))
            return;
        SetContainerLabelIfEmpty(value, m_Label);
        value.resize(count);
        ReadElements(value.data(), static_cast<int32_t>(value.size()));
        EndArrayTransfer();
        EndTransfer();
    }
    else if constexpr (SerializeMap<T>)
    {
        int32_t count;
        if (!BeginContainer<T>(name, "map", count))
            return;
        value.clear();
        for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        {
            SerializeMapPair<typename T::key_type, typename T::mapped_type> pair;
            Transfer(pair, "data");
            value.emplace(std::move(pair.first), std::move(pair.second));
        }
        EndArrayTransfer();
        EndTransfer();
    }
    else
    {
        if (BeginTransfer(name, T::GetTypeString(), nullptr, true) == kNotStored)
            return;
        value.Transfer(*this);
        EndTransfer();
    }
}

// Reads a plain serializable value whose stored root is "Base" of typeName;
// false when nothing is stored.
template <typename T> bool ReadTolerant(T& value, const char* typeName, TolerantBinaryReader& reader)
{
    if (reader.BeginTransfer("Base", typeName, nullptr, true) == TolerantBinaryReader::kNotStored)
        return false;
    value.Transfer(reader);
    reader.EndTransfer();
    return true;
}
