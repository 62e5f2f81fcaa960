#include "db/access/SqliteProvider.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

#include "base/StrUtils.h"
#include "db/access/DBParamArray.h"
#include "db/access/MetaDataNames.h"
#include "db/access/SqlText.h"

namespace lumbrix {

namespace {

[[noreturn]] void RaiseSqlite(sqlite3* db, int code, std::string_view context = {}) {
  const int extended = db ? sqlite3_extended_errcode(db) : code;
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (!context.empty())
    message = std::string(context) + ": " + message;
  message += " (SQLite error " + std::to_string(extended) + ")";
  throw EDBError(message, {}, extended);
}

// Only blanks, comments and statement ends (";").
bool IsBlankSql(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t skipped = sqltext::SkipLiteralOrComment(text, i);
    if (skipped != i) {
      if (text[i] == '\'' || text[i] == '"')
        return false;
      i = skipped;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) > ' ' && text[i] != ';')
      return false;
    ++i;
  }
  return true;
}

// File systems shared over a network, where SQLite's write-ahead log cannot work: its index
// lives in shared memory that only processes of one host share.
bool IsNetworkFileSystem(const std::string& fileName) {
  struct statfs fs {};
  if (statfs(fileName.c_str(), &fs) != 0)
    return true;  // Unknown: assumed shared, which only costs speed.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x01021997UL:  // 9P
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x00C36400UL:  // Ceph
    case 0x01161970UL:  // GFS2
    case 0x7461636FUL:  // OCFS2
    case 0x0BD00BD0UL:  // Lustre
    case 0x65735546UL:  // FUSE (sshfs and the like)
      return true;
    default:
      return false;
  }
}

// A name beside the database (its "-wal" or "-shm") that is anything but a regular file or
// absent: a planted link, which SQLite would refuse half-way through the import.
bool IsOddSideFile(const std::string& name) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0)
    return false;
  return !S_ISREG(st.st_mode);
}

std::string IntText(std::int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// A statement owned for one catalog question.
class TSqliteStmt {
 public:
  TSqliteStmt(sqlite3* db, const char* sql) : FDb(db) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr);
    if (rc != SQLITE_OK)
      RaiseSqlite(db, rc);
  }
  ~TSqliteStmt() { sqlite3_finalize(FStmt); }
  TSqliteStmt(const TSqliteStmt&) = delete;
  TSqliteStmt& operator=(const TSqliteStmt&) = delete;
  void Bind(int index, const std::string& value) {
    sqlite3_bind_text(FStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  bool Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE)
      return false;
    RaiseSqlite(FDb, rc);
  }
  std::string Text(int col) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, col))) : "";
  }
  std::optional<std::string> OptText(int col) const {
    if (sqlite3_column_type(FStmt, col) == SQLITE_NULL)
      return std::nullopt;
    return Text(col);
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
};

class TSqliteStatement : public TDBDriverStatement {
 public:
  explicit TSqliteStatement(sqlite3* db) : FDb(db) {}
  ~TSqliteStatement() override { sqlite3_finalize(FStmt); }

  void Prepare(const TParsedSql& sql) override {
    FMarkerParams = sql.MarkerParams;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(FDb, sql.Sql.data(), static_cast<int>(sql.Sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &FStmt, &tail);
    if (rc != SQLITE_OK)
      RaiseSqlite(FDb, rc);
    if (!FStmt)
      throw EDBError("The statement is empty");
    // SQLite runs only the first statement of a text; what follows would be lost in
    // silence (rows not written, yet a success).
    const std::string_view rest(tail,
                                static_cast<std::size_t>(sql.Sql.data() + sql.Sql.size() - tail));
    if (!IsBlankSql(rest))
      throw EDBError("Only one statement can run at a time; this text would not run: " +
                     std::string(TrimView(rest).substr(0, 200)));
  }

  bool Execute(const std::vector<TDBParam>& params) override {
    // A statement that ran to its end was reset then; only an open cursor needs it here.
    if (FCursorOpen)
      sqlite3_reset(FStmt);
    FCursorOpen = false;
    FPendingRow = false;
    const std::size_t markers = BoundMarkers();
    for (std::size_t k = 0; k < markers; ++k)
      Bind(static_cast<int>(k) + 1, params.at(static_cast<std::size_t>(FMarkerParams[k])));
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) {
      FPendingRow = true;
      return true;
    }
    if (rc != SQLITE_DONE) {
      sqlite3_reset(FStmt);
      RaiseSqlite(FDb, rc);
    }
    if (sqlite3_column_count(FStmt) > 0)
      return true;
    FRowsAffected = sqlite3_changes64(FDb);
    sqlite3_reset(FStmt);
    return false;
  }

  // One step per row: SQLite has no faster way, and a failing row raises with no row after
  // it run, so that a caller sending one row at a time knows exactly what took effect.
  void ExecuteArray(const TDBParamArray& rows, std::size_t first, std::size_t count) override {
    if (FCursorOpen)
      sqlite3_reset(FStmt);
    FCursorOpen = false;
    FPendingRow = false;
    FRowsAffected = 0;
    const std::size_t markers = BoundMarkers();
    for (std::size_t row = first; row < first + count; ++row) {
      for (std::size_t k = 0; k < markers; ++k)
        BindCell(static_cast<int>(k) + 1, rows,
                 rows.Cell(row, static_cast<std::size_t>(FMarkerParams[k])));
      const int rc = sqlite3_step(FStmt);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(FStmt);
        RaiseSqlite(FDb, rc);
      }
      FRowsAffected += sqlite3_changes64(FDb);
      sqlite3_reset(FStmt);
    }
  }

  // One step for a statement whose VALUES list has a row per record: its markers come in
  // groups, one per record, each naming the single-row statement's parameters.
  void ExecuteRowGroups(const TDBParamArray& rows, std::size_t first, std::size_t count) override {
    if (FCursorOpen)
      sqlite3_reset(FStmt);
    FCursorOpen = false;
    FPendingRow = false;
    const std::size_t markers = BoundMarkers();
    const std::size_t group = count == 0 ? 0 : markers / count;
    for (std::size_t k = 0; k < markers; ++k)
      BindCell(static_cast<int>(k) + 1, rows,
               rows.Cell(first + k / group, static_cast<std::size_t>(FMarkerParams[k])));
    const int rc = sqlite3_step(FStmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      sqlite3_reset(FStmt);
      RaiseSqlite(FDb, rc);
    }
    FRowsAffected = sqlite3_changes64(FDb);
    sqlite3_reset(FStmt);
  }

  std::int64_t RowsAffected() override { return FRowsAffected; }

  std::vector<TDBField> DescribeFields() override {
    std::vector<TDBField> fields;
    const int count = sqlite3_column_count(FStmt);
    for (int i = 0; i < count; ++i) {
      const char* decl = sqlite3_column_decltype(FStmt, i);
      TFieldType type = SqliteDeclaredFieldType(decl ? decl : "");
      if (!decl && FPendingRow)
        type = ValueFieldType(sqlite3_column_type(FStmt, i));
      std::string typeName;
      int first = 0, second = 0;
      SplitDeclaredType(decl ? decl : "", typeName, first, second);
      const bool numeric = type == ftBCD || type == ftFMTBcd;
      fields.emplace_back(sqlite3_column_name(FStmt, i), type, numeric ? 0 : first,
                          numeric ? first : 0, numeric ? second : 0);
    }
    return fields;
  }

  bool Fetch(std::vector<TDBField>& fields) override {
    if (!FPendingRow) {
      const int rc = sqlite3_step(FStmt);
      if (rc == SQLITE_DONE)
        return false;
      if (rc != SQLITE_ROW) {
        sqlite3_reset(FStmt);
        RaiseSqlite(FDb, rc);
      }
    }
    FPendingRow = false;
    for (std::size_t i = 0; i < fields.size(); ++i)
      ReadValue(static_cast<int>(i), fields[i]);
    return true;
  }

  void CloseCursor() override {
    FPendingRow = false;
    FCursorOpen = false;
    sqlite3_reset(FStmt);
  }

 private:
  static TFieldType ValueFieldType(int type) {
    switch (type) {
      case SQLITE_INTEGER:
        return ftLargeint;
      case SQLITE_FLOAT:
        return ftFloat;
      case SQLITE_BLOB:
        return ftBlob;
      default:
        return ftString;
    }
  }

  // Markers the statement takes: a "?" in the text that was no parameter of ours stays
  // unbound (NULL), as SQLite leaves it.
  std::size_t BoundMarkers() const {
    return std::min(FMarkerParams.size(),
                    static_cast<std::size_t>(sqlite3_bind_parameter_count(FStmt)));
  }

  void Bind(int index, const TDBParam& p) {
    int rc;
    if (p.IsNull()) {
      rc = sqlite3_bind_null(FStmt, index);
    } else {
      switch (p.Slot()) {
        case TDBParam::TSlot::Int:
          rc = sqlite3_bind_int64(FStmt, index, p.IntValue());
          break;
        case TDBParam::TSlot::Float:
          rc = sqlite3_bind_double(FStmt, index, p.FloatValue());
          break;
        case TDBParam::TSlot::DateTime: {
          const std::string text = p.AsText();
          rc = sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
          break;
        }
        default: {
          // The parameter's text stays unchanged until the next execute rebinds it.
          const std::string& t = p.TextValue();
          if (IsBinaryType(p.DataType()))
            rc = sqlite3_bind_blob64(FStmt, index, t.data(), t.size(), SQLITE_STATIC);
          else
            rc = sqlite3_bind_text64(FStmt, index, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      }
    }
    if (rc != SQLITE_OK)
      RaiseSqlite(FDb, rc, "Parameter '" + p.Name() + "'");
  }

  // As Bind does for a parameter holding the cell's value.
  void BindCell(int index, const TDBParamArray& rows, const TDBParamArray::TCell& cell) {
    int rc;
    if (cell.IsNull) {
      rc = sqlite3_bind_null(FStmt, index);
    } else {
      switch (cell.Slot) {
        case TDBParam::TSlot::Int:
          rc = sqlite3_bind_int64(FStmt, index, cell.Int);
          break;
        case TDBParam::TSlot::Float:
          rc = sqlite3_bind_double(FStmt, index, cell.Float);
          break;
        case TDBParam::TSlot::DateTime: {
          TDBParam p("");
          p.SetDataType(cell.DataType);
          p.SetAsDateTime(cell.DateTime);
          const std::string text = p.AsText();
          rc = sqlite3_bind_text(FStmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
          break;
        }
        default: {
          // The array's texts stay unchanged until the rows are sent.
          const std::string_view t = rows.Text(cell);
          if (IsBinaryType(cell.DataType))
            rc = sqlite3_bind_blob64(FStmt, index, t.data(), t.size(), SQLITE_STATIC);
          else
            rc = sqlite3_bind_text64(FStmt, index, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      }
    }
    if (rc != SQLITE_OK)
      RaiseSqlite(FDb, rc, "Parameter " + std::to_string(index));
  }

  void ReadValue(int col, TDBField& field) {
    switch (sqlite3_column_type(FStmt, col)) {
      case SQLITE_NULL:
        field.SetNull();
        return;
      case SQLITE_INTEGER: {
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_int64(FStmt, col));
        field.ValueBuffer().assign(buf, res.ptr);
        return;
      }
      case SQLITE_FLOAT:
        field.SetValue(FormatDBFloat(sqlite3_column_double(FStmt, col)));
        return;
      case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(FStmt, col);
        const int size = sqlite3_column_bytes(FStmt, col);
        field.ValueBuffer().assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        return;
      }
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        const int size = sqlite3_column_bytes(FStmt, col);
        field.ValueBuffer().assign(text, static_cast<std::size_t>(size));
      }
    }
  }

  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  std::vector<int> FMarkerParams;  // per marker, the index of its parameter
  bool FPendingRow = false;
  bool FCursorOpen = false;
  std::int64_t FRowsAffected = -1;
};

class TSqliteConnection : public TDBDriverConnection {
 public:
  explicit TSqliteConnection(const TDBConnectParams& params) {
    // A connection is only ever used by one thread at a time, so SQLite's own locking of it
    // (taken on every bind and step) buys nothing.
    const int rc = sqlite3_open_v2(params.Database.c_str(), &FDb, OpenFlags(params), nullptr);
    if (rc != SQLITE_OK) {
      std::string message = "Can not open database \"" + params.Database +
                            "\": " + (FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc));
      const int code = FDb ? sqlite3_extended_errcode(FDb) : rc;
      sqlite3_close(FDb);
      FDb = nullptr;
      throw EDBError(message + " (SQLite error " + std::to_string(code) + ")", {}, code);
    }
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, 5000);
  }
  ~TSqliteConnection() override { sqlite3_close_v2(FDb); }

  void BeginBulkWrite() override;
  void EndBulkWrite() override;

  void Interrupt() override { sqlite3_interrupt(FDb); }

  // Raises for a missing file that may not be created.
  static int OpenFlags(const TDBConnectParams& params) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const std::string& name = params.Database;
    std::error_code ec;
    // ":memory:", "" (a temporary database) and URIs are no file names to look at.
    if (name.empty() || name == ":memory:" || name.starts_with("file:") ||
        std::filesystem::exists(name, ec))
      return flags;
    if (!SameText(params.SpecificOptions.Value(kSqliteCreateMissingOption), "False"))
      return flags | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    throw EDBError("Can not open database \"" + name +
                       "\": the file does not exist. Check the name, or ask for a new database "
                       "(createdb=1 on the command line, CreateDB=1 in the logon section).",
                   {}, SQLITE_CANTOPEN);
  }

  // Plain markers, bound one by one: a statement may repeat its parameters row after row.
  TParamMarkerStyle MarkerStyle() const override { return TParamMarkerStyle::Question; }
  std::string ServerVersion() override { return sqlite3_libversion(); }
  void StartTransaction() override { Exec("BEGIN"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override { Exec("ROLLBACK"); }
  std::unique_ptr<TDBDriverStatement> CreateStatement() override {
    return std::make_unique<TSqliteStatement>(FDb);
  }
  bool SupportsParamArrays() const override { return true; }
  // Each row of an array is a step of its own: a statement with many VALUES rows saves the
  // work of starting one.
  bool RunsArraysRowByRow() const override { return true; }
  bool RunsInProcess() const override { return true; }
  TDBMetaRows GetMetaData(std::string_view kind, const TNameValueList& restrictions) override;

 private:
  std::string PragmaText(const std::string& sql) {
    TSqliteStmt stmt(FDb, sql.c_str());
    return stmt.Step() ? LowerCase(stmt.Text(0)) : std::string();
  }
  bool CanUseWriteAheadLog();

  void Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
      RaiseSqlite(FDb, rc);
  }

  struct TTableRef {
    std::string Schema, Name, Type;
  };
  std::vector<TTableRef> FindTables(const TNameValueList& restrictions);
  void AddColumns(const TTableRef& table, const TNameValueList& restrictions, TDBMetaRows& out);
  void AddIndexes(const TTableRef& table, const TNameValueList& restrictions, TDBMetaRows& out,
                  bool withColumns);

  sqlite3* FDb = nullptr;
  // What BeginBulkWrite changed, to be put back; empty when unchanged.
  std::string FSavedJournalMode;
  std::string FSavedSynchronous;
};

// Only a database file of our own host, not opened read-only, without anything planted
// beside it.
bool TSqliteConnection::CanUseWriteAheadLog() {
  const char* file = sqlite3_db_filename(FDb, "main");
  if (!file || !*file || sqlite3_db_readonly(FDb, "main") != 0)
    return false;
  const std::string name(file);
  return !IsNetworkFileSystem(name) && !IsOddSideFile(name + "-wal") &&
         !IsOddSideFile(name + "-shm");
}

// A rollback journal is written, synced and deleted at every commit. In the write-ahead log
// with synchronous=NORMAL a commit is an append to the log that the operating system keeps:
// a killed program loses nothing committed, and the log is synced at each checkpoint and when
// the journal mode is put back. A power loss may take the last commits before a checkpoint,
// never the database's soundness.
void TSqliteConnection::BeginBulkWrite() {
  FSavedJournalMode.clear();
  FSavedSynchronous.clear();
  std::string mode = PragmaText("PRAGMA main.journal_mode");
  if (mode != "wal") {
    if (!CanUseWriteAheadLog())
      return;
    if (PragmaText("PRAGMA main.journal_mode=WAL") != "wal")
      return;
    FSavedJournalMode = mode;
  }
  const std::string synchronous = PragmaText("PRAGMA main.synchronous");
  // 0 OFF and 1 NORMAL sync no more than NORMAL does.
  if (synchronous != "0" && synchronous != "1") {
    Exec("PRAGMA main.synchronous=NORMAL");
    FSavedSynchronous = synchronous;
  }
}

// Leaving the log checkpoints it into the database and deletes it, so that the file is again
// what it was for other programs (one that cannot read a log, or a read-only copy).
void TSqliteConnection::EndBulkWrite() {
  const std::string synchronous = std::exchange(FSavedSynchronous, {});
  const std::string mode = std::exchange(FSavedJournalMode, {});
  if (!synchronous.empty())
    Exec(("PRAGMA main.synchronous=" + synchronous).c_str());
  if (mode.empty())
    return;
  const std::string stays =
      "The database stays in journal mode WAL (it was in journal mode " + UpperCase(mode) + ")";
  std::string now;
  try {
    now = PragmaText("PRAGMA main.journal_mode=" + mode);
  } catch (const EDBError& e) {
    // Leaving the log needs the database to itself: another program is reading it.
    throw EDBError(stays + ": " + e.what(), e.SqlState(), e.NativeError());
  }
  if (now != mode)
    throw EDBError(stays + ".");
}

std::vector<TSqliteConnection::TTableRef> TSqliteConnection::FindTables(const TNameValueList& r) {
  std::string schema = r.Value("TABLE_SCHEMA");
  if (schema.empty())
    schema = "main";
  const std::string table = r.Value("TABLE_NAME");
  const std::string type = r.Value("TABLE_TYPE");
  TSqliteStmt stmt(FDb,
                   "select name, upper(type) from pragma_table_list where schema = ?1 "
                   "and type in ('table', 'view') and name not like 'sqlite\\_%' escape '\\' "
                   "and (?2 = '' or name = ?2) and (?3 = '' or upper(type) = upper(?3)) "
                   "order by name");
  stmt.Bind(1, schema);
  stmt.Bind(2, table);
  stmt.Bind(3, type);
  std::vector<TTableRef> tables;
  while (stmt.Step())
    tables.push_back({schema, stmt.Text(0), stmt.Text(1)});
  return tables;
}

void TSqliteConnection::AddColumns(const TTableRef& t, const TNameValueList& r, TDBMetaRows& out) {
  TSqliteStmt stmt(FDb,
                   "select cid, name, type, \"notnull\", dflt_value, pk "
                   "from pragma_table_info(?1, ?2) order by cid");
  stmt.Bind(1, t.Name);
  stmt.Bind(2, t.Schema);
  const std::string column = r.Value("COLUMN_NAME");
  while (stmt.Step()) {
    const std::string name = stmt.Text(1);
    if (!column.empty() && name != column)
      continue;
    std::string typeName;
    int first = 0, second = 0;
    SplitDeclaredType(stmt.Text(2), typeName, first, second);
    const TFieldType ft = SqliteDeclaredFieldType(stmt.Text(2));
    const bool numeric = ft == ftBCD || ft == ftFMTBcd;
    auto number = [](int v) -> std::optional<std::string> {
      if (v <= 0)
        return std::nullopt;
      return std::to_string(v);
    };
    // An INTEGER PRIMARY KEY is the row id and never null, whatever the declaration says.
    const bool rowId = stmt.Int(5) > 0 && SameText(typeName, "INTEGER");
    const bool notNull = stmt.Int(3) != 0 || rowId;
    out.Rows.push_back({std::string(), t.Schema, t.Name, name, IntText(stmt.Int(0) + 1), typeName,
                        numeric ? std::nullopt : number(first),
                        numeric ? number(first) : std::nullopt,
                        numeric ? std::optional<std::string>(std::to_string(second)) : std::nullopt,
                        notNull ? "0" : "1", stmt.OptText(4)});
  }
}

void TSqliteConnection::AddIndexes(const TTableRef& t, const TNameValueList& r, TDBMetaRows& out,
                                   bool withColumns) {
  TSqliteStmt list(FDb, "select name, \"unique\" from pragma_index_list(?1, ?2) order by name");
  list.Bind(1, t.Name);
  list.Bind(2, t.Schema);
  const std::string index = r.Value("INDEX_NAME");
  while (list.Step()) {
    const std::string name = list.Text(0);
    if (!index.empty() && name != index)
      continue;
    if (!withColumns) {
      out.Rows.push_back({std::string(), t.Schema, t.Name, std::string(), t.Schema, name,
                          list.Int(1) ? "1" : "0"});
      continue;
    }
    TSqliteStmt cols(FDb,
                     "select seqno, name, \"desc\" from pragma_index_xinfo(?1, ?2) "
                     "where key = 1 order by seqno");
    cols.Bind(1, name);
    cols.Bind(2, t.Schema);
    while (cols.Step())
      out.Rows.push_back({std::string(), t.Schema, t.Name, std::string(), t.Schema, name,
                          cols.OptText(1), IntText(cols.Int(0) + 1), cols.Int(2) ? "D" : "A"});
  }
}

TDBMetaRows TSqliteConnection::GetMetaData(std::string_view kind, const TNameValueList& r) {
  TDBMetaRows out;
  if (SameText(kind, "Tables")) {
    out.Columns = metadata::TablesColumns();
    for (const TTableRef& t : FindTables(r))
      out.Rows.push_back({std::string(), t.Schema, t.Name, t.Type});
  } else if (SameText(kind, "Columns")) {
    out.Columns = metadata::ColumnsColumns();
    for (const TTableRef& t : FindTables(r))
      AddColumns(t, r, out);
  } else if (SameText(kind, "Indexes")) {
    out.Columns = metadata::IndexesColumns();
    for (const TTableRef& t : FindTables(r))
      AddIndexes(t, r, out, false);
  } else {
    out.Columns = metadata::IndexColumnsColumns();
    for (const TTableRef& t : FindTables(r))
      AddIndexes(t, r, out, true);
  }
  return out;
}

}  // namespace

std::unique_ptr<TDBDriverConnection> TSqliteProvider::Connect(const TDBConnectParams& params) {
  return std::make_unique<TSqliteConnection>(params);
}

void SplitDeclaredType(std::string_view declared, std::string& name, int& first, int& second) {
  first = second = 0;
  const std::size_t open = declared.find('(');
  name = Trim(declared.substr(0, open));
  if (open == std::string_view::npos)
    return;
  const std::size_t close = declared.find(')', open);
  std::string_view inside = declared.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  const std::size_t comma = inside.find(',');
  first = StrToIntDef(inside.substr(0, comma), 0);
  if (comma != std::string_view::npos)
    second = StrToIntDef(inside.substr(comma + 1), 0);
}

TFieldType SqliteDeclaredFieldType(std::string_view declared) {
  std::string name;
  int first = 0, second = 0;
  SplitDeclaredType(declared, name, first, second);
  const std::string t = UpperCase(name);
  if (t.empty())
    return ftString;
  // SQLite keeps 64 bits in any integer column; the declared name says what the author meant.
  if (t == "BIGINT" || t == "INT8" || t == "UNSIGNED BIG INT")
    return ftLargeint;
  if (t == "SMALLINT" || t == "TINYINT" || t == "INT2")
    return ftSmallint;
  if (t.find("BOOL") != std::string::npos)
    return ftBoolean;
  if (t.find("INT") != std::string::npos)
    return ftInteger;
  if (t == "DATE")
    return ftDate;
  if (t == "TIME")
    return ftTime;
  if (t == "DATETIME" || t.starts_with("TIMESTAMP"))
    return ftDateTime;
  if (t == "DECIMAL" || t == "NUMERIC")
    return ftBCD;
  if (t.find("CLOB") != std::string::npos || t == "TEXT")
    return ftMemo;
  if (t.find("CHAR") != std::string::npos)
    return ftString;
  if (t.find("BLOB") != std::string::npos || t.find("BINARY") != std::string::npos)
    return ftBlob;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
      t.find("DOUB") != std::string::npos)
    return ftFloat;
  return ftString;
}

}  // namespace lumbrix
