/*
 * Finds item templates across the scene's databases by full id, name or object. The lookups go
 * through GetDatabases, which serves one shared list of active databases and scans the scene again
 * after OnEnable or OnDisable has marked that list dirty. A full id carries the database's id in
 * its upper 16 bits and the item's own in the lower 16; FindItemID packs it and FindByID takes it
 * apart. Where several entries match, the first in list order wins.
 */
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"

#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <vector>

using calvex::Ref;

namespace WidgetKit
{
namespace
{
// Scene-wide, as the databases are: rebuilt whenever one is enabled or disabled.
struct DatabaseCache
{
    OrvelEngine::ArrayOf<ItemDatabase> list;
    bool dirty = true;
};

// Enabled databases on active objects, in the order the scene gives them.
OrvelEngine::ArrayOf<ItemDatabase> ActiveDatabases()
{
    OrvelEngine::ArrayOf<ItemDatabase> all = WidgetTools::FindAllOfType<ItemDatabase>();
    // Collected in a vector first, because the array's length must be known when it is made.
    std::vector<Ref<ItemDatabase>> active;
    for (int32_t i = 0; !all.IsNull() && i < all->GetLength(); ++i)
        if (WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(all->At(i).Get())))
            active.push_back(all->At(i));
    OrvelEngine::ArrayOf<ItemDatabase> list =
        calvex::Array<Ref<ItemDatabase>>::New(static_cast<int64_t>(active.size()));
    for (size_t i = 0; i < active.size(); ++i)
        list->At(static_cast<int64_t>(i)) = active[i];
    return list;
}

DatabaseCache& Cache()
{
    // A function-local static is created at the first call, not at program start.
    static DatabaseCache cache;
    return cache;
}
} // namespace

void ItemDatabase::Reflect(calvex::ClassBuilder<ItemDatabase>& r)
{
    using calvex::FA::Public;
    r.Field("databaseID", &ItemDatabase::databaseID, Public);
    r.Field("items", &ItemDatabase::items, Public);
    r.Method(".ctor", &ItemDatabase::Ctor);
    r.Method<&ItemDatabase::OnEnable>("OnEnable");
    r.Method<&ItemDatabase::OnDisable>("OnDisable");
    r.Method("FindByID", &ItemDatabase::FindByID);
    r.Method("FindItemID", &ItemDatabase::FindItemID);
}

void ItemDatabase::Ctor()
{
    items = calvex::List<Ref<BaseItem>>::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

void ItemDatabase::OnEnable()
{
    // Marks the list only; the scan waits for the next lookup, so enabling several databases in a
    // row costs one scan.
    Cache().dirty = true;
}

void ItemDatabase::OnDisable()
{
    Cache().dirty = true;
}

OrvelEngine::ArrayOf<ItemDatabase> ItemDatabase::GetDatabases()
{
    DatabaseCache& cache = Cache();
    if (cache.dirty || cache.list.IsNull())
    {
        // Cleared before the scan, so a change reported during it leaves the list dirty for the
        // next call.
        cache.dirty = false;
        cache.list = ActiveDatabases();
    }
    return cache.list;
}

Ref<ItemDatabase> ItemDatabase::GetDatabase(int32_t databaseId)
{
    OrvelEngine::ArrayOf<ItemDatabase> list = GetDatabases();
    // The kept list may hold a database destroyed since the scan, hence the Exists test.
    for (int32_t i = 0; !list.IsNull() && i < list->GetLength(); ++i)
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(list->At(i).Get())) &&
            list->At(i)->databaseID == databaseId)
            return list->At(i);
    return {};
}

Ref<BaseItem> ItemDatabase::FindByID(int32_t id)
{
    // Id 196613 is 3 x 65536 + 5, so it means item 5 of database 3.
    Ref<ItemDatabase> database = GetDatabase(id >> 16);
    if (database.IsNull() || database->items.IsNull())
        return {};
    const int32_t id16 = id & 0xFFFF;
    for (int32_t i = 0; i < database->items->Count(); ++i)
    {
        const Ref<BaseItem>& item = database->items->At(i);
        if (!item.IsNull() && item->id16 == id16)
            return item;
    }
    return {};
}

Ref<BaseItem> ItemDatabase::FindByName(const Ref<calvex::String>& name)
{
    OrvelEngine::ArrayOf<ItemDatabase> list = GetDatabases();
    for (int32_t d = 0; !list.IsNull() && d < list->GetLength(); ++d)
    {
        const Ref<ItemDatabase>& database = list->At(d);
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(database.Get())) ||
            database->items.IsNull())
            continue;
        for (int32_t i = 0; i < database->items->Count(); ++i)
        {
            const Ref<BaseItem>& item = database->items->At(i);
            if (!item.IsNull() && item->name == name)
                return item;
        }
    }
    return {};
}

int32_t ItemDatabase::FindItemID(const Ref<BaseItem>& item)
{
    OrvelEngine::ArrayOf<ItemDatabase> list = GetDatabases();
    for (int32_t d = 0; !item.IsNull() && !list.IsNull() && d < list->GetLength(); ++d)
    {
        const Ref<ItemDatabase>& database = list->At(d);
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(database.Get())) ||
            database->items.IsNull())
            continue;
        // Matches the object itself, so a copy with the same id16 is not found.
        for (int32_t i = 0; i < database->items->Count(); ++i)
            if (database->items->At(i).Get() == item.Get())
                return (database->databaseID << 16) | item->id16;
    }
    // Also the result for a null item, which ends the loop before its first pass.
    return -1;
}
} // namespace WidgetKit
