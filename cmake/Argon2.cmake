# Argon2id from the reference implementation of its authors. Natively Debian's libargon2; for the
# Windows builds its C sources, which scripts/setup fetches at a pinned version and checks, built
# here as a static library.
if(WIN32)
    set(TOKENWERK_ARGON2_SOURCE "${PROJECT_SOURCE_DIR}/build/third_party/argon2-0.41.1"
        CACHE PATH "The Argon2 reference sources (unpacked by scripts/setup)")
    if(NOT EXISTS "${TOKENWERK_ARGON2_SOURCE}/include/argon2.h")
        message(FATAL_ERROR "The Argon2 sources are missing from ${TOKENWERK_ARGON2_SOURCE}: run scripts/setup")
    endif()
    enable_language(C)
    set(argon2_src "${TOKENWERK_ARGON2_SOURCE}/src")
    # opt.c is the SSE2 form of ref.c, which every x86-64 processor runs.
    add_library(argon2_reference STATIC
        ${argon2_src}/argon2.c ${argon2_src}/core.c ${argon2_src}/blake2/blake2b.c
        ${argon2_src}/thread.c ${argon2_src}/encoding.c ${argon2_src}/opt.c)
    target_include_directories(argon2_reference SYSTEM PUBLIC "${TOKENWERK_ARGON2_SOURCE}/include")
    target_include_directories(argon2_reference PRIVATE "${argon2_src}")
    target_compile_options(argon2_reference PRIVATE -w)
    add_library(tokenwerk::argon2 ALIAS argon2_reference)
else()
    find_path(ARGON2_INCLUDE_DIR argon2.h REQUIRED)
    # The archive where Debian's libargon2-dev has one, for the statically linked command line tool.
    if(TOKENWERK_SANITIZE)
        find_library(ARGON2_LIBRARY argon2 REQUIRED)
    else()
        find_library(ARGON2_LIBRARY NAMES libargon2.a argon2 REQUIRED)
    endif()
    add_library(tokenwerk::argon2 UNKNOWN IMPORTED GLOBAL)
    set_target_properties(tokenwerk::argon2 PROPERTIES
        IMPORTED_LOCATION "${ARGON2_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${ARGON2_INCLUDE_DIR}")
endif()
