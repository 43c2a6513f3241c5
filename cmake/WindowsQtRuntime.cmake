# Qt's DLLs and the plugins the window loads, beside sharpener.exe in the folder a user unzips:
# the Windows platform, the Vista style (Qt's default style there, before the program picks
# Fusion) and the readers of the program icon and of photos the window shows through Qt.
set(QT_RUNTIME_PLUGINS
  platforms Qt6::QWindowsIntegrationPlugin
  styles Qt6::QWindowsVistaStylePlugin
  imageformats Qt6::QICOPlugin
  imageformats Qt6::QJpegPlugin
  imageformats Qt6::QGifPlugin)
set(QT_RUNTIME_DLLS $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
set(qt_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QT_RUNTIME_DLLS} ${SHARPENER_WIN_FOLDER})
install(FILES ${QT_RUNTIME_DLLS} DESTINATION .)
while(QT_RUNTIME_PLUGINS)
  list(POP_FRONT QT_RUNTIME_PLUGINS folder plugin)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "Qt for Windows lacks ${plugin}; rebuild it with tools/setup/qt-windows.sh")
  endif()
  list(APPEND qt_copies COMMAND ${CMAKE_COMMAND} -E make_directory ${SHARPENER_WIN_FOLDER}/${folder}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${SHARPENER_WIN_FOLDER}/${folder})
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
endwhile()
# Qt's DLLs take the compiler's threads library as a DLL, and its plugins (linked as modules,
# which the static-runtime flags of its build did not reach) the C++ runtime too; Debian's
# copies carry debug information, a third of the folder, so the folder gets stripped ones.
set(compiler_dlls)
file(GLOB gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${MINGW_TRIPLE}/*-posix)
foreach(dll libwinpthread-1.dll libstdc++-6.dll libgcc_s_seh-1.dll)
  string(MAKE_C_IDENTIFIER ${dll} var)
  find_file(DLL_${var} ${dll} PATHS /usr/${MINGW_TRIPLE}/lib ${gcc_dirs} NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT DLL_${var})
    message(FATAL_ERROR "${dll} not found (Debian: mingw-w64-x86-64-dev, g++-mingw-w64-x86-64-posix)")
  endif()
  set(stripped ${CMAKE_BINARY_DIR}/compiler-runtime/${dll})
  add_custom_command(OUTPUT ${stripped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compiler-runtime
    COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${DLL_${var}}
    DEPENDS ${DLL_${var}} VERBATIM)
  list(APPEND compiler_dlls ${stripped})
endforeach()
list(APPEND qt_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${compiler_dlls} ${SHARPENER_WIN_FOLDER})
install(FILES ${compiler_dlls} DESTINATION .)
add_custom_target(windows_qt_runtime ALL ${qt_copies} DEPENDS ${compiler_dlls} VERBATIM)
add_dependencies(windows_qt_runtime windows_program_folder)
