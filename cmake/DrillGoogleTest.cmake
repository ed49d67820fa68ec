# GoogleTest for the unit tests: an installed copy where there is one,
# otherwise this release, downloaded once into the build tree. A download that
# cannot be made stops the configuration at once, saying what to install and
# how to build without the unit tests.

include(FetchContent)
include(GoogleTest)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)

# The second way out of a failed download, as the message gives it: a build that
# includes this file elsewhere (the student's kit) sets its own.
if(NOT DEFINED DRILL_GTEST_OTHER_WAY_PT)
  string(CONCAT DRILL_GTEST_OTHER_WAY_PT
    "  - configure sem os testes de unidade, com\n"
    "        cmake --preset test -DDRILL_UNIT_TESTS=OFF\n"
    "    e depois rode cmake --workflow --preset test como sempre: os testes\n"
    "    dos programas inteiros continuam sendo executados.\n")
  string(CONCAT DRILL_GTEST_OTHER_WAY_EN
    "or configure without the unit tests as above; the whole-program tests still run.")
endif()

set(_drill_gtest_url https://github.com/google/googletest/archive/refs/tags/v1.14.0.tar.gz)
set(_drill_gtest_hash SHA256=8ad598c73ad796e0d8280b082cebd82a630d73e73cd3c70057938a6501bba5d7)

# A build that names GoogleTest's sources (FETCHCONTENT_SOURCE_DIR_GOOGLETEST,
# as the 32-bit preset does) or forbids an installed copy uses neither.
if(NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST AND NOT FETCHCONTENT_TRY_FIND_PACKAGE_MODE STREQUAL "NEVER")
  find_package(GTest QUIET)
endif()

if(NOT GTest_FOUND)
  if(NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    # One attempt, given up after 20 s without data. FetchContent's own
    # download would retry for minutes before failing with no hint.
    set(_drill_gtest_archive "${PROJECT_BINARY_DIR}/_deps/googletest-1.14.0.tar.gz")
    if(NOT EXISTS "${_drill_gtest_archive}")
      message(STATUS "GoogleTest is not installed: downloading ${_drill_gtest_url}")
      file(DOWNLOAD "${_drill_gtest_url}" "${_drill_gtest_archive}.part"
        INACTIVITY_TIMEOUT 20 TIMEOUT 300 STATUS _drill_gtest_status)
      list(GET _drill_gtest_status 0 _drill_gtest_code)
      if(_drill_gtest_code EQUAL 0)
        file(SHA256 "${_drill_gtest_archive}.part" _drill_gtest_got)
        if(NOT "SHA256=${_drill_gtest_got}" STREQUAL _drill_gtest_hash)
          set(_drill_gtest_code 1)
          set(_drill_gtest_status "1;the file downloaded is not the release expected")
        endif()
      endif()
      if(NOT _drill_gtest_code EQUAL 0)
        file(REMOVE "${_drill_gtest_archive}.part")
        list(GET _drill_gtest_status 1 _drill_gtest_why)
        message(FATAL_ERROR
          "O GoogleTest, de que os testes de unidade precisam, não está instalado, "
          "e não foi possível baixá-lo (${_drill_gtest_why}). Faça uma destas duas "
          "coisas:\n"
          "  - instale o GoogleTest (Debian/Ubuntu: sudo apt-get install libgtest-dev)\n"
          "    e rode o comando de novo; ou\n"
          "${DRILL_GTEST_OTHER_WAY_PT}"
          "GoogleTest, which the unit tests need, is not installed and could not be "
          "downloaded. Install it (Debian/Ubuntu: sudo apt-get install libgtest-dev), "
          "${DRILL_GTEST_OTHER_WAY_EN}")
      endif()
      file(RENAME "${_drill_gtest_archive}.part" "${_drill_gtest_archive}")
    endif()
    set(_drill_gtest_url "${_drill_gtest_archive}")
  endif()
  FetchContent_Declare(googletest URL "${_drill_gtest_url}" URL_HASH ${_drill_gtest_hash})
  FetchContent_MakeAvailable(googletest)
endif()
