# Every folder of src/ is one static library, built from the sources it holds.
# A folder's CMakeLists.txt only names what it depends on, so adding a file needs
# no build edit and a half-finished folder breaks only what depends on it.
#
#   pk_module(engine_render DEPS pk_engine_scene pk_engine_math)
#
# defines the library pk_engine_render from *.cpp in the current folder (and below).
function(pk_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
  if(srcs)
    add_library(pk_${name} STATIC ${srcs} ${hdrs})
    target_include_directories(pk_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(pk_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(pk_${name} INTERFACE ${hdrs})
    target_include_directories(pk_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(pk_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One GoogleTest program from the *.cpp of the current test folder.
#   pk_test(engine_scene DEPS pk_engine_scene)
function(pk_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()  # a test folder whose first file is still being written
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    PELKIRA_CONTENT_DIR="${PELKIRA_CONTENT_DIR}"
    PELKIRA_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy")
  # gtest_discover_tests splits a list of variables into separate properties, so the audio
  # driver comes from scripts/test, which exports both for the whole run.
endfunction()

# Adds every subfolder that has a CMakeLists.txt.
macro(pk_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endmacro()
