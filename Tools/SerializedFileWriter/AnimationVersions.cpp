/*
 * Writes one Animation component as a type tree and matching bytes, and can add the result to a
 * serialized file. The current version goes through the component's own transfer; version 2 goes
 * through a small local struct that lays the same component out the older way. In both cases tree
 * and bytes come from the same transfer code, so they describe one layout. The adding function
 * calls the writing one first and touches the file only once that has succeeded.
 */
#include "Tools/SerializedFileWriter/AnimationVersions.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{

// The fields of a version 2 component, in the order version 3 keeps them.
struct OlderAnimationForm
{
    // Borrowed, not copied: the component has to outlive the form, which here lives only for one
    // write.
    Animation& animation;

    static const char* GetTypeString() { return "Animation"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        animation.Behaviour::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(animation.m_Animation, "m_Animation", 2048);
        transfer.Transfer(animation.m_Animations, "m_Animations", 2048);
        transfer.Transfer(animation.m_WrapMode, "m_WrapMode");
        transfer.Transfer(animation.m_PlayAutomatically, "m_PlayAutomatically", 2048);
        transfer.Transfer(animation.m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Align();
        // A local holds the folded value, so the component's own m_CullingType stays as the caller
        // set it.
        bool onlyIfVisible = animation.m_CullingType == Animation::kCullBasedOnRenderers;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        transfer.Align();
    }
};

} // namespace

bool WriteAnimationVersion(Animation& animation, int16_t version, TypeTree& tree,
                           dynamic_array<uint8_t>& bytes)
{
    // Both outputs are emptied before the range check, so a refused version such as 4 leaves no
    // tree or bytes from an earlier call.
    tree.Reset();
    bytes.clear();
    if (version < kOldestStoredAnimationVersion || version > kCurrentStoredAnimationVersion)
        return false;
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(kReadWriteFromSerializedFile);
    writer.GetCachedWriter().Start(&sink);
    if (version == kCurrentStoredAnimationVersion)
    {
        GenerateObjectTypeTree(animation, tree, 0);
        animation.VirtualTransferWrite(writer);
    }
    else
    {
        OlderAnimationForm form{animation};
        GenerateTypeTree(form, "Animation", tree, 0);
        form.Transfer(writer);
    }
    writer.GetCachedWriter().End();
    return true;
}

bool AddAnimationVersion(SerializedFileWriter& writer, int64_t localID, Animation& animation, int16_t version)
{
    TypeTree tree(kMemTypeTree);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!WriteAnimationVersion(animation, version, tree, bytes))
        return false;
    // The first component's tree stays the type for the class. Bytes of another version added
    // later would no longer match that tree.
    if (!writer.HasType(Animation::kClassID))
        writer.AddType(Animation::kClassID, &tree);
    writer.AddObject(localID, Animation::kClassID, static_cast<int16_t>(Animation::kClassID), bytes.data(),
                     bytes.size());
    return true;
}
