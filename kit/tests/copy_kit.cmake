# cmake -D KIT=<generated kit> -D COPY=<folder> -P copy_kit.cmake
#
# A fresh copy of the kit as a student unpacks it, for the checker's runs.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/require_arguments.cmake)
require_arguments(KIT COPY)

if(NOT EXISTS "${KIT}/CMakePresets.json")
  message(FATAL_ERROR "${KIT} holds no kit: build the target kit first")
endif()
file(REMOVE_RECURSE "${COPY}")
file(COPY "${KIT}/" DESTINATION "${COPY}")
