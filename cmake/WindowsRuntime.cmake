# SPDX-FileCopyrightText: 2026 The chatlog-sentinel developers
# SPDX-License-Identifier: MIT

# Where, on the build machine, the DLLs are that a program of this MinGW build loads: Qt's, and
# the compiler's runtime (libstdc++, libgcc and winpthreads). Deployment picks from these folders,
# and the tests run under Wine with them on the DLL search path.
set(CHATLOG_SENTINEL_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${runtime}")
    endif()
    get_filename_component(found "${found}" DIRECTORY)
    get_filename_component(found "${found}" REALPATH)
    list(APPEND CHATLOG_SENTINEL_DLL_DIRS ${found})
endforeach()
list(REMOVE_DUPLICATES CHATLOG_SENTINEL_DLL_DIRS)
# Kept for the package check (scripts/package-windows.sh).
set(CHATLOG_SENTINEL_DLL_DIRS "${CHATLOG_SENTINEL_DLL_DIRS}" CACHE INTERNAL "")
