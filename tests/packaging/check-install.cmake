# cmake -DBUILD_DIR=<build> -DDESTDIR=<dir> -DBUNDLE_ID=<id> -DVERSION=<x.y.z> -DDEV_SECRETS=<ON|OFF>
#       -P check-install.cmake
cmake_minimum_required(VERSION 3.24)
set(failures 0)
macro(fail)
    message(SEND_ERROR ${ARGN})
    math(EXPR failures "${failures} + 1")
endmacro()

file(REMOVE_RECURSE "${DESTDIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${DESTDIR}"
        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

# Exactly these files: no library, header, test, reference service or development file besides.
set(expected
    usr/bin/pillbay
    usr/share/applications/${BUNDLE_ID}.desktop
    usr/share/icons/hicolor/scalable/apps/${BUNDLE_ID}.svg
    usr/share/metainfo/${BUNDLE_ID}.metainfo.xml)
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${DESTDIR}" "${DESTDIR}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " want "${expected}")
    string(REPLACE ";" "\n  " got "${installed}")
    fail("installed files differ\nexpected:\n  ${want}\ninstalled:\n  ${got}")
endif()

set(desktop "${DESTDIR}/usr/share/applications/${BUNDLE_ID}.desktop")
set(metainfo "${DESTDIR}/usr/share/metainfo/${BUNDLE_ID}.metainfo.xml")
set(binary "${DESTDIR}/usr/bin/pillbay")

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
    message(FATAL_ERROR "desktop-file-validate and appstreamcli are needed (scripts/setup installs "
        "desktop-file-utils and appstream)")
endif()
if(EXISTS "${desktop}")
    # Hints are advice; a warning or an error fails.
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "(warning|error):")
        fail("desktop-file-validate refuses the desktop entry (${rc}):\n${out}")
    endif()
    file(STRINGS "${desktop}" icon REGEX "^Icon=")
    file(STRINGS "${desktop}" exec REGEX "^Exec=")
    if(NOT icon STREQUAL "Icon=${BUNDLE_ID}")
        fail("the desktop entry names the icon '${icon}', not the installed ${BUNDLE_ID}")
    endif()
    if(NOT exec STREQUAL "Exec=pillbay")
        fail("the desktop entry starts '${exec}', not the installed pillbay")
    endif()
endif()
if(EXISTS "${metainfo}")
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        fail("appstreamcli refuses the metainfo (${rc}):\n${out}")
    endif()
    # The whole tree: the metainfo's launchable is the installed desktop entry.
    execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${DESTDIR}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        fail("appstreamcli refuses the installed tree (${rc}):\n${out}")
    endif()
    file(READ "${metainfo}" xml)
    if(NOT xml MATCHES "<release version=\"${VERSION}\"")
        fail("the metainfo's release is not ${VERSION}")
    endif()
    if(NOT xml MATCHES "<id>${BUNDLE_ID}</id>")
        fail("the metainfo's id is not ${BUNDLE_ID}")
    endif()
endif()
if(EXISTS "${binary}")
    execute_process(COMMAND "${binary}" --version
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "Pillbay ${VERSION}")
        fail("the installed app says '${out}' (${rc}), not 'Pillbay ${VERSION}':\n${err}")
    endif()
endif()

# A development tree falls back to config/'s secrets: cpack makes no package of it.
if(DEV_SECRETS)
    execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${DESTDIR}-cpack"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB debs "${DESTDIR}-cpack/packages/*.deb")
    if(rc EQUAL 0 OR debs OR NOT out MATCHES "development secrets")
        fail("cpack packaged a tree that falls back to the development secrets (${rc}):\n${out}")
    endif()
    file(REMOVE_RECURSE "${DESTDIR}-cpack")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} check(s) failed")
endif()
message(STATUS "installed and checked: ${installed}")
