# Cross toolchain: Debian's mingw-w64, 64-bit, posix thread model.
# The win32 thread model lacks std::mutex, which googletest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVANE_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${CORVANE_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANE_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${CORVANE_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CORVANE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Sources are UTF-8; every narrow literal must be Shift-JIS at run time,
# because the program talks to the ANSI (code page 932) Win32 API.
# //TRANSLIT: libstdc++'s C++20 <chrono> (pulled in by <thread>, <mutex>...)
# has a "\u00b5s" literal, which plain CP932 cannot encode, so the build
# would fail. With it, characters outside CP932 become their nearest
# equivalent (µ -> μ, é -> e) instead of an error; everything in CP932
# is encoded exactly as before.
set(CORVANE_CHARSET_FLAGS "-finput-charset=UTF-8 -fexec-charset=CP932//TRANSLIT")
set(CMAKE_C_FLAGS_INIT   "${CORVANE_CHARSET_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${CORVANE_CHARSET_FLAGS}")
# Resource scripts are UTF-8 too; a Shift-JIS .rc breaks on trail bytes 0x5C.
set(CMAKE_RC_FLAGS_INIT "-c 65001")

# Each .exe then imports only system DLLs, so it runs from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
