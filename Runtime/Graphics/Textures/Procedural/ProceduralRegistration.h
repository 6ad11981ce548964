#pragma once

// Adds the registrations of the procedural classes: the package asset (184,
// under NamedObject), the procedural material (185, under Material) and its
// output textures (186, under Texture). With no generation system installed
// they load and keep their stored outputs but generate nothing. Start-up
// calls it once, after the texture and shader subsystems and before the
// class registry is set up.
void RegisterProceduralSubsystem();
