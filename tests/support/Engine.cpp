#include "support/Engine.h"

std::string EngineName(const ::testing::TestParamInfo<CEngine>& info) {
    return info.param == CEngine::File ? "File" : "Server";
}

void PrintTo(CEngine engine, std::ostream* out) {
    *out << (engine == CEngine::File ? "File" : "Server");
}
