# Tests of the X11 window system, each test process under an Xvfb server of its own.
# Included from this folder's CMakeLists.txt.

get_property(x11_window_system GLOBAL PROPERTY QUORVEL_X11_WINDOW_SYSTEM)
if(x11_window_system)
    find_package(X11 REQUIRED)
    add_library(quorvel_x11_test_display STATIC x11_test_display.cpp)
    target_include_directories(quorvel_x11_test_display PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
        ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(quorvel_x11_test_display
        PUBLIC X11::X11 GTest::gtest quorvel_platform PRIVATE quorvel_warnings)
    target_compile_definitions(quorvel_x11_test_display PRIVATE
        QUORVEL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/x11_lsan.supp")

    quorvel_add_test(quorvel_x11_tests
        SOURCES
            x11_picture_files_test.cpp
            x11_text_test.cpp
            x11_window_system_test.cpp
        LIBRARIES quorvel_platform quorvel_x11_test_display)
endif()
