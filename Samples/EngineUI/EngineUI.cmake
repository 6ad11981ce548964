# What the engine's build (Samples/CMakeLists.txt) and the sample's own build against an installed SDK
# (CMakeLists.txt here) share: the sources of the script library EngineUISample.so and the bundles, one
# manifest per area of the module (drawing, then events).
set(ORVEL_ENGINE_UI_SAMPLE_SOURCES ColourQuad.cpp VertexCounter.cpp DrawingDirector.cpp EventProbes.cpp EngineUISampleAssembly.cpp)
list(APPEND ORVEL_ENGINE_UI_SAMPLE_SOURCES MaskDirector.cpp)
list(APPEND ORVEL_ENGINE_UI_SAMPLE_SOURCES ControlsDirector.cpp)
list(TRANSFORM ORVEL_ENGINE_UI_SAMPLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/Scripts/)
set(ORVEL_ENGINE_UI_BUNDLES UIDrawing UIEvents)
list(APPEND ORVEL_ENGINE_UI_BUNDLES UIMasks)
list(APPEND ORVEL_ENGINE_UI_BUNDLES UIControls)
