#include "Platform/Calvex/FieldFormerNames.h"

#include <unordered_map>

namespace calvex
{
namespace
{
struct Entry
{
    // What the field was when its names were given: a runtime started again may place another field at
    // the same address, which these do not match.
    const ClassInfo* parent;
    std::string name;
    std::vector<std::string> formerNames;
};

std::unordered_map<const FieldInfo*, Entry>& Table()
{
    static std::unordered_map<const FieldInfo*, Entry> table;
    return table;
}
} // namespace

void AddFieldFormerName(const FieldInfo& field, std::string_view formerName)
{
    Entry& entry = Table()[&field];
    if (entry.parent != field.parent || entry.name != field.name)
        entry = Entry{field.parent, field.name, {}};
    entry.formerNames.emplace_back(formerName);
}

const std::vector<std::string>& FieldFormerNames(const FieldInfo& field)
{
    static const std::vector<std::string> none;
    const auto found = Table().find(&field);
    if (found == Table().end() || found->second.parent != field.parent || found->second.name != field.name)
        return none;
    return found->second.formerNames;
}
} // namespace calvex
