#pragma once

#include <toml++/toml.h>

// What orvel-build checks of a [physics] or [physics2d] table (its name) beyond
// the field kinds the encoder checks: the layer collision matrix is 32
// integers, one per layer.
void CheckPhysicsSettings(const toml::table& physics, const char* name);
