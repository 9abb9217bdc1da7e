#pragma once

#include <gtest/gtest.h>
#include <string>

// The engines a test runs on: files (a project folder), or a database of the test server.
enum class CEngine { File, Server };
std::string EngineName(const ::testing::TestParamInfo<CEngine>& info);
void PrintTo(CEngine engine, std::ostream* out);

#define INTAKE_ON_BOTH_ENGINES(suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(CEngine::File, CEngine::Server),    \
                             EngineName)
