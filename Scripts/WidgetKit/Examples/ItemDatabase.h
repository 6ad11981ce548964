#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Examples/BaseItem.h"

namespace WidgetKit
{
// A scene's list of item templates under one database id. The active databases are gathered
// again after any of them is enabled or disabled; look-ups go through them in that order. A full
// item id is database id << 16 | the template's id16.
class ItemDatabase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemDatabase, OrvelEngine::MonoBehaviour);

public:
    int32_t databaseID;
    calvex::Ref<calvex::List<calvex::Ref<BaseItem>>> items;

    void Ctor();
    void OnEnable();
    void OnDisable();

    // The active databases, gathered when marked dirty.
    static OrvelEngine::ArrayOf<ItemDatabase> GetDatabases();
    static calvex::Ref<ItemDatabase> GetDatabase(int32_t databaseId);
    static calvex::Ref<BaseItem> FindByID(int32_t id);
    static calvex::Ref<BaseItem> FindByName(const calvex::Ref<calvex::String>& name);
    // -1 when no database holds that very template.
    static int32_t FindItemID(const calvex::Ref<BaseItem>& item);
};
} // namespace WidgetKit
