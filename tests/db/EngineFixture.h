#pragma once

#include "DbFixture.h"
#include "ServerDatabase.h"
#include "support/Engine.h"

#include <memory>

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
