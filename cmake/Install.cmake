# Install rules and the Debian package: where each file goes, how the manual
# and changelog are compressed, and what the package declares.

# The desktop entry and the software-centre metadata are named for the application's id, as software centres expect.
set(ORVEX_APP_ID org.example.Orvex)
set(data ${PROJECT_SOURCE_DIR}/data)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS orvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${data}/${ORVEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${ORVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/orvex.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# The manual and the changelog go compressed the way Debian wants them:
# gzip -9n, with no name or time stamp inside, so the bytes depend only on
# the text.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(file orvex.1 debian/changelog)
  get_filename_component(name ${file} NAME)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
                     COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${GZIP}
                             ${data}/${file} ${gz}
                     DEPENDS ${data}/${file} VERBATIM)
  list(APPEND compressed ${gz})
endforeach()
add_custom_target(orvex_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${data}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex)
set(CPACK_PACKAGE_VENDOR "The Orvex developers")
set(CPACK_PACKAGE_CONTACT "The Orvex developers <orvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive viewer of a lit cube")
set(CPACK_PACKAGE_DESCRIPTION "\
Orvex opens one OpenGL window with a lit grey cube on blue. Left drag turns
the cube, left and right together pan the camera, the wheel zooms, and the
middle button suspends both. Every mouse event writes one status line on
standard output.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Built for another of Debian's architectures, the package is that one's;
# dpkg-shlibdeps finds its libraries where multiarch installed them.
if(ORVEX_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORVEX_DEBIAN_ARCH})
endif()
set(CPACK_STRIP_FILES ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake.in CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake)
include(CPack)
