# What the engine's build (Samples/CMakeLists.txt) and the sample's own build against an installed SDK
# (CMakeLists.txt here) share: the sources of the script library EngineUISample.so and the bundles, one
# manifest per area of the module (drawing, events, layout, masks, controls).
set(ORVEL_ENGINE_UI_SAMPLE_SOURCES ColourQuad.cpp VertexCounter.cpp DrawingDirector.cpp EventProbes.cpp LayoutDirector.cpp
    MaskDirector.cpp ControlsDirector.cpp EngineUISampleAssembly.cpp)
list(TRANSFORM ORVEL_ENGINE_UI_SAMPLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/Scripts/)
set(ORVEL_ENGINE_UI_BUNDLES UIDrawing UIEvents UILayout UIMasks UIControls)
