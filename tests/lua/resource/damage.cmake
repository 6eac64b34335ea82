# Copies a packed package and damages it for the failure tests:
#   cmake -DFROM=<package> -DTO=<copy> -DDAMAGE=corrupt -DBUNDLE=<bundle name> -P damage.cmake
#     the bundle's file keeps its name and magic, but its header is garbage
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
set(channel ${TO}/Bundles/taptap)
if(DAMAGE STREQUAL "corrupt")
  file(GLOB bundle ${channel}/${BUNDLE}_*.bundle)
  if(NOT bundle)
    message(FATAL_ERROR "no bundle ${BUNDLE} in ${channel}")
  endif()
  file(WRITE ${bundle} "GHBUNDLE: these bytes were damaged on the way to the device")
else()
  message(FATAL_ERROR "unknown DAMAGE ${DAMAGE}")
endif()
