#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <span>
#include <string>

// Stored fields that hold one of a few named values (a light's type, a
// camera's clear flags): what the manifest may set them to, checked at build
// time so a bad value is refused at its line instead of misbehaving in the
// player, and listed in the manifest reference.
struct EnumValue
{
    int32_t value;
    const char* name;
};

struct EnumField
{
    const char* className;
    const char* field; // a stored field path, "m_Shadows.m_Type"
    std::span<const EnumValue> values;
};

std::span<const EnumField> EnumFields();

// "1 (Skybox), 2 (SolidColor) or 4 (Nothing)"
std::string AllowedValuesText(const EnumField& field);

// Refuses, at its line, an integer in fields (the stored fields of an object
// of className, as the manifest writes them) that its enum field does not allow.
void CheckEnumFields(const toml::table& fields, const std::string& className, const std::string& key);
