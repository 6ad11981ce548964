# What the engine's build (Samples/CMakeLists.txt) and the tour's own build
# against an installed SDK (CMakeLists.txt here) share: the sources of the
# script library Tour.so, and the manifest of the unhandled-exception run.
set(ORVEL_API_TOUR_SOURCES TourLogs.cpp TourMath.cpp TourObjects.cpp TourInput.cpp TourLoading.cpp
  TourAssembly.cpp TourEvents.cpp)
list(TRANSFORM ORVEL_API_TOUR_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/Scripts/)
set(ORVEL_API_TOUR_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/ApiTour.toml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVEL_API_TOUR_MANIFEST})

# Writes FOLDER/ApiTourCrash.toml, the tour's manifest with crash = true, and
# the text asset's source beside it, which the manifest names.
function(orvel_write_api_tour_crash_manifest folder)
  file(READ ${ORVEL_API_TOUR_MANIFEST} text)
  string(REPLACE "crash = false" "crash = true" text "${text}")
  file(WRITE ${folder}/ApiTourCrash.toml "${text}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/notes.dat ${folder}/notes.dat COPYONLY)
endfunction()
