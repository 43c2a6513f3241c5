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
# Qt's DLLs take the threads library of the compiler as a DLL.
find_file(WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/${MINGW_TRIPLE}/lib NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT WINPTHREAD_DLL)
  message(FATAL_ERROR "libwinpthread-1.dll not found (Debian: mingw-w64-x86-64-dev)")
endif()
list(APPEND qt_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WINPTHREAD_DLL} ${SHARPENER_WIN_FOLDER})
install(FILES ${WINPTHREAD_DLL} DESTINATION .)
add_custom_target(windows_qt_runtime ALL ${qt_copies} VERBATIM)
add_dependencies(windows_qt_runtime windows_program_folder)
