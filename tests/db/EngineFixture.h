#pragma once

#include "DbFixture.h"
#include "ServerDatabase.h"

#include <memory>

// The engines a record-set contract runs on.
enum class CEngine { File, Server };
std::string EngineName(const ::testing::TestParamInfo<CEngine>& info);

// DbFixture's database of items on either engine: a file, or a database of the test server
// (skipped without one) with the same tables in the server's conventions (a _rowid_ identity
// column, names quoted with their case). The SQL of a test quotes its identifiers, which both
// engines read alike.
class EngineDbFixture : public ::testing::TestWithParam<CEngine> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool OnServer() const { return GetParam() == CEngine::Server; }
    // Another connection to the same database.
    void OpenOther(intake::CDatabase& other) const;

    CTempDir dir;
    std::unique_ptr<CServerDatabase> server;
    intake::CDatabase db;
};

#define INTAKE_ON_BOTH_ENGINES(suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values(CEngine::File, CEngine::Server),    \
                             EngineName)
