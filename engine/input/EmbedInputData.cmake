# Builds the input action descriptions (data/input/*.json) into a target.
#
# Included from a CMakeLists:  virel_embed_input_data(<target> <folder>)
# Run as a script (the build does this): cmake -DOUTPUT=<file.cpp> -DINPUTS=<a.json|b.json> -P EmbedInputData.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  set(body "// Written by the build from the input action descriptions; edits are lost.\n")
  string(APPEND body "#include \"engine/input/EmbeddedInputData.h\"\n\nnamespace engine::embedded_input {\n\nnamespace {\n")
  set(entries "")
  set(count 0)
  string(REPLACE "|" ";" INPUTS "${INPUTS}")
  foreach(input IN LISTS INPUTS)
    if(input STREQUAL "")
      continue()
    endif()
    get_filename_component(stem "${input}" NAME_WE)
    file(READ "${input}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REPEAT "0x[0-9a-f][0-9a-f]," 24 row)
    string(REGEX REPLACE "(${row})" "\\1\n" bytes "${bytes}")
    # A closing zero keeps the text usable as a C string too.
    string(APPEND body "const unsigned char kData${count}[] = {\n${bytes}0x00};\n")
    string(APPEND entries "    {\"${stem}\", reinterpret_cast<const char*>(kData${count}), ${size}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
  string(APPEND body "\n} // namespace\n\n")
  if(count EQUAL 0)
    string(APPEND body "const EmbeddedFile kFiles[] = {{\"\", \"\", 0}};\nconst std::size_t kFileCount = 0;\n")
  else()
    string(APPEND body "const EmbeddedFile kFiles[] = {\n${entries}};\nconst std::size_t kFileCount = ${count};\n")
  endif()
  string(APPEND body "\n} // namespace engine::embedded_input\n")
  file(WRITE "${OUTPUT}" "${body}")
  return()
endif()

set(VIREL_EMBED_INPUT_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(virel_embed_input_data target folder)
  file(GLOB inputs CONFIGURE_DEPENDS "${folder}/*.json")
  list(SORT inputs)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/EmbeddedInputData.files.cpp")
  # '|' rather than ';' so that the list survives the shell.
  string(REPLACE ";" "|" joined "${inputs}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DINPUTS=${joined}" -P "${VIREL_EMBED_INPUT_SCRIPT}"
    DEPENDS ${inputs} "${VIREL_EMBED_INPUT_SCRIPT}"
    COMMENT "Embedding input action descriptions"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
