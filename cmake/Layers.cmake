# The layering, kept by the build: every library of cmake/layers.txt compiles against an include
# root of its own, a directory in the build tree that holds its folder and those of the
# libraries below it that it uses (links to the source folders), nothing else; so an include
# of a folder above it fails to compile, written with quotes or angle brackets. It links only
# those libraries, and a program that pulls in every object of the library and links nothing
# else (layer_link_<library>) makes a call upwards fail to link.
set(BALLOTIX_LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${BALLOTIX_LAYERS_FILE})
set(BALLOTIX_LAYERS_ROOT ${PROJECT_BINARY_DIR}/layers)

file(STRINGS ${BALLOTIX_LAYERS_FILE} ballotix_layer_lines REGEX "^[a-z]")
set(BALLOTIX_LAYERS "")
foreach(line IN LISTS ballotix_layer_lines)
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words library folder)
  list(APPEND BALLOTIX_LAYERS ${library})
  set(BALLOTIX_LAYER_FOLDER_${library} ${folder})
  set(BALLOTIX_LAYER_USES_${library} ${words})
  set(BALLOTIX_LAYER_PUBLIC_${library} "")
  set(BALLOTIX_LAYER_ALL_${library} "")
  set(mode "")
  foreach(word IN LISTS words)
    if(word STREQUAL "PUBLIC" OR word STREQUAL "PRIVATE")
      set(mode ${word})
    elseif(mode STREQUAL "")
      message(FATAL_ERROR "${BALLOTIX_LAYERS_FILE}: ${library}: say PUBLIC or PRIVATE before ${word}")
    else()
      list(APPEND BALLOTIX_LAYER_ALL_${library} ${word})
      if(mode STREQUAL "PUBLIC")
        list(APPEND BALLOTIX_LAYER_PUBLIC_${library} ${word})
      endif()
    endif()
  endforeach()
endforeach()

# What a user of the library compiles against when it includes the library's headers: the
# library and, through their headers, its PUBLIC ones.
function(ballotix_layer_exported library out)
  if(NOT DEFINED BALLOTIX_LAYER_FOLDER_${library})
    message(FATAL_ERROR "${BALLOTIX_LAYERS_FILE}: no line for ${library}")
  endif()
  set(result ${library})
  foreach(used IN LISTS BALLOTIX_LAYER_PUBLIC_${library})
    ballotix_layer_exported(${used} more)
    list(APPEND result ${more})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Gives the library of that name (already added) its include root, its links as the table
# says, and the program that checks them.
function(ballotix_layer library)
  set(seen ${library})
  foreach(used IN LISTS BALLOTIX_LAYER_ALL_${library})
    ballotix_layer_exported(${used} more)
    list(APPEND seen ${more})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(folders "")
  foreach(each IN LISTS seen)
    list(APPEND folders ${BALLOTIX_LAYER_FOLDER_${each}})
  endforeach()
  list(SORT folders)

  set(root ${BALLOTIX_LAYERS_ROOT}/${library})
  file(REMOVE_RECURSE ${root})  # links only: the source folders stay
  set(linked "")
  foreach(folder IN LISTS folders)
    # A folder inside one already linked comes with it: the top library's door/ holds the
    # folders of the libraries below it.
    set(inside FALSE)
    foreach(outer IN LISTS linked)
      string(FIND "${folder}/" "${outer}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(inside)
      continue()
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    list(APPEND linked ${folder})
  endforeach()
  foreach(outer IN LISTS linked)
    foreach(each IN LISTS BALLOTIX_LAYERS)
      string(FIND "${BALLOTIX_LAYER_FOLDER_${each}}/" "${outer}/" at)
      if(at EQUAL 0 AND NOT each IN_LIST seen)
        message(FATAL_ERROR "${library} sees ${outer}/, so also ${each}, which it does not use")
      endif()
    endforeach()
  endforeach()

  target_include_directories(${library} PUBLIC ${root})
  if(BALLOTIX_LAYER_USES_${library})
    target_link_libraries(${library} ${BALLOTIX_LAYER_USES_${library}})
  endif()

  set(check_source ${BALLOTIX_LAYERS_ROOT}/layer_link_check.cpp)
  if(NOT EXISTS ${check_source})
    file(WRITE ${check_source}
         "// Links every object of one library with the libraries it uses, and nothing else.\n"
         "int main() {\n    return 0;\n}\n")
  endif()
  add_executable(layer_link_${library} ${check_source})
  target_link_libraries(layer_link_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
