// The ISAM kit over SQLite. One superfile is one SQLite database; its members
// are rows of isam_member, their records rows of isam_record keyed by
// (member, key bytes, position). Keys and records are always bound as
// parameters. A file whose header, integrity check or schema is not ours
// opens as kCorruptFile or kBadDescription, never as an empty store.
#include "Platform/Isam/Isam.h"

#include "Platform/Win32/Paths.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace isam {
namespace {

// "VSAM": marks a database written by this kit.
constexpr int kApplicationId = 0x5653414D;

// pos is SQLite's rowid under another name, so an insert that leaves it out gets the next number,
// starting at 1; that leaves 0 free to mean "no record". Positions run across all members of a
// superfile, not per member. The index on (member, key, pos) lets a key set be walked in position
// order without sorting.
const char* const kSchema =
    "CREATE TABLE isam_member(name TEXT PRIMARY KEY, record_length INTEGER NOT NULL,"
    " key_offset INTEGER NOT NULL, key_length INTEGER NOT NULL, key_type INTEGER NOT NULL,"
    " duplicates INTEGER NOT NULL);"
    "CREATE TABLE isam_record(pos INTEGER PRIMARY KEY, member TEXT NOT NULL, key BLOB NOT NULL,"
    " body BLOB NOT NULL);"
    "CREATE INDEX isam_record_key ON isam_record(member, key, pos);";

int FromSqlite(int rc)
{
    // The low byte is the primary result code, so extended codes fold into their family:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY, which gives kLocked.
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return kNoError;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kLocked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return kCorruptFile;
    case SQLITE_CANTOPEN:
        return kNoFile;
    default:
        return kIoError;
    }
}

// Holds one SQLite statement in one of two ways: owned and finalized at the end of the scope, or
// borrowed from OpenFile::statements and only reset. A failed prepare is kept in m_rc and comes
// back from Step, so callers may bind first and check only the step result.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    // A statement kept by its file: reset after use instead of finalized.
    explicit Statement(sqlite3_stmt* kept, int rc) : m_stmt(kept), m_rc(rc), m_kept(true) {}
    ~Statement()
    {
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
        } else if (m_stmt) {
            // The reset ends the statement's run and drops the read lock it may hold. In a
            // transaction body it also has to happen before COMMIT, which SQLite refuses while a
            // write statement is still running.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] int PrepareResult() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }
    void Bind(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void Bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so callers may bind
        // temporaries such as the result of KeyOf.
        sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, std::span<const uint8_t> v)
    {
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return m_rc == SQLITE_OK ? sqlite3_step(m_stmt) : m_rc; }
    int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
    std::vector<uint8_t> Blob(int col) const
    {
        auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, col));
        return std::vector<uint8_t>(p, p + sqlite3_column_bytes(m_stmt, col));
    }
    std::string Text(int col) const
    {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return p ? std::string(p, sqlite3_column_bytes(m_stmt, col)) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
    bool m_kept = false;
};

// State of one open file number. The current record (current, currentBody) and the walk (setKey,
// setPos) are separate: adding or deleting a record changes the first and leaves the second, so a
// walk goes on from where it stood. There is no destructor; the connection is released by
// Disconnect, or by Open and Create when they fail before registering.
struct OpenFile {
    sqlite3* db = nullptr;
    std::string diskPath;
    std::string member;      // empty for a superfile opened as a whole
    int recordLength = 0;
    bool hasIndex = false;
    KeySegment segment;
    int lockDepth = 0;
    int64_t current = 0;     // position of the current record, 0 for none
    std::vector<uint8_t> currentBody;
    std::vector<uint8_t> setKey; // key set walked by FirstInSet/NextInSet
    int64_t setPos = 0;
    std::map<const char*, sqlite3_stmt*> statements; // prepared once, by their text's address

    // The cache key is the address of the text, not its content, so callers must pass string
    // literals; a text built in a reused buffer could be answered with another query's statement.
    // Only one Statement per text may be alive at a time, since both would share one cursor and
    // its bindings.
    Statement Prepared(const char* sql)
    {
        // A reference into the map, so the prepare below stores its result straight in the cache.
        // A failed prepare leaves null there and the next call tries again.
        sqlite3_stmt*& kept = statements[sql];
        int rc = SQLITE_OK;
        if (!kept)
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr);
        return Statement(kept, rc);
    }
    void Disconnect()
    {
        // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one of them is not
        // finalized.
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        statements.clear();
        // Work still inside a Lock is discarded, not committed, when its file is closed.
        if (lockDepth > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        lockDepth = 0;
        sqlite3_close(db);
        db = nullptr;
    }
};

struct Kit {
    bool started = false;
    std::map<int, OpenFile> files;
};

Kit& TheKit()
{
    static Kit kit;
    return kit;
}

struct SplitName {
    std::string diskPath;
    std::string member;
};

// Splits "dir\store.db!M" into the disk path for "dir\store.db" and the member "M". Only a '!'
// after the last separator counts, so "a!b\store.db" has no member and keeps its folder name
// whole.
SplitName Split(const std::string& name)
{
    SplitName out;
    std::string path = name;
    const size_t separator = path.find_last_of("\\/");
    const size_t bang = path.rfind('!');
    if (bang != std::string::npos && (separator == std::string::npos || bang > separator)) {
        out.member = path.substr(bang + 1);
        path.resize(bang);
    }
    out.diskPath = win32::ToNativePath(path);
    return out;
}

bool DiskFileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

int Exec(sqlite3* db, const char* sql)
{
    return FromSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

int Connect(const std::string& path, bool create, sqlite3** db)
{
    *db = nullptr;
    // Answers a missing file before SQLite is involved. A file of zero bytes passes here and is
    // sorted out by CheckDatabase.
    if (!create && !DiskFileExists(path))
        return kNoFile;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when the open fails, and it has to be closed all
        // the same; closing null does nothing.
        sqlite3_close(*db);
        *db = nullptr;
        return FromSqlite(rc);
    }
    sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    return kNoError;
}

// Writes *err only on failure, so callers set it to kNoError beforehand and test it before they
// use the value.
int64_t PragmaInt(sqlite3* db, const char* sql, int* err)
{
    Statement s(db, sql);
    int rc = s.Step();
    if (rc != SQLITE_ROW) {
        *err = FromSqlite(rc);
        return 0;
    }
    return s.Int(0);
}

// Our schema, intact: 0; kNoFile for a file still empty; kCorruptFile or
// kBadDescription.
int CheckDatabase(sqlite3* db)
{
    {
        // Runs before the mark is read, because opening a connection does not yet read the file:
        // bytes that are no database first show up here. A lock is reported as such, so that a
        // busy file is not taken for a damaged one.
        Statement check(db, "PRAGMA quick_check(1)");
        int rc = check.Step();
        if (rc != SQLITE_ROW)
            return FromSqlite(rc) == kLocked ? kLocked : kCorruptFile;
        if (check.Text(0) != "ok")
            return kCorruptFile;
    }
    int err = kNoError;
    int64_t id = PragmaInt(db, "PRAGMA application_id", &err);
    if (err)
        return err;
    if (id != kApplicationId) {
        // No schema and no mark: a file another process is creating right now.
        int64_t objects = PragmaInt(db, "SELECT count(*) FROM sqlite_master", &err);
        if (err)
            return err;
        return id == 0 && objects == 0 ? kNoFile : kBadDescription;
    }
    int64_t tables = PragmaInt(db,
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('isam_member','isam_record')", &err);
    if (err)
        return err;
    return tables == 2 ? kNoError : kBadDescription;
}

// Runs `body` inside the file's transaction, opening one when none is.
template <class Body>
int InTransaction(OpenFile& f, Body body)
{
    // Inside a caller's Lock the body joins that transaction; if it fails, nothing is rolled back
    // here, and the caller's earlier writes stay pending until the outermost kLockFree or a close.
    if (f.lockDepth > 0)
        return body();
    // IMMEDIATE takes the write lock at the start, so the wait for another process happens here,
    // before the body has read or changed anything.
    if (int err = Exec(f.db, "BEGIN IMMEDIATE"))
        return err;
    int result = body();
    if (result == kNoError) {
        result = Exec(f.db, "COMMIT");
        if (result == kNoError)
            return kNoError;
    }
    // Reached when the body or the COMMIT failed. It takes the connection out of the transaction
    // so that the next BEGIN can work, while the caller still gets the first error.
    Exec(f.db, "ROLLBACK");
    return result;
}

// Compares the five values stored by Create with the description. The other fields, such as
// keyLength, extent and the modes, are not stored and may differ without an error.
int CheckMember(OpenFile& f, const FileDescription& d)
{
    Statement s(f.db, "SELECT record_length, key_offset, key_length, key_type, duplicates"
                      " FROM isam_member WHERE name = ?1");
    s.Bind(1, f.member);
    int rc = s.Step();
    if (rc == SQLITE_DONE)
        return kNoFile;
    if (rc != SQLITE_ROW)
        return FromSqlite(rc);
    const IndexDescription& ix = d.index;
    bool same = s.Int(0) == d.recordLength && s.Int(1) == ix.segment.offset && s.Int(2) == ix.segment.length &&
                s.Int(3) == ix.keyType && (s.Int(4) != 0) == ix.duplicates;
    return same ? kNoError : kBadDescription;
}

// The pointer leads into a std::map, so it survives other files being opened or closed, but not
// Close of this number or Stop.
OpenFile* Find(int fileNumber)
{
    auto it = TheKit().files.find(fileNumber);
    return it == TheKit().files.end() ? nullptr : &it->second;
}

// An index is addressed by its file's number plus one: index 4 belongs to file 3. A file opened
// without an index counts as not open here.
OpenFile* FindIndexed(int indexNumber)
{
    OpenFile* f = Find(indexNumber - 1);
    return f && f->hasIndex ? f : nullptr;
}

// The open file with a current record, or the error that there is none.
int FindCurrent(int fileNumber, OpenFile*& f)
{
    f = Find(fileNumber);
    if (!f)
        return kFileNotOpen;
    return f->current ? kNoError : kNoCurrentRecord;
}

// Steps a statement aimed at the current record; touching no row means the
// record is gone.
int StepOnCurrent(OpenFile& f, Statement& s)
{
    int rc = s.Step();
    // UPDATE and DELETE end with SQLITE_DONE whether or not a row matched, so the change count
    // tells them apart. This happens, for example, when another process has deleted the record
    // since it was read.
    if (rc == SQLITE_DONE && sqlite3_changes(f.db) == 0)
        return kNoCurrentRecord;
    return FromSqlite(rc);
}

int Register(FileDescription& d, OpenFile f)
{
    f.recordLength = d.recordLength;
    f.hasIndex = d.hasIndex;
    f.segment = d.index.segment;
    // emplace keeps an entry that is already there, so this relies on Precheck having found the
    // number free.
    TheKit().files.emplace(d.fileNumber, std::move(f));
    d.open = true;
    return kNoError;
}

int Precheck(const FileDescription& d)
{
    if (!TheKit().started)
        return kNotStarted;
    if (Find(d.fileNumber))
        return kFileNumberInUse;
    return kNoError;
}

// The checks every open and create makes, then the connection to the disk file.
int Connect(const FileDescription& d, bool create, OpenFile& f)
{
    if (int err = Precheck(d))
        return err;
    SplitName name = Split(d.name);
    f.diskPath = name.diskPath;
    f.member = name.member;
    return Connect(f.diskPath, create, &f.db);
}

// Does no bounds check; CheckRecord must have accepted the record first. With a segment of offset
// 4 and length 4 the key is bytes 4 to 7.
std::vector<uint8_t> KeyOf(const OpenFile& f, std::span<const uint8_t> record)
{
    auto first = record.begin() + f.segment.offset;
    return std::vector<uint8_t>(first, first + f.segment.length);
}

int CheckRecord(const OpenFile& f, std::span<const uint8_t> record)
{
    // The record must cover both the fixed part and the end of the key. With recordLength 16 and a
    // key ending at 8, 16 bytes are needed; with a key ending at 20, it would be 20.
    size_t need = std::max<size_t>(f.recordLength, f.hasIndex ? f.segment.offset + f.segment.length : 0);
    return record.size() < need ? kBadRecord : kNoError;
}

// Shared end of FirstInSet and NextInSet; the statement must select pos and body in that order.
// Running out of rows clears the current record but keeps setPos, while any other failure leaves
// the current record as it was.
int LoadSetRecord(OpenFile& f, Statement& s, std::span<uint8_t> fixedPart)
{
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        f.current = 0;
        f.currentBody.clear();
        return kNoRecord;
    }
    if (rc != SQLITE_ROW)
        return FromSqlite(rc);
    f.current = f.setPos = s.Int(0);
    f.currentBody = s.Blob(1);
    std::fill(fixedPart.begin(), fixedPart.end(), 0);
    // The fixed part gets the smallest of the three lengths and zeros after it. A body of 21 bytes
    // with recordLength 16 and a buffer of 16 gives 16 bytes; the rest is reached through
    // ReadCurrent.
    size_t n = std::min({fixedPart.size(), f.currentBody.size(), static_cast<size_t>(f.recordLength)});
    std::memcpy(fixedPart.data(), f.currentBody.data(), n);
    return kNoError;
}

} // namespace

// The sizes are accepted and ignored; the call only sets the flag that Precheck tests.
int Start(int, int, int)
{
    TheKit().started = true;
    return kNoError;
}

void Stop()
{
    for (auto& [number, f] : TheKit().files)
        f.Disconnect();
    TheKit().files.clear();
    TheKit().started = false;
}

bool IsStarted()
{
    return TheKit().started;
}

int Open(FileDescription& d)
{
    OpenFile f;
    if (int err = Connect(d, false, f))
        return err;
    int err = kNoError;
    // kOpenCorrupt skips both checks, so a file that fails them can still be opened under its
    // number.
    if (!(d.fileMode & kOpenCorrupt)) {
        err = CheckDatabase(f.db);
        if (!err && !f.member.empty())
            err = CheckMember(f, d);
    }
    if (err) {
        sqlite3_close(f.db);
        return err;
    }
    return Register(d, std::move(f));
}

// Looking for a schema, creating it and adding the member all happen in one write transaction, so
// two processes creating the same superfile take turns: the second finds the finished schema and
// only adds its member. A failure undoes all of it.
int Create(FileDescription& d)
{
    OpenFile f;
    if (int err = Connect(d, true, f))
        return err;
    int err = InTransaction(f, [&] {
        int e = kNoError;
        // A new file: no schema and no mark of any program.
        int64_t objects = PragmaInt(f.db, "SELECT count(*) FROM sqlite_master", &e);
        int64_t id = e ? 0 : PragmaInt(f.db, "PRAGMA application_id", &e);
        if (e)
            return e;
        if (objects == 0 && id == 0) {
            if ((e = Exec(f.db, kSchema)))
                return e;
            std::string setId = "PRAGMA application_id = " + std::to_string(kApplicationId);
            if ((e = Exec(f.db, setId.c_str())))
                return e;
        } else if ((e = CheckDatabase(f.db))) {
            return e;
        }
        if (f.member.empty())
            return kNoError;
        Statement s(f.db, "INSERT INTO isam_member VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        s.Bind(1, f.member);
        s.Bind(2, d.recordLength);
        s.Bind(3, d.index.segment.offset);
        s.Bind(4, d.index.segment.length);
        s.Bind(5, d.index.keyType);
        s.Bind(6, d.index.duplicates ? 1 : 0);
        int rc = s.Step();
        // The member name is the primary key, so adding a name that exists ends here.
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return kBadDescription;
        return FromSqlite(rc);
    });
    if (err) {
        sqlite3_close(f.db);
        return err;
    }
    return Register(d, std::move(f));
}

int Close(FileDescription& d)
{
    // Cleared even when the number turns out not to be open, so the description never stays marked
    // open after this call.
    d.open = false;
    OpenFile* f = Find(d.fileNumber);
    if (!f)
        return kFileNotOpen;
    f->Disconnect();
    TheKit().files.erase(d.fileNumber);
    return kNoError;
}

int SetAside(FileDescription& d, std::string* movedTo)
{
    if (Find(d.fileNumber))
        Close(d);
    const std::string path = Split(d.name).diskPath;
    if (path.empty() || !DiskFileExists(path))
        return kNoFile;
    namespace fs = std::filesystem;
    std::string target = path + ".damaged";
    std::error_code ec;
    // Both the new name and its journal name must be free, since a rename may replace an existing
    // file. The names tried are ".damaged", ".damaged1", ".damaged2" and so on.
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-journal", ec); ++n)
        target = path + ".damaged" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec)
        return kIoError;
    // A hot journal belongs to the file it was written for.
    if (fs::exists(path + "-journal", ec))
        fs::rename(path + "-journal", target + "-journal", ec);
    if (movedTo)
        *movedTo = target;
    return kNoError;
}

// Only the outermost pair reaches the database: two enables and one free leave the depth at 1 and
// the transaction open. Freeing a file that is not locked succeeds and does nothing.
int Lock(int fileNumber, LockMode mode)
{
    OpenFile* f = Find(fileNumber);
    if (!f)
        return kFileNotOpen;
    if (mode == kLockEnable) {
        if (f->lockDepth == 0) {
            if (int err = Exec(f->db, "BEGIN IMMEDIATE"))
                return err;
        }
        ++f->lockDepth;
        return kNoError;
    }
    if (f->lockDepth == 0)
        return kNoError;
    if (--f->lockDepth > 0)
        return kNoError;
    // The depth is already 0 here. If the commit fails, everything written since the outermost
    // enable is rolled back.
    if (int err = Exec(f->db, "COMMIT")) {
        Exec(f->db, "ROLLBACK");
        return err;
    }
    return kNoError;
}

int TransformKey(int indexNumber, std::span<uint8_t>)
{
    return FindIndexed(indexNumber) ? kNoError : kFileNotOpen;
}

int FirstInSet(int indexNumber, std::span<const uint8_t> target, std::span<uint8_t> fixedPart, int significant)
{
    OpenFile* f = FindIndexed(indexNumber);
    if (!f)
        return kFileNotOpen;
    // Only whole-key searches are supported: a shorter prefix is refused, while a target longer
    // than the key is cut to `significant` bytes.
    if (significant != f->segment.length || target.size() < static_cast<size_t>(significant))
        return kBadDescription;
    f->setKey.assign(target.begin(), target.begin() + significant);
    f->setPos = 0;
    Statement s = f->Prepared("SELECT pos, body FROM isam_record WHERE member = ?1 AND key = ?2 ORDER BY pos LIMIT 1");
    s.Bind(1, f->member);
    s.Bind(2, std::span<const uint8_t>(f->setKey));
    return LoadSetRecord(*f, s, fixedPart);
}

int NextInSet(int indexNumber, std::span<uint8_t> fixedPart)
{
    OpenFile* f = FindIndexed(indexNumber);
    if (!f)
        return kFileNotOpen;
    // No FirstInSet has set a key yet. Otherwise the walk goes on after setPos rather than after
    // the current record, so it still works once that record has been deleted.
    if (f->setKey.empty())
        return kNoCurrentRecord;
    Statement s = f->Prepared("SELECT pos, body FROM isam_record WHERE member = ?1 AND key = ?2 AND pos > ?3"
                              " ORDER BY pos LIMIT 1");
    s.Bind(1, f->member);
    s.Bind(2, std::span<const uint8_t>(f->setKey));
    s.Bind(3, f->setPos);
    return LoadSetRecord(*f, s, fixedPart);
}

int64_t CurrentLength(int fileNumber)
{
    OpenFile* f = Find(fileNumber);
    return f && f->current ? static_cast<int64_t>(f->currentBody.size()) : 0;
}

int ReadCurrent(int fileNumber, std::span<uint8_t> buffer)
{
    OpenFile* f = nullptr;
    if (int err = FindCurrent(fileNumber, f))
        return err;
    // A buffer that is too small gets nothing, not a part; CurrentLength gives the size needed.
    // The bytes come from the copy in memory, without asking the database.
    if (buffer.size() < f->currentBody.size())
        return kBadRecord;
    std::memcpy(buffer.data(), f->currentBody.data(), f->currentBody.size());
    return kNoError;
}

int AddRecord(int fileNumber, std::span<const uint8_t> record)
{
    OpenFile* f = Find(fileNumber);
    if (!f)
        return kFileNotOpen;
    if (int err = CheckRecord(*f, record))
        return err;
    int64_t pos = 0;
    int err = InTransaction(*f, [&] {
        Statement s = f->Prepared("INSERT INTO isam_record(member, key, body) VALUES (?1, ?2, ?3)");
        s.Bind(1, f->member);
        s.Bind(2, std::span<const uint8_t>(KeyOf(*f, record)));
        s.Bind(3, record);
        int rc = s.Step();
        // Read at once, before another insert on this connection can change it; it is used only
        // when the transaction succeeded.
        pos = sqlite3_last_insert_rowid(f->db);
        return FromSqlite(rc);
    });
    if (err)
        return err;
    f->current = pos;
    f->currentBody.assign(record.begin(), record.end());
    return kNoError;
}

// The record keeps its position even when its key changes, so it moves to another key set but not
// to the end of the store. The copy in memory is replaced only after the write succeeded.
int RewriteCurrent(int fileNumber, std::span<const uint8_t> record)
{
    OpenFile* f = nullptr;
    if (int err = FindCurrent(fileNumber, f))
        return err;
    if (int err = CheckRecord(*f, record))
        return err;
    int err = InTransaction(*f, [&] {
        Statement s = f->Prepared("UPDATE isam_record SET key = ?1, body = ?2 WHERE pos = ?3 AND member = ?4");
        s.Bind(1, std::span<const uint8_t>(KeyOf(*f, record)));
        s.Bind(2, record);
        s.Bind(3, f->current);
        s.Bind(4, f->member);
        return StepOnCurrent(*f, s);
    });
    if (err)
        return err;
    f->currentBody.assign(record.begin(), record.end());
    return kNoError;
}

int DeleteCurrent(int fileNumber)
{
    OpenFile* f = nullptr;
    if (int err = FindCurrent(fileNumber, f))
        return err;
    int err = InTransaction(*f, [&] {
        Statement s = f->Prepared("DELETE FROM isam_record WHERE pos = ?1 AND member = ?2");
        s.Bind(1, f->current);
        s.Bind(2, f->member);
        return StepOnCurrent(*f, s);
    });
    if (err)
        return err;
    // setPos stays, so NextInSet finds the record after the deleted one.
    f->current = 0;
    f->currentBody.clear();
    return kNoError;
}

} // namespace isam
