/*
 * Writes one Animator component as a type tree and matching bytes in a chosen stored form, and can
 * add the result to a serialized file. The current form uses the component's own transfer, while
 * both version 2 forms share one local struct that a flag switches between them. The adding
 * function always writes first, into buffers of its own, and then hands them to the file. No form
 * is refused, so neither function reports a result.
 */
#include "Tools/SerializedFileWriter/AnimatorVersions.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The fields of a version 2 component, in the order version 3 keeps them.
struct OlderAnimatorForm
{
    Animator& animator;
    // Decides whether the m_AnimatePhysics field exists at all, not its value. It must stay the
    // same between generating the tree and writing the bytes, or the two disagree.
    bool withAnimatePhysics;

    static const char* GetTypeString() { return "Animator"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr uint32_t kToggleFlag = 0x800000;
        animator.DirectorPlayer::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(animator.m_Avatar, "m_Avatar");
        transfer.Transfer(animator.m_Controller, "m_Controller");
        transfer.Transfer(animator.m_CullingMode, "m_CullingMode");
        if (withAnimatePhysics)
        {
            // Version 2 can tell just one update mode from the rest: kUpdateAnimatePhysics gives
            // true, and the other modes all give false.
            bool animatePhysics = animator.m_UpdateMode == Animator::kUpdateAnimatePhysics;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        }
        transfer.Transfer(animator.m_ApplyRootMotion, "m_ApplyRootMotion", kToggleFlag);
        transfer.Transfer(animator.m_LinearVelocityBlending, "m_LinearVelocityBlending", kToggleFlag);
        transfer.Align();
        transfer.Transfer(animator.m_HasTransformHierarchy, "m_HasTransformHierarchy", kToggleFlag);
        transfer.Transfer(animator.m_AllowConstantClipSamplingOptimization,
                          "m_AllowConstantClipSamplingOptimization", kToggleFlag);
        transfer.Align();
    }
};
} // namespace

void WriteAnimatorVersion(Animator& animator, StoredAnimatorForm form, TypeTree& tree,
                          dynamic_array<uint8_t>& bytes)
{
    tree.Reset();
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(kReadWriteFromSerializedFile);
    writer.GetCachedWriter().Start(&sink);
    if (form == StoredAnimatorForm::kCurrent)
    {
        GenerateObjectTypeTree(animator, tree, 0);
        animator.VirtualTransferWrite(writer);
    }
    else
    {
        // A form that is not kCurrent lands here; the comparison turns kAnimatePhysics into true
        // and kWithoutAnimatePhysics into false.
        OlderAnimatorForm older{animator, form == StoredAnimatorForm::kAnimatePhysics};
        GenerateTypeTree(older, "Animator", tree, 0);
        older.Transfer(writer);
    }
    writer.GetCachedWriter().End();
}

void AddAnimatorVersion(SerializedFileWriter& writer, int64_t localID, Animator& animator,
                        StoredAnimatorForm form)
{
    TypeTree tree(kMemTypeTree);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    WriteAnimatorVersion(animator, form, tree, bytes);
    // The tree is added once for the class, so a second component in another form would be stored
    // under a tree that does not describe it.
    if (!writer.HasType(Animator::kClassID))
        writer.AddType(Animator::kClassID, &tree);
    writer.AddObject(localID, Animator::kClassID, static_cast<int16_t>(Animator::kClassID), bytes.data(),
                     bytes.size());
}
