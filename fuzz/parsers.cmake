# Fuzz targets for the RTF reader, the comment codec and date-time parsing.
intake_fuzzer(rtf_fuzz SOURCES ${ROOT}/src/platform/ui/RtfReader.cpp
    ${ROOT}/src/platform/ui/RtfDocument.cpp)
intake_fuzzer(codec_fuzz SOURCES ${ROOT}/src/comments/CommentCodec.cpp
    ${ROOT}/src/platform/ui/MessageBox.cpp ${ROOT}/src/platform/ui/Backend.cpp
    ${ROOT}/src/host/IntakeContext.cpp ${ROOT}/src/host/HostSession.cpp
    ${ROOT}/src/records/ConnectionCache.cpp ${db_sources}
    LIBS BZip2::BZip2 PkgConfig::SQLCIPHER)
intake_fuzzer(datetime_fuzz SOURCES ${ROOT}/src/platform/ui/LocaleDateTime.cpp ${db_sources}
    LIBS PkgConfig::SQLCIPHER)
