# Writes the build's own resources into the build folder's generated-data
# folder: "BuildInfo" and "VersionInfo" (JSON data assets), "bundle-version"
# and "build-time" (text); engine::Resources finds them there before the data
# folder. Included from the top-level CMakeLists it writes them once at
# configure time and adds a target that refreshes them on every build; run with
# -P it is that refresh step. Each build folder has its own, and the source
# tree's data/ is never written.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(VIREL_BUILD_SYMBOLS "")
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    list(APPEND VIREL_BUILD_SYMBOLS NDEBUG)
  endif()
  if(VIREL_SANITIZE)
    list(APPEND VIREL_BUILD_SYMBOLS VIREL_SANITIZE)
  endif()
  string(REGEX MATCHALL "-D[A-Za-z_][A-Za-z0-9_]*" flag_defines "${CMAKE_CXX_FLAGS}")
  foreach(define ${flag_defines})
    string(SUBSTRING "${define}" 2 -1 symbol)
    list(APPEND VIREL_BUILD_SYMBOLS ${symbol})
  endforeach()
  string(REPLACE ";" "," VIREL_BUILD_SYMBOLS_ARG "${VIREL_BUILD_SYMBOLS}")

  set(VIREL_BUILD_INFO_ARGS
    -DVIREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DVIREL_DATA_DIR=${VIREL_DATA_DIR}
    -DVIREL_GENERATED_DATA_DIR=${VIREL_GENERATED_DATA_DIR}
    -DVIREL_PROJECT_VERSION=${PROJECT_VERSION}
    -DVIREL_BUILD_SYMBOLS=${VIREL_BUILD_SYMBOLS_ARG})
  execute_process(COMMAND ${CMAKE_COMMAND} ${VIREL_BUILD_INFO_ARGS} -P ${CMAKE_CURRENT_LIST_FILE})
  add_custom_target(virel_build_info ALL
    COMMAND ${CMAKE_COMMAND} ${VIREL_BUILD_INFO_ARGS} -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Writing build and version information into ${VIREL_GENERATED_DATA_DIR}"
    VERBATIM)
  return()
endif()

# ---- script mode: write the four resources

string(TIMESTAMP build_time "%Y-%m-%d %H:%M:%S UTC" UTC)

set(user "$ENV{USER}")
if(user STREQUAL "")
  set(user "$ENV{USERNAME}")
endif()
if(user STREQUAL "")
  set(user "unknown")
endif()

# Git revision and commit count, when the source is a repository with commits.
set(revision "")
set(commit_count "0")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
    WORKING_DIRECTORY ${VIREL_SOURCE_DIR}
    OUTPUT_VARIABLE git_revision OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND NOT git_revision STREQUAL "")
    set(revision "${git_revision}")
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
      WORKING_DIRECTORY ${VIREL_SOURCE_DIR}
      OUTPUT_VARIABLE git_count OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE count_status ERROR_QUIET)
    if(count_status EQUAL 0)
      set(commit_count "${git_count}")
    endif()
  endif()
endif()

set(version "${VIREL_PROJECT_VERSION}")
if(NOT revision STREQUAL "")
  set(version "${version}+${revision}")
endif()

# Scenes described in data/scenes; C++-built scenes are not files and are not listed.
file(GLOB scene_files RELATIVE "${VIREL_DATA_DIR}" "${VIREL_DATA_DIR}/scenes/*.json")
list(SORT scene_files)

# Passed with commas so the list survives the command line; stored semicolon-separated.
string(REPLACE "," ";" symbols_text "${VIREL_BUILD_SYMBOLS}")

set(names "[]")
set(paths "[]")
set(index 0)
foreach(scene ${scene_files})
  get_filename_component(scene_name "${scene}" NAME_WE)
  string(JSON names SET "${names}" ${index} "\"${scene_name}\"")
  string(JSON paths SET "${paths}" ${index} "\"${scene}\"")
  math(EXPR index "${index} + 1")
endforeach()

function(json_string out value)
  # A JSON string literal of value.
  string(REPLACE "\\" "\\\\" escaped "${value}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  set(${out} "\"${escaped}\"" PARENT_SCOPE)
endfunction()

json_string(user_json "${user}")
json_string(time_json "${build_time}")
json_string(symbols_json "${symbols_text}")
json_string(version_json "${version}")
json_string(count_json "${commit_count}")

set(build_info "{}")
string(JSON build_info SET "${build_info}" builtByUser "${user_json}")
string(JSON build_info SET "${build_info}" buildTime "${time_json}")
string(JSON build_info SET "${build_info}" levelNames "${names}")
string(JSON build_info SET "${build_info}" levelPaths "${paths}")
string(JSON build_info SET "${build_info}" scriptingSymbols "${symbols_json}")

set(version_info "{}")
string(JSON version_info SET "${version_info}" version "${version_json}")
string(JSON version_info SET "${version_info}" buildNumber "${count_json}")

# Written only when the text changes, so an unchanged build leaves the files alone.
function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

file(MAKE_DIRECTORY "${VIREL_GENERATED_DATA_DIR}")
write_if_changed("${VIREL_GENERATED_DATA_DIR}/BuildInfo.json" "${build_info}\n")
write_if_changed("${VIREL_GENERATED_DATA_DIR}/VersionInfo.json" "${version_info}\n")
write_if_changed("${VIREL_GENERATED_DATA_DIR}/bundle-version.txt" "${version}")
write_if_changed("${VIREL_GENERATED_DATA_DIR}/build-time.txt" "${build_time}")
