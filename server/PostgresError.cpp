// PostgresError: reading the message of a result or a connection.
#include "server/PostgresError.h"

#include <libpq-fe.h>

std::string PostgresErrorText(pg_conn* conn, const pg_result* result)
{
    const char* text = result ? PQresultErrorMessage(result) : nullptr;
    if (text == nullptr || text[0] == 0)
        text = PQerrorMessage(conn);
    std::string message = std::string("postgresql: ") + text;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}
