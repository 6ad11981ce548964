# What the engine's build (Samples/CMakeLists.txt) and the sample's own build against an installed SDK
# (CMakeLists.txt here) share: the sources of the script library EngineUISample.so and the bundles, one
# manifest per area of the module (drawing, events, layout, masks, controls, forms).
set(ORVEL_ENGINE_UI_SAMPLE_SOURCES ColourQuad.cpp VertexCounter.cpp DrawingDirector.cpp EventProbes.cpp LayoutDirector.cpp
    MaskDirector.cpp ControlsDirector.cpp FormsDirector.cpp EngineUISampleAssembly.cpp)
list(TRANSFORM ORVEL_ENGINE_UI_SAMPLE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/Scripts/)
set(ORVEL_ENGINE_UI_BUNDLES UIDrawing UIEvents UILayout UIMasks UIControls UIForms)
# Each bundle's manifest; the forms bundle's is configured with the path of its font, DejaVu Sans of
# fonts-dejavu-core.
find_file(ORVEL_ENGINE_UI_FONT_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
foreach(bundle IN LISTS ORVEL_ENGINE_UI_BUNDLES)
  set(ORVEL_ENGINE_UI_MANIFEST_${bundle} ${CMAKE_CURRENT_LIST_DIR}/${bundle}.toml)
endforeach()
set(ORVEL_ENGINE_UI_MANIFEST_UIForms ${CMAKE_CURRENT_BINARY_DIR}/EngineUIManifests/UIForms.toml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/UIForms.toml.in ${ORVEL_ENGINE_UI_MANIFEST_UIForms} @ONLY)
