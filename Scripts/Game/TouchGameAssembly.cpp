#include "Scripts/Game/TouchGameAssembly.h"

#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/SoundPlayer.h"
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
    a.Class<GameSound>(kManagedNamespace, "GameSound");
    a.Class<SoundPlayer>(kManagedNamespace, "SoundPlayer");
    a.Class<ItemRecord>(kManagedNamespace, "ItemRecord", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<ItemCatalog>(kManagedNamespace, "ItemCatalog");
}

calvex::AssemblyEntry GetTouchGameAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterTouchGameAssembly};
}
} // namespace TouchGame
