# A header-only library is the same for every target system; a cross build takes the build
# machine's copy through a folder that holds it alone, without the rest of that system's headers.
#   build_machine_headers(TARGET HEADER FOLDER): an interface target for /usr/include/FOLDER,
#   found by HEADER inside it.
function(build_machine_headers target header folder)
  string(MAKE_C_IDENTIFIER ${target} id)
  find_path(${id}_INCLUDE ${folder}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(dir ${CMAKE_BINARY_DIR}/${id}-include)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${${id}_INCLUDE}/${folder} ${dir}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${dir})
endfunction()
