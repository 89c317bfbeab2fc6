# quorvel_version_resource(TARGET RC_FILE): the version information that Windows shows in a
# program's file properties, compiled by windres from RC_FILE with the project's one version.
# The caller enables the RC language first (enable_language works only at file scope).
function(quorvel_version_resource target rc_file)
    target_sources(${target} PRIVATE ${rc_file})
    set_source_files_properties(${rc_file} PROPERTIES COMPILE_DEFINITIONS
        "QUORVEL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};QUORVEL_VERSION_MINOR=${PROJECT_VERSION_MINOR};QUORVEL_VERSION_PATCH=${PROJECT_VERSION_PATCH}")
endfunction()
