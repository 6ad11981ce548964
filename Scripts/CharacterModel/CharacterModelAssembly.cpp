#include "Scripts/CharacterModel/CharacterModelAssembly.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"

namespace Puppet
{
namespace
{
constexpr uint32_t kStatic = calvex::TA::Public | calvex::TA::Abstract;

void RegisterServices(calvex::AssemblyBuilder& a)
{
    a.Class<PuppetLog>(kManagedNamespace, "PuppetLog", kStatic);
    a.Class<ModelFormatException>(kManagedNamespace, "ModelFormatException");
    a.Class<EndOfModelStreamException>(kManagedNamespace, "EndOfModelStreamException");
    a.Class<ByteReader>(kManagedNamespace, "ByteReader");
}

void RegisterIdentifiers(calvex::AssemblyBuilder& a)
{
    const uint32_t kind = calvex::TA::Public | calvex::TA::Sealed;
    a.Class<PuppetId>(kManagedNamespace, "PuppetId", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<ParameterId>(kManagedNamespace, "ParameterId", kind);
    a.Class<PartId>(kManagedNamespace, "PartId", kind);
    a.Class<DrawableId>(kManagedNamespace, "DrawableId", kind);
    a.Class<DeformerId>(kManagedNamespace, "DeformerId", kind);
}
} // namespace

void RegisterCharacterModelAssembly(calvex::AssemblyBuilder& a)
{
    // Services first: every class below logs, raises or reads through them.
    RegisterServices(a);
    RegisterIdentifiers(a);
}

calvex::AssemblyEntry GetCharacterModelAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterCharacterModelAssembly};
}
} // namespace Puppet
