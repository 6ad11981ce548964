/*
 * Adds the model file's classes to the assembly builder under one managed namespace. The sequence
 * matters: a base class stands before the classes derived from it, so a new record class belongs
 * below its base.
 */
#include "Scripts/CharacterModel/Runtime/ModelFileRegistration.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformer.h"
#include "Scripts/CharacterModel/Runtime/AffineDeformerState.h"
#include "Scripts/CharacterModel/Runtime/GridDeformer.h"
#include "Scripts/CharacterModel/Runtime/GridDeformerState.h"
#include "Scripts/CharacterModel/Runtime/LegacyPart.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/PartState.h"
#include "Scripts/CharacterModel/Runtime/PuppetData.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"

namespace Puppet
{
void RegisterModelFileClasses(calvex::AssemblyBuilder& a)
{
    using calvex::TA::Abstract;
    using calvex::TA::Public;
    a.Class<PuppetReader>(kManagedNamespace, "PuppetReader");
    // Flags are passed only for the abstract classes; the other registrations leave them at the
    // default.
    a.Class<StreamRecord>(kManagedNamespace, "StreamRecord", Public | Abstract);
    a.Class<ParameterSpec>(kManagedNamespace, "ParameterSpec");
    a.Class<ParameterSpecList>(kManagedNamespace, "ParameterSpecList");
    a.Class<KeyAxis>(kManagedNamespace, "KeyAxis");
    a.Class<KeyGrid>(kManagedNamespace, "KeyGrid");
    a.Class<AffineFrame>(kManagedNamespace, "AffineFrame");
    // Stays ahead of AffineDeformer and GridDeformer, which derive from it.
    a.Class<Deformer>(kManagedNamespace, "Deformer", Public | Abstract);
    a.Class<AffineDeformer>(kManagedNamespace, "AffineDeformer");
    a.Class<GridDeformer>(kManagedNamespace, "GridDeformer");
    a.Class<DeformerState>(kManagedNamespace, "DeformerState");
    a.Class<AffineDeformerState>(kManagedNamespace, "AffineDeformerState");
    a.Class<GridDeformerState>(kManagedNamespace, "GridDeformerState");
    a.Class<TextureMapping>(kManagedNamespace, "TextureMapping");
    // Stays ahead of MeshDrawable, which names it as its base in CALVEX_CLASS.
    a.Class<Drawable>(kManagedNamespace, "Drawable", Public | Abstract);
    a.Class<MeshDrawable>(kManagedNamespace, "MeshDrawable");
    a.Class<PuppetPart>(kManagedNamespace, "PuppetPart");
    a.Class<PartState>(kManagedNamespace, "PartState");
    a.Class<LegacyPart>(kManagedNamespace, "LegacyPart");
    // The data and model classes close the list, after the record classes for parameters,
    // deformers, drawables and parts.
    a.Class<PuppetData>(kManagedNamespace, "PuppetData");
    a.Class<PuppetModel>(kManagedNamespace, "PuppetModel");
}
} // namespace Puppet
