# cmake -DCHECK=<file> -P CheckIncludes.cmake
# Fails when a file of a target includes a header of a library that the target does not link.
# <file> (written by gamehost_check_layers) sets:
#   CHECK_TARGET     the target's name
#   CHECK_ROOT       the project's source folder
#   CHECK_FILES      the files to read (absolute paths)
#   CHECK_SEARCH     the folders that quoted includes are looked up in after the including
#                    file's own folder, in the compiler's order
#   CHECK_OWNERS     "<library>=<folder below the project>" for every library: a header below
#                    src/ belongs to the library with the longest folder holding it
#   CHECK_ALLOWED    the target itself and every library it links, directly or through the
#                    interfaces of what it links
#   CHECK_STAMP      touched when every include is allowed
#   CHECK_DEPFILE    written then: the files read, for the build to know when to check again
# An included file outside src/ (a test's fixture, a support header) is read in turn.
cmake_minimum_required(VERSION 3.25)
include(${CHECK})

set(src ${CHECK_ROOT}/src)

# The library a file below src/ belongs to, or "" for none.
function(owner_of out file)
  set(best "")
  set(best_length 0)
  foreach(entry ${CHECK_OWNERS})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 library)
    list(GET pair 1 folder)
    string(LENGTH "${folder}" length)
    string(FIND "${file}" "${CHECK_ROOT}/${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${library})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Where a quoted include of `file` resolves, as the compiler looks it up; "" when it is not ours.
function(resolve out file included)
  get_filename_component(folder ${file} DIRECTORY)
  foreach(base ${folder} ${CHECK_SEARCH})
    if(EXISTS ${base}/${included} AND NOT IS_DIRECTORY ${base}/${included})
      get_filename_component(found ${base}/${included} ABSOLUTE)
      set(${out} ${found} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(pending ${CHECK_FILES})
set(seen ${CHECK_FILES})
set(faults)
while(pending)
  list(POP_FRONT pending file)
  file(RELATIVE_PATH shown ${CHECK_ROOT} ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    resolve(found ${file} ${included})
    if(NOT found)
      continue()  # a system or third-party header
    endif()
    string(FIND "${found}" "${src}/" at)
    if(NOT at EQUAL 0)
      if(NOT found IN_LIST seen)
        list(APPEND seen ${found})
        list(APPEND pending ${found})
      endif()
      continue()
    endif()
    owner_of(owner ${found})
    if(NOT owner)
      list(APPEND faults "${shown} includes ${included}, which belongs to no library")
    elseif(NOT owner IN_LIST CHECK_ALLOWED)
      list(APPEND faults "${shown} includes ${included}, but ${CHECK_TARGET} does not link ${owner}")
    endif()
  endforeach()
endwhile()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  message(FATAL_ERROR "${CHECK_TARGET} includes headers of libraries it does not link (above): link the "
    "library that owns the header, or move the code to a layer that may use it.")
endif()

# The build reruns the check when any file read here changes.
list(TRANSFORM seen REPLACE " " "\\\\ ")
list(JOIN seen " \\\n  " depends)
file(WRITE ${CHECK_DEPFILE} "${CHECK_STAMP}: \\\n  ${depends}\n")
file(TOUCH ${CHECK_STAMP})
