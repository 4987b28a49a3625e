# The DLLs a Windows program on Qt needs beside it, copied by an explicit list into the folder
# that holds every program of the build (no windeployqt when cross-compiling): Qt's modules and
# the two plugins (the platform, the native style), the GCC runtime, libstdc++ and winpthread
# that Qt and the programs share, and Qt's own Japanese texts with a qt.conf that points at them.
# The installer (packaging/msi) takes the same list.
set(QUENVAR_WINDOWS_RUNTIME
  bin/Qt6Core.dll
  bin/Qt6Gui.dll
  bin/Qt6Widgets.dll
  bin/libgcc_s_seh-1.dll
  bin/libstdc++-6.dll
  bin/libwinpthread-1.dll
  plugins/platforms/qwindows.dll
  plugins/styles/qwindowsvistastyle.dll
)
# Qt's texts for the file dialogs and standard buttons: data, the same as the host's 6.4.2.
set(QUENVAR_QT_TRANSLATIONS /usr/share/qt6/translations/qtbase_ja.qm)

# Copies FILES (paths under Qt's prefix) into the programs' folder: bin/X.dll beside the
# programs, plugins/KIND/X.dll in KIND/ beside them; appends the copies to the list OUTPUTS.
function(quenvar_copy_qt_files outputs)
  set(copies ${${outputs}})
  foreach(file IN LISTS ARGN)
    string(REGEX REPLACE "^bin/" "" relative ${file})
    string(REGEX REPLACE "^plugins/" "" relative ${relative})
    set(target ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${relative})
    list(APPEND copies ${target})
    add_custom_command(OUTPUT ${target}
      COMMAND ${CMAKE_COMMAND} -E copy ${QT6_INSTALL_PREFIX}/${file} ${target}
      DEPENDS ${QT6_INSTALL_PREFIX}/${file})
  endforeach()
  set(${outputs} ${copies} PARENT_SCOPE)
endfunction()

set(quenvar_runtime_outputs "")
quenvar_copy_qt_files(quenvar_runtime_outputs ${QUENVAR_WINDOWS_RUNTIME})
foreach(file IN LISTS QUENVAR_QT_TRANSLATIONS)
  get_filename_component(name ${file} NAME)
  set(target ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations/${name})
  list(APPEND quenvar_runtime_outputs ${target})
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${target}
    DEPENDS ${file})
endforeach()
# Plugins and translations relative to the program's folder, wherever it is installed.
set(quenvar_qt_conf ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/qt.conf)
file(WRITE ${quenvar_qt_conf} "[Paths]\nPrefix=.\nPlugins=.\nTranslations=translations\n")
add_custom_target(quenvar_windows_runtime ALL DEPENDS ${quenvar_runtime_outputs})
