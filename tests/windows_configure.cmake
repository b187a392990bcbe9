# A default configure for Windows, made with the MinGW-w64 cross compiler
# (cmake/mingw-w64.cmake): it must give the game, a GUI program with its
# icon resource, and its core, and nothing else; the benchmark and the
# tests need POSIX and X11. Nothing is built.
# Allegro for Windows is not installed here, so pkg-config reads stubs of
# Allegro's .pc files, without flags, made from the modules the top
# CMakeLists.txt asks for.
#   cmake -D SOURCE_DIR=... -D WORK_DIR=... -D GENERATOR=... -P windows_configure.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
set(stubs "${WORK_DIR}/pkgconfig")
set(build "${WORK_DIR}/build")

file(READ "${SOURCE_DIR}/CMakeLists.txt" top)
string(REGEX MATCHALL "allegro[a-z_]*-5" modules "${top}")
list(REMOVE_DUPLICATES modules)
foreach(module ${modules})
  file(WRITE "${stubs}/${module}.pc"
    "Name: ${module}\nDescription: stub\nVersion: 5.2.8\n")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${stubs}")
set(ENV{PKG_CONFIG_PATH} "")

# Ask CMake's file API for the targets.
file(WRITE "${build}/.cmake/api/v1/query/codemodel-v2" "")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64.cmake"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The Windows configure failed:\n${output}")
endif()

set(reply "${build}/.cmake/api/v1/reply")
file(GLOB index "${reply}/index-*.json")
file(READ "${index}" json)
string(JSON model_file GET "${json}" reply codemodel-v2 jsonFile)
file(READ "${reply}/${model_file}" model)
string(JSON count LENGTH "${model}" configurations 0 targets)
set(targets "")
set(game_file "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${model}" configurations 0 targets ${i} name)
  list(APPEND targets "${name}")
  if(name STREQUAL "quildorn")
    string(JSON game_file GET "${model}" configurations 0 targets ${i} jsonFile)
  endif()
endforeach()
list(SORT targets)
if(NOT targets STREQUAL "quildorn;quildorn_core")
  string(REPLACE ";" ", " targets "${targets}")
  message(FATAL_ERROR "The Windows configure gives the targets ${targets}, "
    "where it should give quildorn and quildorn_core alone.")
endif()

# The game carries its icon and is a GUI program (-mwindows for MinGW).
file(READ "${reply}/${game_file}" game)
foreach(mark "src/quildorn.rc" "-mwindows")
  string(FIND "${game}" "\"${mark}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The Windows game target has no ${mark}:\n${game}")
  endif()
endforeach()
message(STATUS "Windows configure: quildorn and quildorn_core alone; the game "
  "with its icon, as a GUI program")
