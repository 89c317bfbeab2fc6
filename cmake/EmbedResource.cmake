# Embeds a resource file into a target as a byte array.
#
#   quorvel_embed_resource(<target> FILE <path> FUNCTION <qualified name> HEADER <include>)
#
# generates, at build time, a source file that defines
#   std::span<const std::uint8_t> <qualified name>()
# returning the file's bytes, and adds it to <target>. The declaration lives in <include>, which
# the generated file includes so that the two cannot drift apart. The file is read again
# whenever it changes.
#
# The same file runs as a script (cmake -P) to write the generated source.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    # Sixteen bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
    string(REGEX MATCH "^(.*)::([^:]+)$" matched "${FUNCTION}")
    set(namespace "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    get_filename_component(input_name "${INPUT}" NAME)
    file(WRITE "${OUTPUT}"
        "// Generated from ${input_name} by EmbedResource.cmake. Do not edit.\n"
        "#include \"${HEADER}\"\n\n"
        "#include <cstdint>\n#include <span>\n\n"
        "namespace ${namespace} {\nnamespace {\n\n"
        "constexpr std::uint8_t kBytes[] = {\n    ${bytes}\n};\n\n"
        "}  // namespace\n\n"
        "std::span<const std::uint8_t> ${name}() {\n    return kBytes;\n}\n\n"
        "}  // namespace ${namespace}\n")
    return()
endif()

set(QUORVEL_EMBED_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quorvel_embed_resource target)
    cmake_parse_arguments(ARG "" "FILE;FUNCTION;HEADER" "" ${ARGN})
    get_filename_component(input "${ARG_FILE}" ABSOLUTE)
    get_filename_component(input_name "${input}" NAME)
    string(MAKE_C_IDENTIFIER "${input_name}" identifier)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${identifier}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output}
                -DFUNCTION=${ARG_FUNCTION} -DHEADER=${ARG_HEADER}
                -P "${QUORVEL_EMBED_RESOURCE_SCRIPT}"
        DEPENDS "${input}" "${QUORVEL_EMBED_RESOURCE_SCRIPT}"
        COMMENT "Embedding ${input_name}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
