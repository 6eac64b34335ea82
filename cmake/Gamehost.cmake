# Shared helpers for the project's targets.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Our own code is warning-clean; third-party headers come in as SYSTEM.
function(gamehost_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# gamehost_library(NAME DIR <dir> [DEPS <targets...>] [EXCLUDE <subfolders...>])
# A static library of every .cpp below DIR but the EXCLUDE subfolders (libraries of their own);
# headers are included as "<subsystem>/<path>.h" relative to src/.
function(gamehost_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/(.*/)?tests?/")  # below DIR: a checkout may lie in tests/
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    gamehost_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  gamehost_owns(${name} ${ARG_DIR})
endfunction()

# gamehost_test(NAME DIR <dir> DEPS <targets...> [LABELS <labels...>])
# One gtest binary of every .cpp below DIR. The label "sanitize" makes ./dev test run it
# again in the ASan+UBSan build.
function(gamehost_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gamehost_warnings(${name})
  if("sanitize" IN_LIST ARG_LABELS)
    add_dependencies(sanitize_tests ${name})
  endif()
  # Discovered tests take their properties as one flat key/value list: one value each.
  set(properties ENVIRONMENT "GAMEHOST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# gamehost_fuzzer(NAME SOURCE <file> DEPS <targets...>)
# A libFuzzer target; its seed corpus lives in fuzz/corpus/NAME/.
function(gamehost_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  gamehost_warnings(${name})
  add_dependencies(fuzzers ${name})
endfunction()

# Adds every child folder of the current source folder that has a CMakeLists.txt, in name order.
function(gamehost_add_children)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# gamehost_pack(NAME SRC OUT [DESCRIPTION FILE] [SIGN_KEY FILE])
# A target NAME (built by default) that packs the source tree SRC (relative to the current
# source folder) into OUT (relative to the current binary folder) with the built gamehost:
# OUT/Bundles/<channel> is the package (gamehost run --package OUT), OUT/Server the content
# server's files; DESCRIPTION is a build description other than SRC/pack.json; SIGN_KEY a
# publisher's private key (relative to the current binary folder) to sign the catalogue
# with. Repacks when a file below SRC, the description, the key or the gamehost binary
# changes.
function(gamehost_pack name src out)
  cmake_parse_arguments(PACK "" "DESCRIPTION;SIGN_KEY" "" ${ARGN})
  get_filename_component(src_dir ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(out_dir ${out} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${src_dir}/*)
  set(extra)
  if(PACK_DESCRIPTION)
    get_filename_component(description ${PACK_DESCRIPTION} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND extra --description ${description})
    list(APPEND inputs ${description})
  endif()
  if(PACK_SIGN_KEY)
    get_filename_component(sign_key ${PACK_SIGN_KEY} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND extra --sign-key ${sign_key})
    list(APPEND inputs ${sign_key})
  endif()
  set(stamp ${out_dir}/.gamehost-pack)
  # The folder belongs to the build: a clean removes the packer's marker file but not the
  # folder, and the packer refuses to write into a folder it cannot tell is its own.
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${out_dir}
    COMMAND $<TARGET_FILE:gamehost> pack ${src_dir} ${out_dir} ${extra}
    DEPENDS gamehost ${inputs}
    COMMENT "Packing ${src} into ${out}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${stamp})
endfunction()

# gamehost_keygen(DIR)
# Makes a publisher key pair in DIR (relative to the current binary folder) once, when the
# build first needs it: DIR/publisher.key signs (SIGN_KEY of gamehost_pack), DIR/publisher.pub
# is its public text. The pair belongs to this build folder, never to the sources: a private
# key in the repository would be a key everyone has.
function(gamehost_keygen dir)
  get_filename_component(key_dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  # No file dependency on the binary: a rebuilt gamehost keeps the key it signed with.
  add_custom_command(OUTPUT ${key_dir}/publisher.key ${key_dir}/publisher.pub
    COMMAND ${CMAKE_COMMAND} -E rm -f ${key_dir}/publisher.key ${key_dir}/publisher.pub
    COMMAND $<TARGET_FILE:gamehost> keygen ${key_dir}
    COMMENT "Making a publisher key pair in ${dir}"
    VERBATIM)
endfunction()

# gamehost_check_lua_free(<targets...>): fails the configuration when one of the targets (the
# Lua-free cores and their tests) links the Lua bridge, the VM or LuaJIT, directly or
# through anything it links.
function(gamehost_check_lua_free)
  set(targets ${ARGN})
  foreach(target ${targets})
    set(pending ${target})
    set(seen)
    while(pending)
      list(POP_FRONT pending current)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      if(current MATCHES "^(gamehost_bridge|gamehost_vm|PkgConfig::LUAJIT)$")
        message(FATAL_ERROR "${target} is a Lua-free target but links ${current} (see docs/ARCHITECTURE.md)")
      endif()
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
      if(links)
        list(APPEND pending ${links})
      endif()
      get_target_property(type ${current} TYPE)
      get_target_property(imported ${current} IMPORTED)
      if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
        get_target_property(links ${current} LINK_LIBRARIES)
        if(links)
          list(APPEND pending ${links})
        endif()
      endif()
    endwhile()
  endforeach()
endfunction()
