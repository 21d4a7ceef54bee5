if(CMAKE_CROSSCOMPILING)
    # The system's GoogleTest is built for the build machine; the target's own is built from the
    # sources (Debian's googletest package), which also name it GTest::gtest.
    set(QUILLO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QUILLO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# quillo_add_test(<name> SOURCES <files...> LIBRARIES <targets...>)
# One test executable per module; every case is registered with CTest on its own, under
# "<name>." so that `ctest -R <name>` picks out a module.
function(quillo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING)
        # Each case on its own would start the emulator (Wine) once per case: one test per
        # program instead.
        add_test(NAME ${name} COMMAND ${name})
        # Wine keeps names on the build machine's disk in its locale's encoding: a C locale has
        # no room for names beyond ASCII.
        set_tests_properties(${name} PROPERTIES TIMEOUT 600
            ENVIRONMENT "WINEDEBUG=-all;LC_ALL=C.UTF-8")
        return()
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${name}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config")
endfunction()

if(CMAKE_CROSSCOMPILING AND QUILLO_WITH_QT)
    # The fonts the Linux tests draw with (Debian's DejaVu, and WenQuanYi Zen Hei for Chinese),
    # gathered for the Windows build's offscreen tests.
    set(QUILLO_TEST_FONTS ${CMAKE_BINARY_DIR}/test-fonts)
    file(MAKE_DIRECTORY ${QUILLO_TEST_FONTS})
    foreach(font dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf wqy/wqy-zenhei.ttc)
        if(NOT EXISTS /usr/share/fonts/truetype/${font})
            message(FATAL_ERROR "The Windows window tests need /usr/share/fonts/truetype/${font}"
                                " (Debian's fonts-dejavu-core and fonts-wqy-zenhei)")
        endif()
        get_filename_component(file ${font} NAME)
        file(CREATE_LINK /usr/share/fonts/truetype/${font} ${QUILLO_TEST_FONTS}/${file} SYMBOLIC)
    endforeach()
endif()

# quillo_add_qt_test(<name> SOURCES <files...> LIBRARIES <targets...>)
# A Qt Test program (QTEST_MAIN) for code with windows; runs offscreen.
function(quillo_add_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} Qt6::Test)
    quillo_import_offscreen(${name})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name}
            COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
                    -DPROGRAM=$<TARGET_FILE:${name}>
                    -DREPORT=${CMAKE_CURRENT_BINARY_DIR}/${name}-report.txt
                    -P ${PROJECT_SOURCE_DIR}/cmake/RunQtTestUnderWine.cmake)
        # The offscreen platform of a Windows Qt draws with the fonts of one folder. Wine keeps
        # the host's QT_* variables from Windows programs and hands them WINEQT_* as QT_*.
        set_tests_properties(${name} PROPERTIES TIMEOUT 600
            ENVIRONMENT "WINEQT_QPA_PLATFORM=offscreen;WINEQT_QPA_FONTDIR=Z:${QUILLO_TEST_FONTS};WINEDEBUG=-all;LC_ALL=C.UTF-8")
        return()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config"
        TIMEOUT 300)
endfunction()
