# Tests of the X11 window system, each test process under an Xvfb server of its own.
# Included from this folder's CMakeLists.txt.

get_property(x11_window_system GLOBAL PROPERTY QUORVEL_X11_WINDOW_SYSTEM)
if(x11_window_system)
    find_package(X11 REQUIRED)
    add_library(quorvel_x11_test_display STATIC x11_test_display.cpp)
    target_include_directories(quorvel_x11_test_display PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
        ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(quorvel_x11_test_display
        PUBLIC quorvel_x11_window_system GTest::gtest PRIVATE quorvel_warnings)
    target_compile_definitions(quorvel_x11_test_display PRIVATE
        QUORVEL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/x11_lsan.supp")

    # A test program that starts the window system loads the X11 module from its own folder, as
    # the watcher does: quorvel_place_x11_module(target) puts the module there.
    function(quorvel_place_x11_module target)
        get_target_property(folder ${target} BINARY_DIR)
        add_custom_command(OUTPUT ${folder}/libquorvel-x11.so
            COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quorvel_x11_module> ${folder}/libquorvel-x11.so
            DEPENDS quorvel_x11_module VERBATIM)
        add_custom_target(${target}_x11_module DEPENDS ${folder}/libquorvel-x11.so)
        add_dependencies(${target} ${target}_x11_module)
    endfunction()

    quorvel_add_test(quorvel_x11_tests
        SOURCES
            x11_picture_files_test.cpp
            x11_text_test.cpp
            x11_window_system_test.cpp
        LIBRARIES quorvel_x11_window_system quorvel_x11_test_display
        LABELS unit x11)
    quorvel_place_x11_module(quorvel_x11_tests)
endif()
