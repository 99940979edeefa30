# The one place where each library vrek uses is looked up. The folders that
# link one name only its target: PkgConfig::UTF8PROC, PkgConfig::CMARK_GFM,
# yaml-cpp, Threads::Threads, and TOMLPLUSPLUS_INCLUDE_DIR for toml++.
#
# vrek starts once per command, so start-up time is mostly the dynamic
# loader's: with VREK_STATIC_LIBS, link Debian's static archives of the
# libraries and the C++ runtime, leaving only libc to map. The sanitizer and
# fuzz builds keep the shared libraries, whatever the option says.

option(VREK_STATIC_LIBS "Link the static archives of the libraries and of the C++ runtime" ON)
if(VREK_STATIC_LIBS AND NOT VREK_SANITIZE AND NOT VREK_FUZZ)
  set(VREK_LINK_ARCHIVES ON)
else()
  set(VREK_LINK_ARCHIVES OFF)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# A build folder configured the other way before keeps its finds in the cache.
foreach(cached pkgcfg_lib_UTF8PROC_utf8proc pkgcfg_lib_CMARK_GFM_cmark-gfm
               pkgcfg_lib_CMARK_GFM_cmark-gfm-extensions)
  if((VREK_LINK_ARCHIVES AND "${${cached}}" MATCHES "\\.so$") OR
     (NOT VREK_LINK_ARCHIVES AND "${${cached}}" MATCHES "\\.a$"))
    unset(${cached} CACHE)
  endif()
endforeach()

set(saved_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
if(VREK_LINK_ARCHIVES)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a .so)
endif()

pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET GLOBAL libutf8proc)
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET GLOBAL libcmark-gfm)
find_package(yaml-cpp 0.7 CONFIG REQUIRED GLOBAL)
# toml++ is used header-only (exceptions on) from a single source file, so the
# binary does not load its shared library at start-up.
find_path(TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h REQUIRED)

if(VREK_LINK_ARCHIVES)
  # Archives are searched in order: the extensions use the core library.
  set_property(TARGET PkgConfig::CMARK_GFM PROPERTY INTERFACE_LINK_LIBRARIES
               "${pkgcfg_lib_CMARK_GFM_cmark-gfm-extensions};${pkgcfg_lib_CMARK_GFM_cmark-gfm}")
  find_library(VREK_YAML_CPP_ARCHIVE NAMES libyaml-cpp.a)
  if(VREK_YAML_CPP_ARCHIVE)
    get_target_property(configs yaml-cpp IMPORTED_CONFIGURATIONS)
    foreach(config ${configs})
      set_target_properties(yaml-cpp PROPERTIES IMPORTED_LOCATION_${config} ${VREK_YAML_CPP_ARCHIVE})
    endforeach()
    set_target_properties(yaml-cpp PROPERTIES IMPORTED_LOCATION ${VREK_YAML_CPP_ARCHIVE})
  endif()
endif()
set(CMAKE_FIND_LIBRARY_SUFFIXES ${saved_suffixes})
