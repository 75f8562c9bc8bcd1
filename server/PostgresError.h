// PostgresError: the text of a PostgreSQL failure for logs and answers, shared by the store and the board reader.
#pragma once

#include <string>

struct pg_conn;
struct pg_result;

// "postgresql: " and the result's error message, or the connection's when the result has
// none (or is null), without the trailing line break.
std::string PostgresErrorText(pg_conn* conn, const pg_result* result);
