# Shared build helpers: warnings, include root, libraries and tests.

set(PILLBAY_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")
set(PILLBAY_DEV_CERT_DIR "${CMAKE_BINARY_DIR}/devcerts")

# Warnings are errors where CI builds (CI set in the environment, as CI runners do) and wherever
# -DPILLBAY_WERROR=ON asks for it.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" MATCHES "^(0|false|FALSE|no|NO)$")
    set(pillbay_werror_default ON)
else()
    set(pillbay_werror_default OFF)
endif()
option(PILLBAY_WERROR "Treat compiler warnings as errors" ${pillbay_werror_default})

function(pillbay_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(PILLBAY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# pillbay_add_library(<name> SOURCES ... [LIBS ...])
# A static library of one folder; every target includes from the repository root.
function(pillbay_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PILLBAY_SOURCE_ROOT}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    pillbay_warnings(${name})
endfunction()

# What an end-to-end test of the real window links: the app's composition with every QML module of
# its screens, and the shared fixtures (the reference service, tests/support/AppSession.h).
set(PILLBAY_E2E_LIBS shell shellplugin platform_uiplugin signinplugin sync_screenplugin browseplugin
    orderentry_screenplugin orderentry_pickersplugin pillbay_test_support Qt6::Quick Qt6::Qml)

# pillbay_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [LABELS ...])
# One Qt Test executable registered with CTest; runs offscreen with a pinned zone and locale.
# Labelled "slow" when it is given more than 60 s (every test that takes long, the crash and
# end-to-end ones among them, is), else "fast": scripts/dev-test --fast runs those. A test added
# with add_test directly carries one of the two labels itself.
function(pillbay_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PILLBAY_SOURCE_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        PILLBAY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        PILLBAY_SOURCE_ROOT="${PILLBAY_SOURCE_ROOT}"
        PILLBAY_BINARY_DIR="${CMAKE_BINARY_DIR}"
        PILLBAY_DEV_CERT_DIR="${PILLBAY_DEV_CERT_DIR}")
    pillbay_warnings(${name})
    # Under TSan a test that starts a child process needs tests/sanitizers/tsan_clone.cpp (see there).
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
        target_sources(${name} PRIVATE "${PILLBAY_SOURCE_ROOT}/tests/sanitizers/tsan_clone.cpp")
    endif()
    add_test(NAME ${name} COMMAND ${name})

    set(speed fast)
    if(ARG_TIMEOUT AND ARG_TIMEOUT GREATER 60)
        set(speed slow)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Sanitizer builds run several times slower; their presets stretch every time limit.
    if(PILLBAY_TEST_TIMEOUT_SCALE GREATER 1)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${PILLBAY_TEST_TIMEOUT_SCALE}")
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Toronto;LANG=C.UTF-8;LC_ALL=C.UTF-8"
        LABELS "${speed};${ARG_LABELS}")
endfunction()

# The development CA and server certificate for the reference service (tests, benchmarks and demo only).
if(PILLBAY_DEV_TOOLS)
    execute_process(COMMAND "${PILLBAY_SOURCE_ROOT}/scripts/make-dev-certs" "${PILLBAY_DEV_CERT_DIR}"
        RESULT_VARIABLE pillbay_certs_rc)
    if(NOT pillbay_certs_rc EQUAL 0)
        message(FATAL_ERROR "could not make the development certificates")
    endif()
endif()
