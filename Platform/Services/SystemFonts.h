#pragma once

#include "Runtime/Core/Strings/String.h"

// The fonts installed on the system, for text rendering that asks for a font
// by family name.
struct SystemFontInfo
{
    String fontName; // the PostScript name
    String familyName;
    String styleName;
    String filePath;
    bool bold = false;
    bool italic = false;
};

// The installed font of the family that best fits the wanted style. The
// family must match (ignoring case); the style is a preference. All fields
// are empty or false when the family is not installed.
SystemFontInfo FindSystemFontFile(const char* family, bool bold, bool italic);

// The family names text rendering falls back to, after its own defaults, in
// order; the list ends with a null entry. The same list under both names.
const char* const* GetSystemFallbackFontList();
const char* const* GetFallbackFontNames();
