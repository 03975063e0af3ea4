# Lays out in a clean folder what the build installs, and nothing a run left in the product folder:
#   cmake -DPRODUCT=<product folder> -DSTAGE=<staging folder> -DFILES=<list> -DMANIFEST=<pictures>
#         -DWRITTEN=<folder> -DSTAMP=<file> -P StageProduct.cmake
# FILES names the build's own files of the product folder, one relative path a line; MANIFEST is
# the picture generator's list, of which the packs and the skin folder are installed (the loose
# pictures stand for what the programs fetch at run time); WRITTEN holds the files the build writes
# for the installed product alone, laid out as in the product folder.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")

function(stage_file source relative)
  get_filename_component(folder "${STAGE}/${relative}" DIRECTORY)
  file(COPY "${source}" DESTINATION "${folder}")
endfunction()

file(STRINGS "${FILES}" built)
foreach(relative ${built})
  stage_file("${PRODUCT}/${relative}" "${relative}")
endforeach()

file(STRINGS "${MANIFEST}" pictures)
set(packs "")
foreach(line ${pictures})
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 place)
  list(GET fields 1 name)
  string(REPLACE "\\" "/" name "${name}")
  if(place STREQUAL "Skin0")
    stage_file("${PRODUCT}/Bin/Resources/Skin0/${name}" "Bin/Resources/Skin0/${name}")
  elseif(place MATCHES "\\.pk$")
    list(APPEND packs "${place}")
  endif()
endforeach()
list(REMOVE_DUPLICATES packs)
foreach(pack ${packs})
  stage_file("${PRODUCT}/Bin/Resources/${pack}" "Bin/Resources/${pack}")
endforeach()

file(GLOB_RECURSE written RELATIVE "${WRITTEN}" "${WRITTEN}/*")
foreach(relative ${written})
  stage_file("${WRITTEN}/${relative}" "${relative}")
endforeach()
file(TOUCH "${STAMP}")
