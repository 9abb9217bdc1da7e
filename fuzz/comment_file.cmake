# Fuzz target for what the external comment editor saves.
intake_fuzzer(comment_file_fuzz SOURCES ${ROOT}/src/comments/CommentFile.cpp
    ${ROOT}/src/platform/os/Text.cpp ${ROOT}/src/platform/ui/RtfReader.cpp
    ${ROOT}/src/platform/ui/RtfDocument.cpp)
