# Installing: the app, its desktop entry, icon and AppStream metainfo, all named by the bundle id, and
# the Debian package that scripts/package makes of them with CPack.
include(GNUInstallDirs)

set(PILLBAY_EXECUTABLE pillbay)
file(READ "${PILLBAY_SOURCE_ROOT}/config/build-settings.json" pillbay_settings_json)
string(JSON PILLBAY_HOMEPAGE GET "${pillbay_settings_json}" productSite)
string(JSON pillbay_support_suffix GET "${pillbay_settings_json}" supportSuffix)
# The day of this release: SOURCE_DATE_EPOCH's when the packager sets it, else the day of configuring.
string(TIMESTAMP PILLBAY_RELEASE_DATE "%Y-%m-%d" UTC)

set(pillbay_xdg_dir "${CMAKE_BINARY_DIR}/packaging")
set(PILLBAY_DESKTOP_FILE "${pillbay_xdg_dir}/${PILLBAY_BUNDLE_ID}.desktop")
set(PILLBAY_METAINFO_FILE "${pillbay_xdg_dir}/${PILLBAY_BUNDLE_ID}.metainfo.xml")
configure_file("${PILLBAY_SOURCE_ROOT}/packaging/ca.pillbay.sampling.desktop.in" "${PILLBAY_DESKTOP_FILE}" @ONLY)
configure_file("${PILLBAY_SOURCE_ROOT}/packaging/ca.pillbay.sampling.metainfo.xml.in" "${PILLBAY_METAINFO_FILE}" @ONLY)

# Group-writable folders would come from a umask of 002; a package's are 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS pillbay RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PILLBAY_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PILLBAY_SOURCE_ROOT}/assets/ca.pillbay.sampling.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME "${PILLBAY_BUNDLE_ID}.svg")
install(FILES "${PILLBAY_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The Debian packages of the QML modules the app imports, read from its QML files at build time
# (shlibdeps cannot see a QML import). Built by default in a packager's build (tests off); a
# development tree builds it on demand.
set(PILLBAY_QML_DEPENDS_FILE "${CMAKE_BINARY_DIR}/packaging/qml-depends.txt")
set(pillbay_qml_roots)
foreach(dir IN LISTS PILLBAY_DIRS)
    list(APPEND pillbay_qml_roots "${PILLBAY_SOURCE_ROOT}/${dir}")
endforeach()
list(TRANSFORM pillbay_qml_roots APPEND "/*.qml" OUTPUT_VARIABLE pillbay_qml_globs)
file(GLOB_RECURSE pillbay_qml_files CONFIGURE_DEPENDS ${pillbay_qml_globs})
# Lists go to the script joined by "|": a ";" would split the command's arguments.
string(REPLACE ";" "|" pillbay_qml_files_arg "${pillbay_qml_files}")
if(PILLBAY_DEV_TOOLS)
    set(pillbay_qml_depends_all)
else()
    set(pillbay_qml_depends_all ALL)
endif()
add_custom_command(OUTPUT "${PILLBAY_QML_DEPENDS_FILE}"
    COMMAND "${CMAKE_COMMAND}"
        "-DSCANNER=$<TARGET_FILE:Qt6::qmlimportscanner>"
        "-DQML_FILES=${pillbay_qml_files_arg}"
        "-DIMPORT_PATHS=${CMAKE_BINARY_DIR}/qml|${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}"
        "-DSYSTEM_QML_DIR=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}"
        "-DOUTPUT=${PILLBAY_QML_DEPENDS_FILE}"
        -P "${PILLBAY_SOURCE_ROOT}/cmake/QmlPackageDepends.cmake"
    DEPENDS ${pillbay_qml_files} "${PILLBAY_SOURCE_ROOT}/cmake/QmlPackageDepends.cmake" pillbay
    COMMENT "Finding the packages of the QML modules the app imports"
    VERBATIM)
add_custom_target(pillbay_qml_depends ${pillbay_qml_depends_all} DEPENDS "${PILLBAY_QML_DEPENDS_FILE}")

set(PILLBAY_PACKAGE_MAINTAINER "Brenmoor <salessupport${pillbay_support_suffix}>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pillbay)
set(CPACK_PACKAGE_VENDOR Brenmoor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${PILLBAY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sample requests and disbursements for pharmaceutical sales reps")
set(CPACK_PACKAGE_DESCRIPTION
    "A rep signs in against the client firm's service, syncs the reference data of the territory and enters sample requests and disbursements, online or offline.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${PILLBAY_BUILD_NUMBER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PILLBAY_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read when cpack runs: adds the QML modules' packages and refuses a tree that would ship the
# development secrets' fallback.
set(PILLBAY_PACKAGE_DEV_SECRETS "${PILLBAY_DEV_SECRETS}")
configure_file("${PILLBAY_SOURCE_ROOT}/cmake/CPackProjectConfig.cmake.in" "${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/packaging/CPackProjectConfig.cmake")
include(CPack)
