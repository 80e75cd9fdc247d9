# The installable package: `cpack` (target `package`) builds a .deb with nwt, the modules of its
# web engine's windows and its sound player, update and the demo runtime in /usr/lib/nwt (the package manager's: the
# updater never replaces it), nwt and the demo runtime on the PATH, a desktop entry, the icon in
# the hicolor theme and AppStream metadata.
set(NWT_INSTALL_FOLDER lib/nwt)
install(TARGETS nwt update demo-runtime RUNTIME DESTINATION ${NWT_INSTALL_FOLDER})
# nwt loads the web engine's windows and the sound player from these modules beside itself
# (app/webparts.h, app/soundmodule.h).
install(TARGETS nwt_webparts nwt_sound LIBRARY DESTINATION ${NWT_INSTALL_FOLDER})
# Marks a package install (common/installation.h): updates come through the package manager and
# the log goes to the user's state folder.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/package-install DESTINATION ${NWT_INSTALL_FOLDER})

set(link_dir ${CMAKE_BINARY_DIR}/package-links)
file(MAKE_DIRECTORY ${link_dir})
file(CREATE_LINK ../lib/nwt/nwt ${link_dir}/nwt SYMBOLIC)
file(CREATE_LINK ../lib/nwt/demo-runtime ${link_dir}/nwt-demo-runtime SYMBOLIC)
install(FILES ${link_dir}/nwt ${link_dir}/nwt-demo-runtime DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/cmake/package/de.quenda.nwt.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/pics/nwt.png DESTINATION share/icons/hicolor/64x64/apps
        RENAME de.quenda.nwt.png)
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/de.quenda.nwt.metainfo.xml
               ${CMAKE_BINARY_DIR}/package-metainfo/de.quenda.nwt.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package-metainfo/de.quenda.nwt.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nwt)
set(CPACK_PACKAGE_VENDOR "Quenda AG")
set(CPACK_PACKAGE_CONTACT "Quenda AG <support@quenda.de>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NWT - Quenda Desktop Client for 4GL business programs")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quenda.de/")
# The shared libraries the programs link are found by dpkg-shlibdeps; what they load at run time
# is named here: the X11 platform plugin, the picture formats, the secret store and the desktop's
# openers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins | libqt6gui6, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, openssh-client")
include(CPack)
