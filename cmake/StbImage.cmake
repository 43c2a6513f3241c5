# stb_image is header-only and the same for every target system; the build machine's copy serves
# a cross build too, through a folder that holds it alone.
find_path(STB_INCLUDE stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK ${STB_INCLUDE}/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)
add_library(stb_image INTERFACE)
target_include_directories(stb_image SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/stb-include)
