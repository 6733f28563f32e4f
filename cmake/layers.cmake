# The layer check. The link lines of the folders' libraries declare the order
# of the layers; the build holds every way of reaching past them to it:
#  - includes: scripts/check-layers reads every C++ file of a layer folder and
#    fails on an #include "folder/..." of a folder that is neither its own nor
#    one under it (layers.txt, written here, says which are under which);
#  - calls: each library is linked whole, with only what it links, into a
#    program of its own, so a call into a layer above finds no definition;
#  - links: a link from a layer to one above it makes a loop, which stops
#    the configuration.
get_property(voxtra_layers GLOBAL PROPERTY VOXTRA_LAYERS)

# The voxtra libraries target links, directly or through others.
function(voxtra_layers_under target out)
  set(found)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link ${links})
      if(link IN_LIST voxtra_layers AND NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(voxtra_layer_lines)
foreach(layer ${voxtra_layers})
  get_target_property(folder ${layer} VOXTRA_FOLDER)
  voxtra_layers_under(${layer} under)
  # A link the wrong way closes a loop: the layers no longer have an order.
  if(layer IN_LIST under)
    list(JOIN under ", " through)
    message(FATAL_ERROR "The layers have no order: ${folder} (${layer}) reaches itself "
      "through its links (${through}). A library links only the layers under it.")
  endif()
  set(line ${folder})
  foreach(lower ${under})
    get_target_property(lower_folder ${lower} VOXTRA_FOLDER)
    string(APPEND line " ${lower_folder}")
  endforeach()
  string(APPEND voxtra_layer_lines "${line}\n")

  add_executable(voxtra-layer-${layer} ${PROJECT_SOURCE_DIR}/cmake/layercheck.cpp)
  target_link_libraries(voxtra-layer-${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  set_target_properties(voxtra-layer-${layer} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers AUTOMOC OFF)
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers/layers.txt CONTENT "${voxtra_layer_lines}" @ONLY)

add_custom_target(voxtra-layer-includes ALL
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layers ${CMAKE_BINARY_DIR}/layers/layers.txt
  COMMENT "Checking that every include goes down the layers"
  VERBATIM)
