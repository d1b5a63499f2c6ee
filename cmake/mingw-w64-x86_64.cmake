# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
# Programs are linked statically, so Wine (or Windows) needs no MinGW DLLs beside them.
# Build-time tools and tests run under Wine, in a prefix inside the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARDEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ARDEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARDEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ARDEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ARDEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED ARDEL_WINEPREFIX)
    set(ARDEL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run;--prefix;${ARDEL_WINEPREFIX}")
