// PgConnection (see postgres_connection.h).
#include "db/postgres_connection.h"

#include <libpq-fe.h>

#include <poll.h>

#include <charconv>
#include <memory>
#include <stdexcept>

#include "db/sql_text.h"

namespace quill::server {
namespace {

// Type OIDs of the result columns that are not text (pg_type.h).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Integers use to_string and doubles use to_chars's shortest round-trip form. Anything else is
// read as the string alternative; NULL is handled by query before this is called.
std::string paramText(const SqlValue& value) {
  if (const auto* n = std::get_if<int64_t>(&value)) return std::to_string(*n);
  if (const auto* d = std::get_if<double>(&value)) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
    return std::string(buffer, end);
  }
  return std::get<std::string>(value);
}

// NULL becomes monostate and a bool becomes 1 for 't' and 0 otherwise. Integer types are parsed
// with stoll, while float4, float8 and numeric become double. Every other type keeps its text with
// the length libpq reports.
SqlValue cellValue(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::monostate{};
  const char* text = PQgetvalue(result, row, column);
  switch (PQftype(result, column)) {
    case kBool: return int64_t{text[0] == 't' ? 1 : 0};
    case kInt2:
    case kInt4:
    case kInt8: return static_cast<int64_t>(std::stoll(text));
    case kFloat4:
    case kFloat8:
    case kNumeric: return std::stod(text);
    default: return std::string(text, static_cast<size_t>(PQgetlength(result, row, column)));
  }
}

// Throws the StorageError matching a failed result.
void throwFailure(const PGresult* result, PGconn* conn) {
  // A null result means libpq produced none; the connection's message is used instead, and the
  // kind is Other.
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  // Only this SQLSTATE becomes UniqueViolation. Every other failure, including one with no state,
  // is Other.
  const bool unique = state && std::string_view(state) == "23505";
  throw StorageError(unique ? StorageError::Kind::UniqueViolation : StorageError::Kind::Other,
                     "PostgreSQL: " + message);
}

// Installing this processor replaces libpq's default, which prints server notices to stderr.
void ignoreNotice(void*, const char*) {}

// The conninfo (URL or key=value) is expanded by libpq; UTF-8 holds across reconnects.
PGconn* connect(const std::string& conninfo) {
  const char* keys[] = {"dbname", "client_encoding", nullptr};
  const char* values[] = {conninfo.c_str(), "UTF8", nullptr};
  // The final 1 makes libpq expand the dbname value as a full connection string or URI rather than
  // a bare database name.
  return PQconnectdbParams(keys, values, 1);
}

}  // namespace

PgConnection::PgConnection(const std::string& conninfo) : conn_(connect(conninfo)) {
  // PQstatus reports CONNECTION_BAD for a null connection. PQfinish runs here because a throwing
  // constructor never reaches the destructor.
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string reason = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    throw std::runtime_error("cannot connect to PostgreSQL: " + reason);
  }
  PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

std::vector<Row> PgConnection::query(const std::string& sql, const std::vector<SqlValue>& params) {
  std::vector<std::string> texts;
  std::vector<const char*> values;
  // values holds c_str pointers into texts, so texts must not reallocate while it grows; reserving
  // the full size first prevents that.
  texts.reserve(params.size());
  for (const auto& p : params) {
    const bool null = std::holds_alternative<std::monostate>(p);
    texts.push_back(null ? std::string() : paramText(p));
    // SQL NULL is sent as a null pointer, distinct from an empty string.
    values.push_back(null ? nullptr : texts.back().c_str());
  }
  // Null lengths and formats mean every parameter is NUL-terminated text, and the final 0 requests
  // text results, which cellValue parses.
  Result result(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0),
                PQclear);
  // A null result is treated as a fatal error, so throwFailure falls back to the connection's
  // message.
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throwFailure(result.get(), conn_);
  // A command returns zero tuples, so rows stays empty.
  std::vector<Row> rows(static_cast<size_t>(PQntuples(result.get())));
  const int columns = PQnfields(result.get());
  for (size_t r = 0; r < rows.size(); ++r) {
    rows[r].reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
      rows[r].push_back(cellValue(result.get(), static_cast<int>(r), c));
  }
  return rows;
}

void PgConnection::script(const std::string& sql) {
  // PQexec accepts several semicolon-separated statements, with no parameters. It stops at the
  // first failure and returns that failure's result.
  Result result(PQexec(conn_, sql.c_str()), PQclear);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throwFailure(result.get(), conn_);
}

bool PgConnection::ensureHealthy() {
  // The connection counts as healthy only when connected and idle, not inside or after an aborted
  // transaction. Otherwise PQreset reconnects with the same options, which drops any open
  // transaction and LISTEN subscriptions.
  if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE) return true;
  PQreset(conn_);
  return PQstatus(conn_) == CONNECTION_OK;
}

void PgConnection::listen(const std::string& channel) {
  // LISTEN takes an identifier, not a bound parameter, so the channel is quoted into the text.
  script("LISTEN " + sqlIdentifier(channel));
}

std::vector<std::string> PgConnection::awaitNotifications(std::chrono::milliseconds timeout,
                                                          int wakeFd) {
  std::vector<std::string> payloads;
  // collect reads whatever input has arrived and then drains every queued notification. Ones
  // already buffered are returned at once, without polling.
  const auto collect = [&] {
    if (!PQconsumeInput(conn_)) {
      throw std::runtime_error(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_));
    }
    while (PGnotify* note = PQnotifies(conn_)) {
      payloads.emplace_back(note->extra);
      PQfreemem(note);
    }
  };
  collect();
  if (!payloads.empty()) return payloads;
  // When wakeFd is negative only the first entry is polled. Per poll(), a negative timeout waits
  // indefinitely.
  pollfd fds[2] = {{PQsocket(conn_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (fds[0].fd < 0) throw std::runtime_error("PostgreSQL connection lost: no socket");
  const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  // Only socket activity triggers a read. A wake through wakeFd, a poll error or a timeout returns
  // an empty list, and wakeFd is not drained here.
  if (ready > 0 && fds[0].revents != 0) collect();
  return payloads;
}

}  // namespace quill::server
