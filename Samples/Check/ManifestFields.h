#pragma once

#include "Samples/Check/WidgetScene.h"

#include <toml++/toml.h>

#include <cstdint>
#include <memory>
#include <string>

// The widget sample's manifest values as the frame checker reads them: what
// it cannot read or model is refused by throwing a ManifestRefusal that
// names the manifest's line and key, which the checker's entry point turns
// into "file:line: key: message".
struct ManifestRefusal
{
    int line = 0;
    std::string key;
    std::string message;
};

// The line is taken when refusing: the manifest's nodes go with it as the refusal unwinds.
[[noreturn]] void Refuse(const toml::node* at, const std::string& key, const std::string& message);

// The table's member, or null (also for no table).
const toml::node* Find(const toml::node* table, const char* key);
double Number(const toml::node& node, const std::string& key);
double NumberOr(const toml::node* table, const char* name, const std::string& key, double fallback);
int64_t IntegerOr(const toml::node* table, const char* name, const std::string& key, int64_t fallback);
bool BoolOr(const toml::node* table, const char* name, const std::string& key, bool fallback);
// The member's text, or fallback without it; refused when it is no text.
std::string TextOr(const toml::node* table, const char* name, const std::string& key,
                   const std::string& fallback);
// A composite field ({ x = 1, y = 2 }) into values, members missing keeping theirs.
void Composite(const toml::node* table, const char* name, const std::string& key,
               std::initializer_list<const char*> members, double* values);
// A list of numbers: the manifest's position, rotation and scale.
void Numbers(const toml::node* table, const char* name, const std::string& key, double* values, size_t count);

// A PNG image decoded to RGBA, rows from the top; null with the reason when it cannot be read.
std::shared_ptr<WidgetTexture> DecodeTexture(const std::string& file, std::string& error);
