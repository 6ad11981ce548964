/*
 * Connects virtual calls on an object to its class's Transfer template, which cannot itself be
 * virtual. The two macros give a class one override per pass, and each override instantiates
 * Transfer for that pass's concrete stream type. Four of them call Transfer directly, while the
 * type-tree and tolerant ones go through the helpers here, which supply the root and its class
 * name. GenerateObjectTypeTree is the entry point that prepares a tree and builder and then makes
 * the virtual call.
 */
#pragma once

#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

// How an engine class joins the six serialization passes: it writes one
// template routine
//     template <typename TransferFunction> void Transfer(TransferFunction& transfer)
// that calls its base class's Transfer first and then transfers its own
// fields, declares ORVEL_DECLARE_OBJECT_SERIALIZE() in its body and puts
// ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Class) in its .cpp. The type-tree and
// tolerant passes see the object as a root "Base" of the class's name.

template <typename T> const char* SerializedClassName(const T& object)
{
    // The name is looked up from the object's class ID, not from T. An ID without a name gives an
    // empty string, so callers never receive null.
    const char* name = T::ClassNameOfID(object.GetClassID());
    return name != nullptr ? name : "";
}

// Called from the macro with *this, so T is the class that implements the override and
// object.Transfer picks that class's own routine. The call comes from outside the class, so
// Transfer must be accessible here.
template <typename T> void TransferObjectTypeTree(T& object, TypeTreeBuilder& builder)
{
    builder.BeginTransfer("Base", SerializedClassName(object), &object, 0);
    // Runs between BeginTransfer and EndTransfer so that the fields are reported inside the root;
    // the two calls must stay paired.
    object.Transfer(builder);
    builder.EndTransfer();
}

// Passes the whole object to ReadTolerant as one named value, instead of calling Transfer here as
// the type-tree helper does.
template <typename T> void TransferObjectSafeRead(T& object, TolerantBinaryReader& reader)
{
    ReadTolerant(object, SerializedClassName(object), reader);
}

// Generates an object's current type tree; byte offsets are recorded within
// its registered class size.
template <typename T> void GenerateObjectTypeTree(T& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, options);
    // A class ID without class info gives a range of size 0 instead of a null dereference.
    const auto* info = T::ClassIDToClassInfo(object.GetClassID());
    // The range must be set before the transfer starts, because field offsets are recorded during
    // the walk.
    builder.SetObjectRange(&object, info != nullptr ? info->size : 0);
    // The virtual call reaches the override of the object's actual class, so T may be a base class
    // and the derived fields are still described.
    object.VirtualTransferTypeTree(builder);
}

// Each line uses override, so a base class must already declare all six virtuals. A concrete class
// that leaves the macro out still compiles if its base has implementations, but then it inherits
// overrides that run the base's Transfer and its own fields are skipped. The macro does not change
// the access level in force where it is placed.
#define ORVEL_DECLARE_OBJECT_SERIALIZE()                                                                     \
    void VirtualTransferWrite(BinaryStreamWriter& transfer) override;                                        \
    void VirtualTransferRead(BinaryStreamReader& transfer) override;                                         \
    void VirtualTransferRemap(PPtrRemapper& transfer) override;                                              \
    void VirtualTransferTypeTree(TypeTreeBuilder& transfer) override;                                        \
    void VirtualTransferSwappedRead(SwappedBinaryStreamReader& transfer) override;                           \
    void VirtualTransferSafeRead(TolerantBinaryReader& transfer) override;

// Expand this where the body of Transfer is visible, since all six instantiations happen here. A
// new pass needs a line in the declaring macro and a matching definition in this one.
#define ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Class)                                                              \
    void Class::VirtualTransferWrite(BinaryStreamWriter& transfer)                                           \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::VirtualTransferRead(BinaryStreamReader& transfer)                                            \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::VirtualTransferRemap(PPtrRemapper& transfer)                                                 \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::VirtualTransferTypeTree(TypeTreeBuilder& transfer)                                           \
    {                                                                                                        \
        TransferObjectTypeTree(*this, transfer);                                                             \
    }                                                                                                        \
    void Class::VirtualTransferSwappedRead(SwappedBinaryStreamReader& transfer)                              \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void Class::VirtualTransferSafeRead(TolerantBinaryReader& transfer)                                      \
    {                                                                                                        \
        TransferObjectSafeRead(*this, transfer);                                                             \
    }
