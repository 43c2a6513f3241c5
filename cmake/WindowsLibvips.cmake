# libvips for Windows x64 (tools/setup/windows.sh fetches it): the C library is one DLL that the
# linker reads directly; the C++ binding is compiled from its sources (VImage.cpp includes
# vips-operators.cpp itself).
set(VIPS_WIN_ROOT ${CMAKE_SOURCE_DIR}/third_party/libvips-win)
set(VIPS_WIN_DLL ${VIPS_WIN_ROOT}/bin/libvips-42.dll)
if(NOT EXISTS ${VIPS_WIN_DLL})
  message(FATAL_ERROR "libvips for Windows is missing; run tools/setup/windows.sh fetch")
endif()
file(GLOB VIPS_CPP_SOURCES ${VIPS_WIN_ROOT}/cplusplus/*.cpp)
list(FILTER VIPS_CPP_SOURCES EXCLUDE REGEX "vips-operators\\.cpp$")
add_library(vips_cpp STATIC ${VIPS_CPP_SOURCES})
target_include_directories(vips_cpp SYSTEM PUBLIC ${VIPS_WIN_ROOT}/include
  ${VIPS_WIN_ROOT}/include/glib-2.0 ${VIPS_WIN_ROOT}/lib/glib-2.0/include)
target_link_libraries(vips_cpp PUBLIC ${VIPS_WIN_DLL})
# Foreign code: its warnings are not ours to fix.
target_compile_options(vips_cpp PRIVATE -w)
set_target_properties(vips_cpp PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
