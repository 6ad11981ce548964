#pragma once

#include <cstdint>
#include <vector>

class GLWrapperGLES;
class GlslGpuProgramGLES;
class GpuProgramParameters;

// Turns what a linked GL program really uses (uniforms, uniform blocks,
// samplers, images, atomic counters, storage blocks) into its parameters,
// each keyed by the property name it is fed from. Samplers get texture units
// in the driver's uniform order, block i gets binding i.

// Reflects a linked program, registers its uniform blocks with the device as
// constant buffers and seals the parameters; nothing for program 0.
void BuildGlslProgramParameters(GLWrapperGLES& wrapper, const GlslGpuProgramGLES& program,
                                GpuProgramParameters& params, std::vector<int32_t>* nameCollector);
// The reflection proper, also used for compute programs.
void ReflectGlslProgram(GLWrapperGLES& wrapper, uint32_t program, GpuProgramParameters& params,
                        std::vector<int32_t>* nameCollector);
