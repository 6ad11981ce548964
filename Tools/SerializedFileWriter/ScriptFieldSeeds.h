#pragma once

#include <cstdint>
#include <string>

// Inputs of the script-field fuzz target: its pass byte, then the fields of the field tests' all-kinds
// script as the engine's write pass stores them, byte-swapped by their type tree for the swapped passes.
// The style field holds the style the UI sample's scene stores (named "laid out", font "Sans", margins 4,
// padding 2, black text on the texture "White"), one seed per pass:
// script-fields-ui-style-{stream,swapped,safe,safe-swapped}. Starts and stops the builder's engine;
// false when it does not start or a seed is not written.
bool WriteUIStyleScriptFieldSeeds(const std::string& folder);

// The classes of the library script-field target (FuzzLibraryScriptFields), named by its inputs' first
// byte from bit 3 on (bits 0-1: the pass, bit 2: the tree under the fields' former names).
enum class LibraryFieldClass : uint8_t
{
    kTextTable,
    kItemCatalog,
    kItemPopup,
    kImage,
    kShadow,
    kOutline,
    kText,
    kInputField,
    kDropdown,
    kCount
};

// Inputs of that target, the fields as the engine's write pass stores them: the touch game's text table
// with empty and 64 KiB texts and a repeated key (script-fields-text-table-*), catalogues with item
// types -1, 9 and 2^31-1, empty and 12-digit prices and repeated keys, a pop-up without widgets, and the
// engine UI drawing sample's and forms' fields, also read under their former names. Starts and stops the
// builder's engine; false when it does not start or a seed is not written.
bool WriteLibraryScriptFieldSeeds(const std::string& folder);
