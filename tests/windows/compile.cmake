# The game for Windows, made with the MinGW-w64 cross compiler as
# cmake/mingw-w64.cmake names it:
# - a default configure gives the game, a GUI program with its icon
#   resource, and its core, and nothing else: the benchmark and the tests
#   need POSIX and X11;
# - every game source (src/*.cpp, and the icon's src/*.rc) compiles with the
#   compilers, flags and include paths that configure gives it. Nothing is
#   linked: no Windows build of Allegro can be installed here.
#   cmake -D SOURCE_DIR=... -D WORK_DIR=... -D GENERATOR=... -P compile.cmake

# Debian's Allegro headers, which hold the library's MinGW platform header.
set(debian_allegro /usr/include/allegro5)

file(REMOVE_RECURSE "${WORK_DIR}")
set(stubs "${WORK_DIR}/pkgconfig")
set(build "${WORK_DIR}/build")
set(allegro "${WORK_DIR}/allegro")
set(objects "${WORK_DIR}/objects")

# Allegro for Windows is not installed here, so pkg-config reads stubs of
# Allegro's .pc files, without flags, made from the modules the top
# CMakeLists.txt asks for.
file(READ "${SOURCE_DIR}/CMakeLists.txt" top)
string(REGEX MATCHALL "allegro[a-z_]*-5" modules "${top}")
list(REMOVE_DUPLICATES modules)
foreach(module ${modules})
  file(WRITE "${stubs}/${module}.pc"
    "Name: ${module}\nDescription: stub\nVersion: 5.2.8\n")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${stubs}")
set(ENV{PKG_CONFIG_PATH} "")

# Ask CMake's file API for the targets and the compilers.
file(WRITE "${build}/.cmake/api/v1/query/codemodel-v2" "")
file(WRITE "${build}/.cmake/api/v1/query/toolchains-v1" "")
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
string(JSON toolchains_file GET "${json}" reply toolchains-v1 jsonFile)
file(READ "${reply}/${model_file}" model)
string(JSON count LENGTH "${model}" configurations 0 targets)
set(targets "")
set(target_files "")
set(game_file "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${model}" configurations 0 targets ${i} name)
  string(JSON target_file GET "${model}" configurations 0 targets ${i} jsonFile)
  list(APPEND targets "${name}")
  list(APPEND target_files "${target_file}")
  if(name STREQUAL "quildorn")
    set(game_file "${target_file}")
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

# The compilers the toolchain file named, as the configure found them.
file(READ "${reply}/${toolchains_file}" toolchains)
string(JSON count LENGTH "${toolchains}" toolchains)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON language GET "${toolchains}" toolchains ${i} language)
  string(JSON compiler_${language} GET "${toolchains}" toolchains ${i} compiler path)
  string(JSON version_${language} ERROR_VARIABLE unknown
    GET "${toolchains}" toolchains ${i} compiler version)
endforeach()

# Sets out to the field of each element of the array at the path in json
# (empty if there is no such array).
function(json_fields out json field)
  set(values "")
  string(JSON count ERROR_VARIABLE missing LENGTH "${json}" ${ARGN})
  if(NOT missing AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON value GET "${json}" ${ARGN} ${i} ${field})
      list(APPEND values "${value}")
    endforeach()
  endif()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# Sets out to the arguments the build gives the sources of a compile group,
# in the order of CMake's own rules: defines, include paths, flags.
function(group_arguments out target group)
  set(at compileGroups ${group})
  json_fields(defines "${target}" define ${at} defines)
  json_fields(fragments "${target}" fragment ${at} compileCommandFragments)
  set(arguments "")
  foreach(define ${defines})
    list(APPEND arguments "-D${define}")
  endforeach()
  string(JSON count ERROR_VARIABLE none LENGTH "${target}" ${at} includes)
  if(NOT none AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON path GET "${target}" ${at} includes ${i} path)
      string(JSON system ERROR_VARIABLE plain
        GET "${target}" ${at} includes ${i} isSystem)
      if(NOT plain AND system)
        list(APPEND arguments -isystem "${path}")
      else()
        list(APPEND arguments "-I${path}")
      endif()
    endforeach()
  endif()
  foreach(fragment ${fragments})
    separate_arguments(words UNIX_COMMAND "${fragment}")
    list(APPEND arguments ${words})
  endforeach()
  set(${out} "${arguments}" PARENT_SCOPE)
endfunction()

# Each source the targets compile, with its language and arguments; the
# game's own (quildorn's) stand for a source no target lists yet.
foreach(target_file ${target_files})
  file(READ "${reply}/${target_file}" target)
  string(JSON name GET "${target}" name)
  string(JSON count LENGTH "${target}" sources)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON source GET "${target}" sources ${i} path)
    string(JSON group ERROR_VARIABLE not_compiled
      GET "${target}" sources ${i} compileGroupIndex)
    if(not_compiled)
      continue()
    endif()
    string(JSON language_${source} GET "${target}" compileGroups ${group} language)
    group_arguments(arguments_${source} "${target}" ${group})
    if(name STREQUAL "quildorn")
      set(game_arguments_${language_${source}} "${arguments_${source}}")
    endif()
  endforeach()
endforeach()

# Allegro's headers for Windows: Debian's, linked one by one, with a
# configuration header of our own that selects MinGW in place of the
# generated one, which selects Linux and X11 (and lives elsewhere). Only
# Allegro's headers: /usr/include itself would bring in Linux's C library.
if(NOT EXISTS "${debian_allegro}/platform/almngw32.h")
  message(FATAL_ERROR "No ${debian_allegro}/platform/almngw32.h: "
    "apt-get install liballegro5-dev")
endif()
file(GLOB_RECURSE headers RELATIVE "${debian_allegro}" "${debian_allegro}/*")
list(REMOVE_ITEM headers "platform/alplatf.h")
foreach(header ${headers})
  get_filename_component(folder "${allegro}/allegro5/${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${debian_allegro}/${header}" "${allegro}/allegro5/${header}" SYMBOLIC)
endforeach()
file(CREATE_LINK "${CMAKE_CURRENT_LIST_DIR}/alplatf.h"
  "${allegro}/allegro5/platform/alplatf.h" SYMBOLIC)
file(MAKE_DIRECTORY "${objects}")

# Compiles a source (absolute path) as the build would, with the given
# arguments, against Allegro's Windows headers; sets status, command and
# output in the caller.
function(compile_for_windows language source arguments)
  get_filename_component(object "${source}" NAME)
  set(object "${objects}/${object}.obj")
  if(language STREQUAL "RC")
    set(command "${compiler_RC}" -O coff ${arguments} "${source}" "${object}")
  else()
    set(command "${compiler_CXX}" ${arguments} -isystem "${allegro}"
      -c "${source}" -o "${object}")
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${build}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE ";" " " command "${command}")
  set(status "${status}" PARENT_SCOPE)
  set(command "${command}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# First a control: the compile below passes a source like the game's, and
# fails it once it calls fork(), which Windows lacks. So a game source with
# a POSIX call fails there, and a setup that reads a POSIX system's headers
# fails here.
set(fixture "${CMAKE_CURRENT_LIST_DIR}/posix_call.cpp")
compile_for_windows(CXX "${fixture}" "${game_arguments_CXX}")
if(NOT status EQUAL 0)
  message("${command}\n${output}")
  message(FATAL_ERROR "The control does not compile for Windows: the "
    "setup is wrong.")
endif()
compile_for_windows(CXX "${fixture}" "${game_arguments_CXX};-DCALL_FORK")
if(status EQUAL 0 OR NOT output MATCHES "fork.+ was not declared")
  message("${command}\n${output}")
  message(FATAL_ERROR "The control calls fork(), and should fail to compile "
    "for Windows for that alone.")
endif()

# Every game source, found afresh each run.
file(GLOB sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.rc")
# What failed is written as the compiler wrote it, then named.
set(failed "")
foreach(source ${sources})
  if(source MATCHES "\\.rc$")
    set(language RC)
  else()
    set(language CXX)
  endif()
  if(NOT DEFINED arguments_${source})
    set(arguments_${source} "${game_arguments_${language}}")
  endif()
  compile_for_windows(${language} "${SOURCE_DIR}/${source}" "${arguments_${source}}")
  if(NOT status EQUAL 0)
    message("${source} does not compile for Windows:\n${command}\n${output}")
    list(APPEND failed "${source}")
  elseif(output)
    message("${source} compiles for Windows, with:\n${output}")
  endif()
endforeach()
if(failed)
  string(REPLACE ";" ", " failed "${failed}")
  message(FATAL_ERROR "Game sources that do not compile for Windows: ${failed}")
endif()

list(LENGTH sources count)
message(STATUS "Windows compile: ${count} game sources with "
  "${compiler_CXX} ${version_CXX} and ${compiler_RC}; a source calling "
  "fork() fails")
