# Holds the script API's bound host classes and checks `gamehost api --json` against them, so
# that a change cannot drop a class, add or lose a constructor, or lose a single-instance
# accessor without a failing test:
#   cmake -DGAMEHOST=<gamehost> -P api_surface.cmake

cmake_policy(SET CMP0057 NEW)

# Library tables: bound, and never made with New.
set(static_classes LuaPeer ObjectSpawn SceneManager UtilProxy HostTool MacProxy SoundProxy LogEx
  AssetProxy UIManager Shaders WebRequestProxy UIModelProxy TimelineProxy CameraManager
  UObjectHelper LuaConst)
# Class tables: name|yes (New is there) or name|no (it is not).
set(class_tables InputData|yes Scene|yes SceneRoot|no DayNightSetting|no AlphaGO|yes AlphaRange|yes
  CameraLimit|yes AutoRes|yes AssetSign|yes TMemoryBufferEx|yes TBinaryData|yes NetStream|yes
  NetStreamIn|yes NetSerializerIn|yes NetSerializerOut|yes NetMsgSerializerIn|yes NetMsgSerializerOut|yes
  GameServerTime|yes StageTimeline|no TimelineAnim|no UIModel|yes RenderModel|yes AnimatorMove|no
  ParticleSystemComplete|no ABTestProxy|yes VelaSdkInterface|yes LoadingComponent|no)
# Classes whose host side is not built yet: checked once bound, named until then.
set(pending)
# Members that must be there: class|member|kind; an inherited one may sit on any base.
set(required_members
  CameraManager|Instance|variable LoadingComponent|instance|variable
  ObjectSpawn|init|function ObjectSpawn|createObject|function
  UtilProxy|IsValideObject|function UtilProxy|IsValideUObject|function UtilProxy|GetType|function
  UtilProxy|IsType|function UtilProxy|GetTime|function UtilProxy|GetLuaGCSize|function
  UObjectHelper|Destroy2|function UObjectHelper|SyncLayer|function)
# LuaConst's settings, every one readable and writable.
set(lua_const_settings luaDir bridgeDir osDir luaResDir debuggerDir openLuaSocket openLuaDebugger)

execute_process(COMMAND ${GAMEHOST} api --json RESULT_VARIABLE status OUTPUT_VARIABLE json ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gamehost api --json failed (${status}):\n${errors}")
endif()

# Index the listing: kind_<name>, base_<name>, and members_<name> as "member|kind|writable".
string(JSON count LENGTH "${json}" entries)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON entry GET "${json}" entries ${i})
  string(JSON name GET "${entry}" name)
  string(JSON kind_${name} GET "${entry}" kind)
  string(JSON base_${name} GET "${entry}" base)
  set(members_${name})
  string(JSON member_count LENGTH "${entry}" members)
  if(member_count GREATER 0)
    math(EXPR member_last "${member_count} - 1")
    foreach(j RANGE ${member_last})
      string(JSON member GET "${entry}" members ${j})
      string(JSON member_name GET "${member}" name)
      string(JSON member_kind GET "${member}" kind)
      string(JSON writable GET "${member}" writable)
      list(APPEND members_${name} "${member_name}|${member_kind}|${writable}")
    endforeach()
  endif()
endforeach()

set(faults)
set(waiting)
# Whether `class` or one of its bases has a member "name|kind" (any writability).
function(has_member out class member kind)
  set(found FALSE)
  while(class AND NOT found)
    foreach(m IN LISTS members_${class})
      if(m MATCHES "^${member}\\|${kind}\\|")
        set(found TRUE)
      endif()
    endforeach()
    set(class "${base_${class}}")
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

macro(check_bound name)
  set(bound TRUE)
  if(NOT DEFINED kind_${name})
    set(bound FALSE)
    if(name IN_LIST pending)
      list(APPEND waiting ${name})
    else()
      list(APPEND faults "${name} is not bound")
    endif()
  endif()
endmacro()

foreach(name IN LISTS static_classes)
  check_bound(${name})
  if(bound)
    has_member(made ${name} New constructor)
    if(made)
      list(APPEND faults "${name} is a library table but has New")
    endif()
  endif()
endforeach()
foreach(row IN LISTS class_tables)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 want)
  check_bound(${name})
  if(bound)
    if(NOT kind_${name} STREQUAL "class")
      list(APPEND faults "${name} is bound as ${kind_${name}}, not as a class")
    endif()
    has_member(made ${name} New constructor)
    if(want STREQUAL "yes" AND NOT made)
      list(APPEND faults "${name} has no New")
    elseif(want STREQUAL "no" AND made)
      list(APPEND faults "${name} has New, which it must not")
    endif()
  endif()
endforeach()
foreach(row IN LISTS required_members)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 member)
  list(GET row 2 kind)
  has_member(found ${name} ${member} ${kind})
  if(NOT found)
    list(APPEND faults "${name}.${member} (${kind}) is missing")
  endif()
endforeach()
foreach(setting IN LISTS lua_const_settings)
  if(NOT "${setting}|variable|ON" IN_LIST members_LuaConst)
    list(APPEND faults "LuaConst.${setting} is not a readable and writable variable")
  endif()
endforeach()

if(waiting)
  list(JOIN waiting ", " waiting)
  message("not bound yet (no host class): ${waiting}")
endif()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "the script API differs from its tables:\n  ${faults}")
endif()
message("the script API holds its ${count} entries' tables")
