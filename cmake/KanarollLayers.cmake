# The core's folders are layers, one library each, and the build keeps them
# apart: a folder's sources see their own folder and the folders below it,
# never one above. Every header is named from the repository root
# ("sheet/ResultSheet.h"), so the root itself cannot be an include folder of
# a layer (it would show every folder). Instead each layer compiles against
# an include root of its own in the build tree, build/layers/<folder>/, that
# holds a symbolic link to each folder it may see and nothing else: an
# include that runs up the layers fails with "No such file or directory".
# (The Windows program is cross-built on Linux, so links are always there.)
#
# kanaroll_layer(<folder> [BELOW <folder>...] [SOURCES <file>...])
#   Makes kanaroll_<folder>, a static library of SOURCES (an interface
#   library of headers without them), linking the layers BELOW, which must be
#   defined before. The folder sees itself, BELOW and what they see.
#
# Global properties: KANAROLL_LAYERS (every layer in the order defined),
# KANAROLL_LAYER_LIBRARIES (those with sources), KANAROLL_LAYER_SEES_<folder>.
function(kanaroll_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW;SOURCES;LINK")
  set(sees ${folder})
  foreach(lower IN LISTS arg_BELOW)
    get_property(lower_sees GLOBAL PROPERTY KANAROLL_LAYER_SEES_${lower})
    if(NOT lower_sees)
      message(FATAL_ERROR "kanaroll_layer(${folder}): the layer ${lower} must be defined first")
    endif()
    list(APPEND sees ${lower_sees})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY KANAROLL_LAYER_SEES_${folder} ${sees})
  set_property(GLOBAL APPEND PROPERTY KANAROLL_LAYERS ${folder})

  kanaroll_layer_target(${folder} target)
  if(arg_SOURCES)
    add_library(${target} STATIC ${arg_SOURCES})
    kanaroll_layer_includes(${target} ${folder})
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_property(GLOBAL APPEND PROPERTY KANAROLL_LAYER_LIBRARIES ${target})
    foreach(lower IN LISTS arg_BELOW)
      kanaroll_layer_target(${lower} lower_target)
      target_link_libraries(${target} PUBLIC ${lower_target})
    endforeach()
    target_link_libraries(${target} PUBLIC ${arg_LINK})
  else()
    add_library(${target} INTERFACE)
    foreach(lower IN LISTS arg_BELOW)
      kanaroll_layer_target(${lower} lower_target)
      target_link_libraries(${target} INTERFACE ${lower_target})
    endforeach()
    target_link_libraries(${target} INTERFACE ${arg_LINK})
  endif()
endfunction()

# The library of a layer: kanaroll_<folder>, a "/" in the folder (a room of
# ui/) written "_".
function(kanaroll_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} kanaroll_${name} PARENT_SCOPE)
endfunction()

# Compiles `target` against the include root of the layer `folder` (made or
# brought up to date here): the target sees what that layer sees. The root
# is private to the target, so a header is only ever reached by one path.
function(kanaroll_layer_includes target folder)
  get_property(sees GLOBAL PROPERTY KANAROLL_LAYER_SEES_${folder})
  string(REPLACE "/" "_" root_name "${folder}")
  set(root ${PROJECT_BINARY_DIR}/layers/${root_name})
  file(MAKE_DIRECTORY ${root})
  # Links of folders the layer no longer sees go; file(REMOVE) takes the
  # link itself, never what it points to. A room of ui/ is a link inside a
  # real folder ui/ of the root.
  file(GLOB present RELATIVE ${root} LIST_DIRECTORIES true ${root}/* ${root}/ui/*)
  foreach(name IN LISTS present)
    if(IS_SYMLINK ${root}/${name} AND NOT name IN_LIST sees)
      file(REMOVE ${root}/${name})
    endif()
  endforeach()
  foreach(name IN LISTS sees)
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(IS_SYMLINK ${root}/${name})
      file(READ_SYMLINK ${root}/${name} points_to)
      if(points_to STREQUAL ${PROJECT_SOURCE_DIR}/${name})
        continue()
      endif()
    endif()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC RESULT failed)
    if(failed)
      message(FATAL_ERROR "The layer include root ${root} needs symbolic links: ${failed}")
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
