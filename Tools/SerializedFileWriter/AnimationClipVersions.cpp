/*
 * Writes an animation clip in a chosen stored version, along with the type tree that describes
 * those bytes. The current version uses the clip's own transfer. Older ones go through
 * OlderClipForm, whose one Transfer serves both the tree and the writer, so field names, flags and
 * order agree between them. AddAnimationClipVersion passes the result to a SerializedFileWriter as
 * one object. Writing an older version can change the clip, as it may gain a muscle clip.
 */
#include "Tools/SerializedFileWriter/AnimationClipVersions.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace
{

constexpr int32_t kAnimatorClassID = 95;

// Version 4 files named the root motion of clips that are not humanoid after the motion; the reader renames
// them back.
dynamic_array<ClipFloatCurve> WithMotionNames(AnimationClip& clip)
{
    // Renames on a copy, so the clip itself keeps its names.
    dynamic_array<ClipFloatCurve> curves = clip.m_FloatCurves;
    if (clip.HasHumanoidCurves())
        return curves;
    for (ClipFloatCurve& record : curves)
    {
        const char* attribute = record.attribute.c_str();
        // The prefix test comes first, so attribute[4] is at worst the terminator, and
        // attribute[5] is read just when [4] is a letter. RootT.x becomes MotionT.x; Rooted stays.
        if (record.classID == kAnimatorClassID && std::strncmp(attribute, "Root", 4) == 0 &&
            (attribute[4] == 'T' || attribute[4] == 'Q') && attribute[5] == '.')
            record.attribute = String((std::string("Motion") + (attribute + 4)).c_str());
    }
    return curves;
}

// The fields of a version 4 or 5 clip, in the order version 6 keeps them.
struct OlderClipForm
{
    AnimationClip& clip;
    int16_t version;

    static const char* GetTypeString() { return "AnimationClip"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // False while the type tree is built: that pass needs the shape of the fields, so
        // compressing, renaming and creating a muscle clip are left to the write.
        constexpr bool kWrite = std::is_same_v<TransferFunction, BinaryStreamWriter>;
        transfer.SetVersion(version);
        String name(clip.GetName());
        transfer.Transfer(name, "m_Name", 0x1);
        // Anything not legacy is stored as 2, humanoid or not.
        int32_t animationType = clip.m_Legacy ? 1 : 2;
        transfer.Transfer(animationType, "m_AnimationType");
        transfer.Transfer(clip.m_Compressed, "m_Compressed", 0x10);
        transfer.Transfer(clip.m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
        transfer.Align();
        // Stays empty: a compressed write stores it in place of the plain curves and puts the
        // packed ones in the next field. An uncompressed write does the reverse. Both fields are
        // transferred either way, so the layout does not depend on the clip.
        dynamic_array<ClipRotationCurve> none(kMemTempAlloc);
        dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
        if (kWrite && clip.m_Compressed)
        {
            clip.CompressRotationCurves(compressed);
            transfer.Transfer(none, "m_RotationCurves", 1);
        }
        else
            transfer.Transfer(clip.m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        transfer.Transfer(clip.m_EulerCurves, "m_EulerCurves", 1);
        transfer.Transfer(clip.m_PositionCurves, "m_PositionCurves", 1);
        transfer.Transfer(clip.m_ScaleCurves, "m_ScaleCurves", 1);
        // Version 5 keeps the clip's own names.
        if (kWrite && version <= 4)
        {
            dynamic_array<ClipFloatCurve> renamed = WithMotionNames(clip);
            transfer.Transfer(renamed, "m_FloatCurves", 1);
        }
        else
            transfer.Transfer(clip.m_FloatCurves, "m_FloatCurves", 1);
        transfer.Transfer(clip.m_PPtrCurves, "m_PPtrCurves", 1);
        transfer.Transfer(clip.m_SampleRate, "m_SampleRate");
        transfer.Transfer(clip.m_WrapMode, "m_WrapMode");
        transfer.Transfer(clip.m_Bounds, "m_Bounds");
        transfer.Transfer(clip.m_MuscleClipSize, "m_MuscleClipSize");
        trovant::muscle_transfer::Context context{&clip.GetAllocator()};
        // Gives the tree pass a muscle clip to describe, so it neither needs nor creates one on
        // the clip.
        trovant::ClipMuscleConstant scratch;
        trovant::ClipMuscleConstant* muscle = &scratch;
        // A muscle clip made here comes from the clip's allocator and stays on the clip after the
        // write.
        if (kWrite)
        {
            // As the clip's own write pass: a clip without a muscle clip stores a default one.
            if (clip.m_MuscleClip == nullptr)
                clip.m_MuscleClip = trovant::CreateClipMuscleConstant(clip.GetAllocator());
            muscle = clip.m_MuscleClip;
        }
        trovant::ClipMuscleConstantRecord record{*muscle, context};
        transfer.Transfer(record, "m_MuscleClip");
        AnimationClipBindingConstant bindings{clip.m_GenericBindings, clip.m_PPtrCurveMapping};
        transfer.Transfer(bindings, "m_ClipBindingConstant");
        transfer.Transfer(clip.m_Events, "m_Events", 1);
    }
};

} // namespace

bool WriteAnimationClipVersion(AnimationClip& clip, int16_t version, TypeTree& tree,
                               dynamic_array<uint8_t>& bytes)
{
    // Emptied before the range check, so a refused version leaves no old tree or bytes behind.
    tree.Reset();
    bytes.clear();
    if (version < kOldestStoredClipVersion || version > kCurrentStoredClipVersion)
        return false;
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(kReadWriteFromSerializedFile);
    writer.GetCachedWriter().Start(&sink);
    if (version == kCurrentStoredClipVersion)
    {
        GenerateObjectTypeTree(clip, tree, 0);
        clip.VirtualTransferWrite(writer);
    }
    else
    {
        OlderClipForm form{clip, version};
        // The tree and the bytes come from the same form and must stay that way, or the tree would
        // describe another layout.
        GenerateTypeTree(form, "AnimationClip", tree, 0);
        form.Transfer(writer);
    }
    // Ends the cached write while sink is still alive and before the caller reads bytes.
    writer.GetCachedWriter().End();
    return true;
}

bool AddAnimationClipVersion(SerializedFileWriter& writer, int64_t localID, AnimationClip& clip,
                             int16_t version)
{
    TypeTree tree(kMemTypeTree);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    // A refused version returns before the writer is touched.
    if (!WriteAnimationClipVersion(clip, version, tree, bytes))
        return false;
    // The first clip added sets the tree for the class, and later clips share it. Clips in one
    // writer therefore need the same version: a version 6 clip added after a version 4 one would
    // be stored under the version 4 tree.
    if (!writer.HasType(AnimationClip::kClassID))
        writer.AddType(AnimationClip::kClassID, &tree);
    writer.AddObject(localID, AnimationClip::kClassID, static_cast<int16_t>(AnimationClip::kClassID),
                     bytes.data(), bytes.size());
    return true;
}
