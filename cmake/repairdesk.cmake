# rd_library(<name> SOURCES <files...> [DEPS <targets...>])
# A shared library whose headers are included from the repository root ("forms/core/value.h").
# Its sources are compiled once, into <name>_objects, an object library the shared library is made
# of and that rd_program links into a deliverable program directly: the program then loads none of
# our own libraries at start. A target setting of the sources (include folders, resources) goes on
# <name>_objects.
function(rd_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name}_objects PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  # Our own libraries are named without "::"; the objects of one depend on the objects of the others,
  # so that a program linking objects never links a shared library of ours as well.
  set(object_deps)
  foreach(dep IN LISTS A_DEPS)
    if(dep MATCHES "::")
      list(APPEND object_deps ${dep})
    else()
      list(APPEND object_deps ${dep}_objects)
    endif()
  endforeach()
  if(object_deps)
    target_link_libraries(${name}_objects PUBLIC ${object_deps})
  endif()
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${name}_objects)
  # A library's calls of its own functions, and its tables of virtual functions, are bound inside it
  # when it is linked (-Bsymbolic-functions), not looked up by the dynamic linker at every start
  # across all the libraries loaded; -O1 gives it the smaller symbol tables.
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-O1 -Wl,-Bsymbolic-functions)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# rd_module(<name> SOURCES <files...> DEPS <libraries of the platform...>)
# A module of our own, opened by the program at its first use (forms::module): it holds the code
# that needs a large library of the platform, so that a start does not load that library. It links
# none of our libraries (what it needs of the system comes through its calls), so that the program,
# which holds our code in itself, never gets a second copy of it; only its entry is exported. The
# library that opens it names it with add_dependencies, so that it is built with that library.
function(rd_module name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  foreach(dep IN LISTS A_DEPS)
    if(NOT dep MATCHES "::")
      message(FATAL_ERROR "module ${name} links ${dep}, a library of ours")
    endif()
  endforeach()
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-O1 -Wl,-Bsymbolic-functions)
endfunction()

# rd_program(<target> <libraries...>)
# Links the objects of our own libraries into a deliverable program (every object, so that no class
# registered by a static initialiser is left out), in the order given: a library before those built
# on it, as their static initialisers ran when they were shared libraries.
function(rd_program target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE ${lib}_objects)
  endforeach()
endfunction()

# rd_test(<name> SOURCES <files...> [DEPS <targets...>] [TIMEOUT <seconds>])
# One test executable; every test case runs in a process of its own (gtest_discover_tests), labelled
# with the executable's name, and the main of forms_testing gives each process its own installation
# folder and HOME.
function(rd_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE forms_testing ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${A_TIMEOUT}
               LABELS ${name}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/offscreen_screen.json;REPAIRDESK_SOURCE_DIR=${CMAKE_SOURCE_DIR};REPAIRDESK_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# rd_bench(<name> SOURCES <files...> [DEPS <targets...>])
function(rd_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
