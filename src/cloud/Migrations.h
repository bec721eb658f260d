// The database's schema as numbered steps, one set for SQLite and PostgreSQL alike: the statements keep to
// what both read the same way (BIGINT, TEXT, BYTEA, DOUBLE PRECISION, ON CONFLICT, RETURNING).
#pragma once

#include "cloud/Database.h"

namespace dogbed::cloud {

struct Migration {
    int version;
    const char* statements;  // separated by ";" at the end of a line
};

const std::vector<Migration>& SchemaMigrations();

// Brings the database up to the last step, the missing steps in one transaction; returns the version it has.
int MigrateSchema(Database& database);

}  // namespace dogbed::cloud
