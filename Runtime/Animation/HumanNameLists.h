#pragma once

#include "Runtime/Core/Strings/String.h"

#include <vector>

// The human body's names as scripts list them: 92 muscles (the 52 body muscles, then "Left <finger>
// <finger muscle>" and "Right ..." for 20 finger muscles each) and 54 bones (the 24 body bones, then
// "Left <finger> <phalanx>" and "Right ..." for 15 finger bones each). Built by the animator class's
// start-up, freed by its clean-up; empty in between the two. Main thread.
void BuildHumanNameLists();
void FreeHumanNameLists();
const std::vector<String>& GetHumanMuscleNames();
const std::vector<String>& GetHumanBoneNames();
