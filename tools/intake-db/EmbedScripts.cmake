# Writes OUTPUT, a C++ source defining one wide string constant per script:
# SCRIPTS holds NAME=path entries separated by "|"; each becomes `extern const wchar_t* const kNAME`.

set(body "// Generated from the database scripts; edit those, not this file.\n\nnamespace intake::scripts {\n")
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(entry IN LISTS SCRIPTS)
    string(REGEX MATCH "^[^=]*" name ${entry})
    string(REGEX REPLACE "^[^=]*=" "" file ${entry})
    file(READ ${file} text)
    string(FIND "${text}" ")sql\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${file} contains the raw-string delimiter )sql\"")
    endif()
    string(APPEND body "\nextern const wchar_t* const k${name};\nconst wchar_t* const k${name} = LR\"sql(${text})sql\";\n")
endforeach()
string(APPEND body "\n} // namespace intake::scripts\n")

# Rewrite only on change, so an unchanged script does not rebuild its users.
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    if(old STREQUAL body)
        return()
    endif()
endif()
file(WRITE ${OUTPUT} "${body}")
