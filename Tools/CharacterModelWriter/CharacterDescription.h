#pragma once

#include "Tools/CharacterModelWriter/CharacterRecords.h"
#include "Tools/CharacterModelWriter/DescriptionTable.h"
#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <string>

// The character keys of a description, read after its model (whose parameters, parts and drawables they
// name) and refused as the model keys are, at the value's line:
// - [setting]: name, hitAreas = [{ name, drawable }], initialParameters = [{ id, value }] (declared
//   parameters), initialParts = [{ id, opacity }] (parts of the model), layout = { member = number }.
// - [[expressions]]: name, fadeIn = 1000, fadeOut = 1000, params = [{ id, value, calc = "add", def }] with
//   the expression reader's calc words.
// - [[motions]]: group, file (a motion file beside the description, checked line by line against the
//   model's parameters and refused at its own line), sound (a WAV file), line (the sound's text key: letters,
//   digits and '-'; needs a sound), fadeIn, fadeOut (milliseconds, 0 or more). Groups keep the order of
//   their first motion.
// - [[physics]] (one hair each; `physics = []` for none): length, resistance, mass (above 0), sources =
//   [{ id, kind, scale, weight }] and targets likewise, with the pendulum's kind words, on declared
//   parameters.
// - [pose]: fade (milliseconds, 0 or more), [[pose.groups]] parts = [{ id, link = [part ids] }], parts of
//   the model.
// Every text that goes into a JSON file must read back whole through the library's JSON reader.
namespace PuppetWriter
{
// Throws the Refusal of the first value it refuses.
CharacterRecords ReadCharacterRecords(const TableReader& top, const std::string& path,
                                      const PuppetData& model);
} // namespace PuppetWriter
