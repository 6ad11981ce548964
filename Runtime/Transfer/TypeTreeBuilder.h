#pragma once

#include "Runtime/Transfer/SerializeTraits.h"
#include "Runtime/Transfer/TransferFlags.h"
#include "Runtime/Transfer/TypeTree.h"

// The type-tree pass: every field a transfer routine hands over becomes a
// node of the tree, with its byte size, version, meta flags and, when its
// address lies inside the object (or the managed part of a script
// component), its byte offset. The tree then describes exactly the bytes the
// write pass produces.
class TypeTreeBuilder
{
public:
    TypeTreeBuilder(TypeTree& tree, uint32_t options = 0, void* userData = nullptr);

    // The object whose field addresses become byte offsets, and optionally the managed part.
    void SetObjectRange(const void* base, int32_t size)
    {
        m_ObjectBase = static_cast<const uint8_t*>(base), m_ObjectSize = size;
    }
    void SetManagedRange(const void* base, int32_t size)
    {
        m_ManagedBase = static_cast<const uint8_t*>(base), m_ManagedSize = size;
    }

    uint32_t GetOptions() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }

    void BeginTransfer(const char* name, const char* typeName, const void* data, uint32_t metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                            uint32_t metaFlags);
    void EndArrayTransfer();
    void SetVersion(int16_t version);
    // ORs flags into the open node; the children opened after it inherit them.
    void AddMetaFlag(uint32_t flags);
    void Align();
    void TransferTypeless(uint32_t* byteCount, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(uint32_t, const void*) {}

    template <typename T> void Transfer(T& value, const char* name, uint32_t metaFlags = 0);

private:
    void SetByteSize(int32_t size) { m_Tree.GetNode(m_Current).m_ByteSize = size; }
    template <typename Element>
    void TransferArrayOf(const char* containerType, const void* data, uint32_t metaFlags, const char* name);

    uint32_t m_Options;
    void* m_UserData;
    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    const uint8_t* m_ObjectBase = nullptr;
    int32_t m_ObjectSize = 0;
    const uint8_t* m_ManagedBase = nullptr;
    int32_t m_ManagedSize = 0;
    int32_t m_NextIndex = 0;
};

template <typename Element>
void TypeTreeBuilder::TransferArrayOf(const char* containerType, const void* data, uint32_t metaFlags,
                                      const char* name)
{
    BeginTransfer(name, containerType, data, metaFlags);
    BeginArrayTransfer("Array", "Array", nullptr, 0);
    Element element{};
    Transfer(element, "data");
    EndArrayTransfer();
    EndTransfer();
}

template <typename T> void TypeTreeBuilder::Transfer(T& value, const char* name, uint32_t metaFlags)
{
    if constexpr (SerializePrimitive<T>)
    {
        BeginTransfer(name, PrimitiveTypeName<T>::kName, &value, metaFlags);
        SetByteSize(sizeof(T));
        EndTransfer();
    }
    else if constexpr (SerializeString<T>)
    {
        BeginTransfer(name, "string", &value, metaFlags);
        BeginArrayTransfer("Array", "Array", nullptr, 0x1);
        char element = 0;
        Transfer(element, "data");
        EndArrayTransfer();
        Align();
        EndTransfer();
    }
    else if constexpr (SerializeMap<T>)
    {
        TransferArrayOf<SerializeMapPair<typename T::key_type, typename T::mapped_type>>("map", &value,
                                                                                         metaFlags, name);
    }
    else if constexpr (SerializeArray<T>)
        TransferArrayOf<typename T::value_type>("vector", &value, metaFlags, name);
    else
    {
        BeginTransfer(name, T::GetTypeString(), &value, metaFlags);
        value.Transfer(*this);
        EndTransfer();
    }
}

// Generates the tree of a plain serializable value: the root is "Base" of the given type name.
template <typename T> void GenerateTypeTree(T& value, const char* typeName, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, options);
    builder.SetObjectRange(&value, static_cast<int32_t>(sizeof(T)));
    builder.BeginTransfer("Base", typeName, &value, 0);
    value.Transfer(builder);
    builder.EndTransfer();
}
