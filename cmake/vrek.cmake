# Shared build settings and the two kinds of library target.
#
# Platform libraries (src/platform/<facility>) see only src/platform on their
# include path, so they cannot include an app header. App libraries (src/<pkg>)
# see src/ and, through their platform dependencies, src/platform.

# Warnings are errors where the code is worked on (scripts/test and CI turn
# this on); people who package vrek with another compiler keep the build.
option(VREK_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra)
if(VREK_WERROR)
  add_compile_options(-Werror)
endif()

# GCC 12 at -O3 reports a false overlap in std::string's inlined concatenation
# of a literal and a string (GCC bug 105329); the check is worthless there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(VREK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(VREK_COVERAGE)
  # VREK_COVERAGE lets the process's fast exits write their counters first.
  # The counters are updated atomically, the programs running threads. In code
  # built without optimisation every small library call keeps counters of its
  # own, and those updates make the test that pastes 2 MiB into the form run
  # past its five minutes, against half a minute in a plain debug build. -Og
  # keeps to the source's lines and brings it back to that.
  add_compile_options(--coverage -fprofile-update=atomic -Og)
  add_compile_definitions(VREK_COVERAGE)
  add_link_options(--coverage)
endif()

if(VREK_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

set(VREK_SRC_DIR ${PROJECT_SOURCE_DIR}/src)

function(vrek_platform_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${VREK_SRC_DIR}/platform)
endfunction()

function(vrek_app_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${VREK_SRC_DIR})
endfunction()
