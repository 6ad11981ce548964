#pragma once

#include "Platform/AppKitLinux/PropertyList.h"
#include "Platform/Calvex/Collections.h"

// User-info dictionaries converted between property lists and the managed
// collections scripts use. Called from internal-call bodies: an unsupported
// key or value kind, a date outside DateTime's range and nesting past
// appkit::kPropertyListMaxDepth (a dictionary holding itself included) raise
// the engine's managed exception "Invalid key/value type.".
//
// Property list -> managed: dictionary -> Hashtable (string keys only),
// array -> ArrayList, string -> String, data -> ArrayList of boxed Byte,
// date -> DateTime, numbers by type code ("c" Boolean, "d" Double, "f"
// Single, "i" Int32, "q" Int64; any other code is dropped).
// Managed -> property list: Hashtable -> dictionary (String keys only),
// ArrayList or List`1 -> data when element 0 is a Byte (then every element
// must be), else an array; String, DateTime, Int32, Int64, Single, Double,
// Boolean. Null values are left out of what contains them.

// A null dictionary gives an empty table.
calvex::Ref<calvex::Hashtable> ManagedDictionaryFromNSDictionary(const appkit::PropertyList* dictionary);
// A null table gives an empty dictionary.
appkit::PropertyList NSDictionaryFromManagedDictionary(calvex::Hashtable* table);
