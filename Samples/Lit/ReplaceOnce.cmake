# For the manifest rewriters run as cmake -DSOURCE=IN -DOUTPUT=OUT -P SCRIPT:
# orvel_replace_once(FROM TO MISSING) writes SOURCE into OUTPUT with FROM
# replaced by TO, and fails with "SOURCE: MISSING" when SOURCE holds no FROM.
function(orvel_replace_once from to missing)
  file(READ "${SOURCE}" manifest)
  string(REPLACE "${from}" "${to}" rewritten "${manifest}")
  if(rewritten STREQUAL manifest)
    message(FATAL_ERROR "${SOURCE}: ${missing}")
  endif()
  file(WRITE "${OUTPUT}" "${rewritten}")
endfunction()
