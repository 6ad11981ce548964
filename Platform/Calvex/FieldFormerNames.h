#pragma once

#include "Platform/Calvex/ClassBuilder.h"

#include <string>
#include <string_view>
#include <vector>

// Names fields had in older stored data. A class's Reflect gives them right after the field:
//   r.Field("m_Material", &Graphic::m_Material, FA::Family);
//   calvex::FormerName(r, "m_Mat");
// and the managed read pass takes data stored under a former name where none is stored under the
// field's own (the first former name the data holds, in the order given). Registration runs on the
// thread that loads assemblies; reads come after it.
namespace calvex
{
void AddFieldFormerName(const FieldInfo& field, std::string_view formerName);
// The field's former names, empty for most fields.
const std::vector<std::string>& FieldFormerNames(const FieldInfo& field);

// A former name of the instance field registered last.
template <class T> void FormerName(ClassBuilder<T>& r, std::string_view formerName)
{
    AddFieldFormerName(*r.Class().fields.back(), formerName);
}
} // namespace calvex
