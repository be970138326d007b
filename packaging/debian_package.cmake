# The Debian package: `cpack -G DEB` in the build folder. The same files as
# `cmake --install`, in the places Debian gives a game:
#   /usr/games/skavo                    the launcher, and the tools beside it
#   /usr/lib/games/skavo/skavo          the program
#   /usr/share/games/skavo/*.png        the textures
#   /usr/share/man/man6/skavo.6.gz      the manual page, linked by each tool's name
#   /usr/share/applications, icons/hicolor, metainfo, doc/skavo
# These rules belong to the component "deb" alone and are left out of a plain
# `cmake --install`; the package is made of that component only.
set(deb_dir ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(MAKE_DIRECTORY ${deb_dir})

# The launcher, with the Debian folders relative to /usr/games.
set(SKAVO_LAUNCH_PROGRAM ../lib/games/skavo/skavo)
set(SKAVO_LAUNCH_DATA ../share/games/skavo)
configure_file(skavo-launcher.sh.in ${deb_dir}/skavo @ONLY)

# Compressed as Debian wants them, without a time stamp so the package
# builds the same twice.
set(deb_man ${deb_dir}/skavo.6.gz)
set(deb_changelog ${deb_dir}/changelog.gz)
add_custom_command(
  OUTPUT ${deb_man} ${deb_changelog}
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/skavo.6 > ${deb_man}
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/changelog > ${deb_changelog}
  DEPENDS skavo.6 changelog
  COMMENT "Compressing the manual page and change log for the package")
add_custom_target(skavo-deb-files ALL DEPENDS ${deb_man} ${deb_changelog})

set(deb_install COMPONENT deb EXCLUDE_FROM_ALL)
install(PROGRAMS ${deb_dir}/skavo DESTINATION games ${deb_install})
install(TARGETS skavo RUNTIME DESTINATION lib/games/skavo ${deb_install})
install(TARGETS ${SKAVO_TOOLS} RUNTIME DESTINATION games ${deb_install})
install(DIRECTORY ${SKAVO_DATA_DIR}/ DESTINATION share/games/skavo ${deb_install}
        FILES_MATCHING PATTERN "*.png")
install(FILES skavo.desktop DESTINATION share/applications ${deb_install})
foreach(size ${icon_sizes})
  install(FILES ${icon_dir}/skavo-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME skavo.png ${deb_install})
endforeach()
install(FILES ${SKAVO_METAINFO} DESTINATION share/metainfo ${deb_install})
install(FILES ${deb_man} DESTINATION share/man/man6 ${deb_install})
foreach(tool ${SKAVO_TOOLS})
  file(CREATE_LINK skavo.6.gz ${deb_dir}/${tool}.6.gz SYMBOLIC)
  install(FILES ${deb_dir}/${tool}.6.gz DESTINATION share/man/man6 ${deb_install})
endforeach()
install(FILES copyright ${deb_changelog} DESTINATION share/doc/skavo ${deb_install})

set(CPACK_PACKAGE_NAME skavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "SKAVO maintainers <maintainers@skavo.example.org>"
    CACHE STRING "Maintainer of the package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hover-saucer flight demo over a starlit valley")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"SKAVO is a small real-time 3-D flight demo: fly one hovering saucer over a
textured valley under a star dome, with a sun, a horizon band, clouds,
engine exhaust and shots, seen from the cockpit or from an orbiting camera.
It runs full screen at 800x600 on OpenGL and gives the desktop its own mode
back when it ends.
.
The package also holds the developer tools skavo-flightlog, skavo-render,
skavo-meshes, skavo-texinfo and skavo-bench.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage field while the project has no public home.
if(SKAVO_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SKAVO_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
