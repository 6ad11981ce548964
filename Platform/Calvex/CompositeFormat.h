#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"

#include <cstddef>
#include <string_view>

namespace calvex
{
// Composite formatting as String.Format does it, culture-invariant: "{{" and
// "}}" are braces, an item is "{index[,width][:format]}". Numbers take the
// formats F/f with k decimals (2 by default), D/d with at least k digits, X/x
// in hexadecimal (integers only, negatives as their two's complement), G or none
// for the general form (7 significant digits for Single, 15 for Double);
// booleans are "True"/"False", null is empty, other objects give their
// ToString(). A positive width pads on the left, a negative one on the right.
// A malformed item, an index past the arguments or a format its value does
// not take raises System.FormatException; only the given arguments are read.
Ref<String> FormatComposite(std::u16string_view format, const Ref<MObject>* arguments, size_t count);
// The same over a managed object[] (null counts as no arguments).
Ref<String> FormatComposite(const String* format, const Array<Ref<MObject>>* arguments);

// The text form of a value, as an unformatted item shows it (null is "").
std::u16string ObjectText(MObject* value);
} // namespace calvex
