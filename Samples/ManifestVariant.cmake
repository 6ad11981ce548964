# Shared by the samples' MakeVariant.cmake scripts (run with -P, given
# SOURCE, OUTPUT and VARIANT): `variant` starts as the manifest SOURCE holds;
# rewrite() replaces text in it and fails the build when the text is gone, so
# a change to the base manifest cannot silently leave a variant as the base;
# write_variant() marks the file with the script that wrote it.
file(READ "${SOURCE}" variant)
function(rewrite from to)
  string(REPLACE "${from}" "${to}" changed "${variant}")
  if(changed STREQUAL variant)
    message(FATAL_ERROR "${SOURCE}: no \"${from}\" to rewrite for the ${VARIANT} variant")
  endif()
  set(variant "${changed}" PARENT_SCOPE)
endfunction()
function(write_variant script)
  file(WRITE "${OUTPUT}" "${variant}
# The ${VARIANT} variant (written by ${script}).
")
endfunction()
