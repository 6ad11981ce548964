#pragma once

#include "Runtime/Shaders/Vesperine/ParserShader.h"

#include <string>

// A text form of a parse tree, one line per node, for golden comparisons.
std::string DumpParseTree(const Vesperine::ParserShader& shader);
std::string DumpSubProgram(const Vesperine::ParserSubProgram& subProgram);
