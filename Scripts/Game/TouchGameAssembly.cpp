#include "Scripts/Game/TouchGameAssembly.h"

#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"

namespace TouchGame
{
void RegisterTouchGameAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<TextTableEntry>(kManagedNamespace, "TextTableEntry",
                            calvex::TA::Public | calvex::TA::Serializable);
    a.Class<TextTableAsset>(kManagedNamespace, "TextTableAsset");
    a.Class<TextTable>(kManagedNamespace, "TextTable");
}

calvex::AssemblyEntry GetTouchGameAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterTouchGameAssembly};
}
} // namespace TouchGame
