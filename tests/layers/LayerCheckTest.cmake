# cmake -DGAMEHOST_CMAKE=<dir> -DFIXTURE=<dir> -DWORK=<dir> -DGENERATOR=<name> -P LayerCheckTest.cmake
# Builds a copy of the fixture, which keeps its layers, then crosses them in the ways the
# check must catch and expects the build to fail naming every one. WORK is removed after.
cmake_minimum_required(VERSION 3.25)

set(project ${WORK}/project)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/ DESTINATION ${project})

function(build_fixture result output)
  if(GENERATOR MATCHES "Ninja")
    set(keep_going -k 0)
  else()
    set(keep_going -k)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -- ${keep_going}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR}
  -DGAMEHOST_CMAKE=${GAMEHOST_CMAKE} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture does not configure:\n${text}")
endif()
build_fixture(status text)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture keeps its layers, yet its build failed:\n${text}")
endif()

# A new source (the library's folder is read again), a new header, an edited header that
# only the app's source reaches (the check's record of what it read).
file(WRITE ${project}/src/low/Up.cpp "#include \"mid/Mid.h\"\n#include \"stray/Stray.h\"\n")
file(WRITE ${project}/src/stray/Stray.h "#pragma once\n")
file(WRITE ${project}/src/mid/Inward.h "#pragma once\n#include \"mid/inner/Inner.h\"\n")
file(APPEND ${project}/app/Local.h "#include \"top/Top.h\"\n")
build_fixture(status text)
if(status EQUAL 0)
  message(FATAL_ERROR "includes across the layers built:\n${text}")
endif()
foreach(expected
    "src/low/Up.cpp includes mid/Mid.h, but gamehost_low does not link gamehost_mid"
    "src/low/Up.cpp includes stray/Stray.h, which belongs to no library"
    "src/mid/Inward.h includes mid/inner/Inner.h, but gamehost_mid does not link gamehost_inner"
    "app/Local.h includes top/Top.h, but app does not link gamehost_top")
  string(FIND "${text}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the failed build does not say \"${expected}\":\n${text}")
  endif()
endforeach()
string(FIND "${text}" "src/top/" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an allowed include was reported:\n${text}")
endif()

file(REMOVE_RECURSE ${WORK})
