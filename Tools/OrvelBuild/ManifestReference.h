#pragma once

#include <string>

// The manifest reference (docs/MANIFEST.md) as Markdown, made from the
// builder's own tables: every section with its keys' types, defaults,
// meanings and choices, the stored fields of each engine class a settings
// table or an engine component sets (with their defaults and named values),
// and an example of each. Needs the build engine started: the classes'
// fields and defaults come from their type trees and default objects.
std::string ManifestReferenceText();
