# Helpers that turn folders into targets, so adding a source or test file never
# needs a CMake edit.

# redline_library(NAME DIR... [DEPS ...]) — one static library from every .cpp under the folders,
# less the window module's sources (REDLINE_WINDOW_SOURCES, src/CMakeLists.txt), which live in
# their folders but are built into the module the game loads when it opens a window.
function(redline_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(FILTER found EXCLUDE REGEX ".*/app/main\\.cpp$")
    foreach(window IN LISTS REDLINE_WINDOW_SOURCES)
      list(REMOVE_ITEM found "${CMAKE_CURRENT_SOURCE_DIR}/${window}")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer with no sources yet still gives a library, so the link graph stays the same.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC REDLINE_ASSET_DIR="${REDLINE_ASSET_DIR}")
endfunction()

# redline_layer(FOLDER [LAYER...]) — the library of one source folder, redline_<folder> with
# slashes as underscores, linking the layers it builds on. The layer "platform" stands for every
# platform module (redline_platform, made from the modules defined so far).
function(redline_layer folder)
  string(REPLACE "/" "_" name "redline_${folder}")
  set(deps)
  foreach(layer IN LISTS ARGN)
    if(layer STREQUAL "platform" AND NOT TARGET redline_platform)
      get_property(modules GLOBAL PROPERTY REDLINE_PLATFORM_MODULES)
      add_library(redline_platform INTERFACE)
      target_link_libraries(redline_platform INTERFACE ${modules})
    endif()
    string(REPLACE "/" "_" dep "redline_${layer}")
    list(APPEND deps ${dep})
  endforeach()
  redline_library(${name} DIRS ${folder} DEPS ${deps})
  set_property(GLOBAL APPEND PROPERTY REDLINE_LAYERS ${name})
  if(folder MATCHES "^platform/")
    set_property(GLOBAL APPEND PROPERTY REDLINE_PLATFORM_MODULES ${name})
  endif()
endfunction()

# redline_window_backends(MODULE BACKEND...) — the backends the window sources of one platform
# module use (MODULE as in its library name, redline_<MODULE>), linked to the window's objects.
function(redline_window_backends module)
  target_link_libraries(redline_window_objects PRIVATE ${ARGN})
endfunction()

# Tests drive the backends directly (synthetic SDL events, Bullet shapes), so they see their
# headers; game code does not.
function(redline_test_target target root)
  target_link_libraries(${target} PRIVATE ${ARGN} SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB
                        GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE "${root}" "${PROJECT_BINARY_DIR}/tests/generated")
  target_include_directories(${target} SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
endfunction()

# redline_test_dirs(ROOT LIBS...) — one GoogleTest binary for every folder under ROOT that holds
# *_test.cpp files; the binary is named after the folder path (test_platform_runtime ...).
# Files named *_window_test.cpp go into a second binary labelled "window" (run under Xvfb).
function(redline_test_dirs root)
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(dirs)
  foreach(f IN LISTS all_tests)
    get_filename_component(d "${f}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${root}" "${d}")
    string(REPLACE "/" "_" tname "test_${rel}")
    file(GLOB plain CONFIGURE_DEPENDS "${d}/*_test.cpp")
    file(GLOB windowed CONFIGURE_DEPENDS "${d}/*_window_test.cpp")
    if(windowed)
      list(REMOVE_ITEM plain ${windowed})
    endif()
    file(GLOB support CONFIGURE_DEPENDS "${d}/*_support.cpp")
    if(plain)
      add_executable(${tname} ${plain} ${support})
      redline_test_target(${tname} ${root} ${ARGN})
      gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "REDLINE_TEST_BIN_DIR=${CMAKE_BINARY_DIR}")
    endif()
    if(windowed)
      add_executable(${tname}_window ${windowed} ${support})
      redline_test_target(${tname}_window ${root} ${ARGN})
      # Windowed tests share one X server: run one at a time, so no window covers another one's
      # pixels while it is captured (covered pixels of a window read back undefined).
      gtest_discover_tests(${tname}_window DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS window RESOURCE_LOCK x_display)
    endif()
  endforeach()
endfunction()
