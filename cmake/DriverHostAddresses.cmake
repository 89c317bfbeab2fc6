# The programs that load scanner drivers (the watcher and the probe), built for 64-bit Windows,
# keep their addresses low: some 64-bit TWAIN drivers keep handles and pointers in 32-bit fields,
# and a handle above 4 GiB then names something else. Without high-entropy randomisation,
# Windows places the heaps and the libraries a small program loads below 4 GiB, and the image
# is based there too. Randomisation itself (dynamic base) stays on. (A program that is not
# large-address aware would get a hard 2 GiB limit, but the MinGW-w64 linker has no switch to
# clear that flag for 64-bit programs.)
function(quorvel_keep_driver_addresses_low target)
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
        target_link_options(${target} PRIVATE
            -Wl,--disable-high-entropy-va
            -Wl,--image-base=0x10000000)
    endif()
endfunction()
