# The Windows test programs, cross-compiled and run under wine64 with a throw-away prefix in the
# build folder. Each program runs whole (one Wine start each, not one per test case).
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
# Foreign code: its warnings are not ours to fix.
set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
set(CMAKE_COMPILE_WARNING_AS_ERROR ON)

# The stand-in for the bcryptprimitives.dll Wine 8 lacks, in a folder of its own on WINEPATH.
set(WINE_AIDS_DIR ${CMAKE_BINARY_DIR}/wine-aids)
add_library(bcryptprimitives SHARED ${CMAKE_CURRENT_SOURCE_DIR}/wine/bcryptprimitives.c
            ${CMAKE_CURRENT_SOURCE_DIR}/wine/bcryptprimitives.def)
target_link_libraries(bcryptprimitives PRIVATE advapi32)
set_target_properties(bcryptprimitives PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${WINE_AIDS_DIR})

set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wine-prefix)
set(WINE_ENVIRONMENT "WINEPREFIX=${WINE_PREFIX_DIR}" "WINEDEBUG=-all" "WINEPATH=Z:${WINE_AIDS_DIR}"
    "WINEDLLOVERRIDES=mscoree,mshtml=" "DISPLAY=")
add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT}
         ${CMAKE_CURRENT_SOURCE_DIR}/wine/prepare_prefix.sh ${WINE64})
add_test(NAME wine_prefix_stop COMMAND ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT}
         ${CMAKE_CURRENT_SOURCE_DIR}/wine/prepare_prefix.sh ${WINE64} stop)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine)

function(windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" PROJECT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} gtest_main gmock)
  add_dependencies(${name} data_files bcryptprimitives)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

file(GLOB BASE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/base/*.cpp)
windows_test(test_base SOURCES ${BASE_TESTS} LIBRARIES base)

file(GLOB STORAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/storage/*.cpp)
list(FILTER STORAGE_TESTS EXCLUDE REGEX "Posix[^/]*\\.cpp$")
windows_test(test_storage SOURCES ${STORAGE_TESTS} LIBRARIES storage)

# The error files and stack traces, the part of the error reporting that needs no window.
windows_test(test_errors_core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/errors/ErrorFilesTest.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/errors/StackTraceTest.cpp LIBRARIES errors_core)

file(GLOB I18N_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/i18n/*.cpp)
windows_test(test_i18n SOURCES ${I18N_TESTS} LIBRARIES i18n nlohmann_json::nlohmann_json)

add_library(fake_sessions STATIC support/FakeSessions.cpp)
target_include_directories(fake_sessions PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fake_sessions PUBLIC engine)
file(GLOB ENGINE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/*.cpp)
list(FILTER ENGINE_TESTS EXCLUDE REGEX "Posix[^/]*\\.cpp$")
windows_test(test_engine SOURCES ${ENGINE_TESTS} LIBRARIES engine fake_sessions vips_cpp)
target_link_libraries(test_engine PRIVATE nlohmann_json::nlohmann_json)

# The command line on real photos, with a Greek and a Japanese file name, in the folder a user
# unzips; its pixels are compared with the Linux build's where one is given.
set(LINUX_CLI "" CACHE FILEPATH "The Linux sharpener-cli to compare the Windows one with")
add_test(NAME windows_cli COMMAND ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT}
         ${CMAKE_CURRENT_SOURCE_DIR}/wine/cli_under_wine.sh ${WINE64}
         $<TARGET_FILE:sharpener-cli> ${CMAKE_BINARY_DIR} "${LINUX_CLI}")
set_tests_properties(windows_cli PROPERTIES FIXTURES_REQUIRED wine)
# Every Windows spelling of a source photo's name, and a hard link, leave the photo untouched.
add_test(NAME windows_cli_originals COMMAND ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT}
         ${CMAKE_CURRENT_SOURCE_DIR}/wine/cli_originals_under_wine.sh ${WINE64}
         $<TARGET_FILE:sharpener-cli> ${CMAKE_BINARY_DIR}/model/realesr-general-x4v3.onnx)
set_tests_properties(windows_cli_originals PROPERTIES FIXTURES_REQUIRED wine)

if(NOT SHARPENER_WINDOW)
  # The Win32 native layer, linked for real without Qt (the window's tests below drive it whole).
  add_executable(win32_native_link_check ${CMAKE_CURRENT_SOURCE_DIR}/wine/Win32NativeWindowsLinkCheck.cpp)
  target_link_libraries(win32_native_link_check PRIVATE win32_native_windows)
  add_test(NAME win32_native_link_check COMMAND win32_native_link_check)
  set_tests_properties(win32_native_link_check PROPERTIES ENVIRONMENT "${WINE_ENVIRONMENT}" FIXTURES_REQUIRED wine)
  return()
endif()

# The window from the folder a user unzips, driven on a private X display: layout, integrated
# save, language switch, owner window, missing model; beside the Linux window where one is given.
add_executable(owner_host ${CMAKE_CURRENT_SOURCE_DIR}/wine/owner_host.c)
set_target_properties(owner_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WINE_AIDS_DIR})
target_link_options(owner_host PRIVATE -municode)
add_test(NAME windows_window COMMAND ${CMAKE_COMMAND} -E env ${WINE_ENVIRONMENT}
         ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_under_wine.sh ${WINE64} ${SHARPENER_WIN_FOLDER}
         $<TARGET_FILE:owner_host> ${CMAKE_BINARY_DIR}/windows_window_shots
         ${CMAKE_BINARY_DIR}/wine-prefix-window "${LINUX_CLI}")
# Its own prefix and display: the window's Wine server must know the display from the start.
set_tests_properties(windows_window PROPERTIES TIMEOUT 900)
