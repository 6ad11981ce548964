#pragma once

#include <cstdint>

// The controller both animator benchmarks play: two layers (Arms at weight 0.5), each a 1D tree of the
// clips A, B and C over Speed and a rest state, with four exit-time transitions; the three clips'
// lengths in seconds.
namespace BenchmarkController
{
constexpr float kClipLengths[3] = {1.0f, 1.5f, 2.0f};

inline constexpr char kManifest[] = R"([[animatorControllers]]
name = "Bench"
parameters = [{ name = "Speed", type = "float", default = 0.4 }]
[[animatorControllers.layers]]
name = "Base"
states = [
  { name = "Move", motion = { type = "1D", parameter = "Speed", children = [{ motion = "A", threshold = 0.0 }, { motion = "B", threshold = 0.5 }, { motion = "C", threshold = 1.0 }] }, transitions = [{ destination = "Rest", exitTime = 0.9, duration = 0.1 }] },
  { name = "Rest", motion = "A", transitions = [{ destination = "Move", exitTime = 0.9, duration = 0.1 }] },
]
[[animatorControllers.layers]]
name = "Arms"
weight = 0.5
states = [
  { name = "Move", motion = { type = "1D", parameter = "Speed", children = [{ motion = "A", threshold = 0.0 }, { motion = "B", threshold = 0.5 }, { motion = "C", threshold = 1.0 }] }, transitions = [{ destination = "Rest", exitTime = 0.9, duration = 0.1 }] },
  { name = "Rest", motion = "C", transitions = [{ destination = "Move", exitTime = 0.9, duration = 0.1 }] },
]
)";
} // namespace BenchmarkController
