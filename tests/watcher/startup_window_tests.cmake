# Tests of the start-up window: its layout and resources everywhere, and on X11 its look on a
# real X server and the real program's window over its first tick.
# Included from this folder's CMakeLists.txt.

get_property(x11_window_system GLOBAL PROPERTY QUORVEL_X11_WINDOW_SYSTEM)
set(startup_window_labels unit)
if(x11_window_system)
    # Its screen tests draw on a real X server.
    list(APPEND startup_window_labels x11)
endif()
quorvel_add_test(quorvel_startup_window_tests
    SOURCES startup_window_layout_test.cpp
    LIBRARIES quorvel_watcher quorvel_resources
    LABELS ${startup_window_labels})
target_compile_definitions(quorvel_startup_window_tests PRIVATE
    QUORVEL_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/watcher/resources")

if(x11_window_system)
    target_sources(quorvel_startup_window_tests PRIVATE startup_window_screen_test.cpp)
    target_link_libraries(quorvel_startup_window_tests PRIVATE quorvel_x11_test_display)
    quorvel_place_x11_module(quorvel_startup_window_tests)

    quorvel_add_test(quorvel_startup_window_process_tests
        SOURCES startup_window_process_test.cpp
        LIBRARIES quorvel_x11_test_display quorvel_simtrace
        LABELS process x11)
    target_include_directories(quorvel_startup_window_process_tests PRIVATE
        ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(quorvel_startup_window_process_tests PRIVATE
        QUORVEL_EXECUTABLE="$<TARGET_FILE:quorvel>"
        QUORVEL_X11_MODULE="$<TARGET_FILE:quorvel_x11_module>")
    add_dependencies(quorvel_startup_window_process_tests quorvel)
endif()
