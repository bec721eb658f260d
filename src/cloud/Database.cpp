// Choosing the database from the --database argument.
#include "cloud/Database.h"

#include "cloud/SqliteDatabase.h"
#ifdef DOGBED_CLOUD_POSTGRES
#include "cloud/PostgresDatabase.h"
#endif

namespace dogbed::cloud {

namespace {

// Connections one service process keeps to PostgreSQL; each serves one request at a time.
constexpr size_t kPostgresPool = 32;

bool IsPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

}  // namespace

bool PostgresBuiltIn() {
#ifdef DOGBED_CLOUD_POSTGRES
    return true;
#else
    return false;
#endif
}

std::unique_ptr<Database> OpenDatabase(const std::string& where) {
    if (IsPostgresUrl(where)) {
#ifdef DOGBED_CLOUD_POSTGRES
        return std::make_unique<PostgresDatabase>(where, kPostgresPool);
#else
        throw std::runtime_error("this build of dogbed-cloud has no PostgreSQL (libpqxx was not found)");
#endif
    }
    return std::make_unique<SqliteDatabase>(where);
}

}  // namespace dogbed::cloud
