# The project's 32-bit Windows cross build, with MinGW-w64's POSIX thread
# model: GoogleTest, which the kit builds from its sources, needs std::mutex,
# which GCC 12 has only there. Its own build enables C as well.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/toolchains/mingw-w64-i686.cmake)
set(CMAKE_CXX_COMPILER ${DRILL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_C_COMPILER ${DRILL_MINGW_TRIPLE}-gcc-posix)
