# Installs the program's companions where GNUInstallDirs puts them: the demos'
# programs in the platform folder, the sample SDK (whose demo folders reach
# those programs through relative links), a desktop entry that starts the
# tutorial in it, the icons, the AppStream metadata, the manual page, and the
# copyright file and changelog. Included from sdk/CMakeLists.txt.
set(voxtra_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(voxtra_generated ${PROJECT_BINARY_DIR}/packaging)

# The demos are programs, so they go where the system keeps programs of their
# kind, not under share/ with the SDK's data; install(TARGETS) also drops
# their build-tree run paths. Each SDK demo folder gets a relative link to its
# program, so the tutorial starts it there and the demo finds its data.
foreach(demo "voxtra-demo-quake:demos/vquake3/exe:quake_step4"
             "voxtra-demo-mirror:demos/mirror:mirrorv")
  string(REPLACE ":" ";" demo ${demo})
  list(GET demo 0 target)
  list(GET demo 1 folder)
  list(GET demo 2 program)
  install(TARGETS ${target} RUNTIME DESTINATION ${VOXTRA_INSTALL_LIBEXEC})
  file(RELATIVE_PATH target_from_folder
    ${CMAKE_INSTALL_FULL_DATADIR}/voxtra-tutorial/sdk/${folder}
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/voxtra-tutorial/${program})
  install(CODE "
    set(link \"${VOXTRA_INSTALL_SDK}/${folder}/${program}\")
    if(NOT IS_ABSOLUTE \"\${link}\")
      set(link \"\${CMAKE_INSTALL_PREFIX}/\${link}\")
    endif()
    message(STATUS \"Installing: \$ENV{DESTDIR}\${link}\")
    get_filename_component(folder \"\$ENV{DESTDIR}\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${folder}\")
    file(CREATE_LINK \"${target_from_folder}\" \"\$ENV{DESTDIR}\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  ")
endforeach()
install(DIRECTORY ${VOXTRA_SDK_DIR}/ DESTINATION ${VOXTRA_INSTALL_SDK}
  PATTERN quake_step4 EXCLUDE
  PATTERN mirrorv EXCLUDE)

# The desktop's own files (the entry, the metadata, the icons) go where the
# desktop looks for them, under the data root; the SDK goes into the data
# folder. The entry names the installed paths, which are only known at install time
# (cmake --install --prefix may differ from CMAKE_INSTALL_PREFIX), and is
# written straight into its place, so that two installs at once each get
# their own. The manifest lists it as installed, without DESTDIR.
install(CODE "
  set(VOXTRA_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/voxtra-tutorial\")
  set(VOXTRA_SDK_ROOT \"\${CMAKE_INSTALL_PREFIX}/${VOXTRA_INSTALL_SDK}\")
  set(VOXTRA_ENTRY_IN \"${voxtra_packaging}/voxtra-tutorial.desktop.in\")
  set(entry \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/applications/voxtra-tutorial.desktop\")
  set(VOXTRA_ENTRY_OUT \"\$ENV{DESTDIR}\${entry}\")
  message(STATUS \"Installing: \${VOXTRA_ENTRY_OUT}\")
  include(\"${voxtra_packaging}/desktop-entry.cmake\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

# The metadata and the manual page carry the project's version.
configure_file(${voxtra_packaging}/voxtra-tutorial.metainfo.xml.in
  ${voxtra_generated}/example.voxtra.tutorial.metainfo.xml @ONLY)
install(FILES ${voxtra_generated}/example.voxtra.tutorial.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The icon as drawn (SVG), and the pictures drawn from it at each size
# (scripts/icons), one for each size of the desktop's icon theme.
set(VOXTRA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
install(FILES ${PROJECT_SOURCE_DIR}/content/icons/voxtra-tutorial.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
foreach(size ${VOXTRA_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/content/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
    RENAME voxtra-tutorial.png)
endforeach()

# The manual page and the changelog compressed as Debian keeps them: gzip -9
# without a name or time stamp, so the same source gives the same bytes. The
# manual page names the installed folders, known only at install time.
find_program(VOXTRA_GZIP gzip REQUIRED)
include(${voxtra_packaging}/release-date.cmake)
configure_file(${voxtra_packaging}/changelog.in ${voxtra_generated}/changelog @ONLY)
add_custom_command(OUTPUT ${voxtra_generated}/changelog.gz
  COMMAND ${VOXTRA_GZIP} -9nkf ${voxtra_generated}/changelog
  DEPENDS ${voxtra_generated}/changelog
  VERBATIM)
add_custom_target(voxtra-changelog ALL DEPENDS ${voxtra_generated}/changelog.gz)
install(FILES ${voxtra_generated}/changelog.gz ${voxtra_packaging}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(CODE "
  set(VOXTRA_MAN_IN \"${voxtra_packaging}/voxtra-tutorial.1.in\")
  set(VOXTRA_GZIP \"${VOXTRA_GZIP}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(PROJECT_HOMEPAGE_URL \"${PROJECT_HOMEPAGE_URL}\")
  set(VOXTRA_RELEASE_DATE \"${VOXTRA_RELEASE_DATE}\")
  set(VOXTRA_DIRS DATADIR \"${CMAKE_INSTALL_DATADIR}\" LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\"
                  MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  include(\"${voxtra_packaging}/manpage.cmake\")
")
