/*
 * Keeps a tree of keys with text and integer values in one SQLite file inside a folder of the
 * user's own, and checks that file or replaces it when damaged. Both the Store constructor and
 * checkStore() first create and close the folder, then ask storeFolderProblem(), and open the file
 * only when it finds nothing. A null db_ marks a store that is not open: reads then find nothing
 * and writes return false. Key paths are split at backslashes and compared without ASCII case.
 * Writing a value also records its key and ancestors in the same transaction.
 */
#include "platform/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vd {
namespace {

// Several processes may use the store at once, so a locked database is waited for up to 20 seconds
// before a call fails.
constexpr int kBusyTimeoutMs = 20000;

// RAII statement with positional text/int binding.
class Stmt {
public:
    // A null database or a failed prepare leaves st_ null. bind() then does nothing and step()
    // returns SQLITE_ERROR, so callers can chain calls and test just the last result.
    Stmt(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            st_ = nullptr;
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return st_ != nullptr; }
    Stmt& bind(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call.
        // The explicit length keeps zero bytes inside it.
        if (st_)
            sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, std::int64_t v) {
        if (st_)
            sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    int step() { return st_ ? sqlite3_step(st_) : SQLITE_ERROR; }
    bool run() {
        int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

// Makes each folder on the way down, for "/a/b" first "/a" and then "/a/b". Failures are ignored,
// since an existing folder is one of them; storeFolderProblem() looks at the result afterwards.
void makeDirs(const std::string& dir) {
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/')
            ::mkdir(dir.substr(0, i).c_str(), 0700);
    }
}

// "A\B" gives "A", and "A" gives the empty string, which stands for the root and ends the loop in
// ensureKey().
std::string parentOf(const std::string& key) {
    auto p = key.rfind('\\');
    return p == std::string::npos ? std::string() : key.substr(0, p);
}

} // namespace

// The XDG variable wins when usable, then HOME with `underHome` added; an empty result means there
// is no place for the files. Trailing slashes are cut, so "/home/u/" gives "/home/u".
std::string userFolder(const char* xdgVariable, const char* underHome) {
    // Only an absolute path below the root: "/" or an empty value would put the user's
    // files into a folder of the file-system root, shared and guessable.
    const auto usable = [](const char* p) {
        return p && *p == '/' && std::string_view(p).find_first_not_of('/') != std::string::npos;
    };
    const auto trimmed = [](std::string p) {
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p;
    };
    if (const char* x = std::getenv(xdgVariable); usable(x))
        return trimmed(x);
    if (const char* h = std::getenv("HOME"); usable(h))
        return trimmed(h) + "/" + underHome;
    return {};
}

std::string Store::defaultPath() {
    // A path set here is taken as it stands, without the absolute-path test of userFolder(); the
    // folder checks still apply when the store is opened.
    if (const char* p = std::getenv("VD_STORE"); p && *p)
        return p;
    const std::string base = userFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? std::string() : base + "/velmora-dazivedi/registry.sqlite3";
}

namespace {

// "x.db" gives ".", "/x.db" gives "/" and "/a/x.db" gives "/a".
std::string folderOf(const std::string& dbPath) {
    const auto slash = dbPath.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : dbPath.substr(0, slash);
}

// A folder of the user's own that a loose umask left open to the group or to all is closed
// again rather than refused: the choices in it are the user's. What others may have put
// there is caught by the owner checks of the files.
void closeOwnFolder(const std::string& dbPath) {
    const std::string dir = folderOf(dbPath);
    struct stat st {};
    // Acts only when others may write: 0775 becomes 0700, while 0755 stays as it is. lstat() keeps
    // a link from leading the chmod to some other folder.
    if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        ::chmod(dir.c_str(), st.st_mode & 0700);
}

} // namespace

// Returns the first reason not to use the store at `dbPath`, or nothing when it may be opened. The
// folder must exist by now, so callers create it first.
std::optional<BaseProblem> storeFolderProblem(const std::string& dbPath) {
    if (dbPath.empty())
        return BaseProblem{
            ProblemKind::NoPrivateFolder,
            "there is no private folder for it: neither HOME nor XDG_CONFIG_HOME is set"};
    const auto refuse = [](std::string words) {
        return BaseProblem{ProblemKind::StoreNotPrivate, std::move(words)};
    };
    const std::string dir = folderOf(dbPath);
    struct stat st {};
    // lstat: a link could be pointed elsewhere after the check.
    if (::lstat(dir.c_str(), &st) != 0)
        return refuse(dir + " cannot be created");
    if (!S_ISDIR(st.st_mode))
        return refuse(dir + " is not a folder");
    if (st.st_uid != ::getuid())
        return refuse(dir + " belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(dir + " may be written by other users");
    // The write-ahead log and shared-memory files are checked as well, because SQLite reads them
    // as part of the database. A missing file is fine: it is created later.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = dbPath + suffix;
        if (::lstat(file.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()))
            return refuse(file + " is not a file of this user");
    }
    return std::nullopt;
}

Store::Store(const std::string& dbPath) {
    auto slash = dbPath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirs(dbPath.substr(0, slash));
    closeOwnFolder(dbPath);
    // Another user could plant choices (an orientation, a power-off command) in a store
    // they can write: such a store is not opened.
    if (storeFolderProblem(dbPath))
        return;
    if (sqlite3_open_v2(dbPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    ::chmod(dbPath.c_str(), 0600);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The launcher and the encoder front open the store for a single write: a checkpoint
    // (and its fsyncs) on every close would cost more than the write. The WAL is
    // checkpointed automatically as it grows.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // WAL mode is kept in the file; set it only on the first open. Changing it needs a
    // short exclusive lock, which the busy timeout covers.
    if (!isWal())
        exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // Each short-lived process opens the store alone and must first read the whole WAL:
    // checkpoint often so that the WAL stays a few pages long.
    exec("PRAGMA wal_autocheckpoint=16");
    exec("PRAGMA journal_size_limit=65536");
    bool schema = exec("CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE)") &&
                  exec("CREATE TABLE IF NOT EXISTS vals(key TEXT COLLATE NOCASE, "
                       "name TEXT COLLATE NOCASE, kind INTEGER, s TEXT, n INTEGER, "
                       "PRIMARY KEY(key, name))");
    // Without both tables no method could work, so the store counts as not open.
    if (!schema) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Store::~Store() {
    sqlite3_close(db_);
}

bool Store::isWal() {
    Stmt s(db_, "PRAGMA journal_mode");
    // The statement is finalized on return, so it is no longer active when the constructor goes on
    // to change the mode.
    if (s.step() != SQLITE_ROW)
        return false;
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return mode && std::string(mode) == "wal";
}

bool Store::exec(const char* sql) {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Store::keyExists(const std::string& key) const {
    // The root has no row in the table; it exists whenever the store is open.
    if (key.empty())
        return db_ != nullptr;
    Stmt s(db_, "SELECT 1 FROM keys WHERE path = ?");
    return s.bind(1, key).step() == SQLITE_ROW;
}

// Adds the key and each ancestor: "A\B\C" gives the rows "A\B\C", "A\B" and "A", and rows already
// there are left alone. Call it inside a transaction, or a failure midway leaves a key without its
// parents. The empty key adds nothing and succeeds.
bool Store::ensureKey(const std::string& key) {
    for (std::string k = key; !k.empty(); k = parentOf(k)) {
        Stmt s(db_, "INSERT OR IGNORE INTO keys(path) VALUES(?)");
        if (!s.bind(1, k).run())
            return false;
    }
    return true;
}

bool Store::createKey(const std::string& key) {
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here under the
    // busy timeout and not halfway through the changes.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    if (!ensureKey(key)) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

// Removes a key with its values and everything below it, in one transaction. A key that does not
// exist still gives true.
bool Store::deleteKey(const std::string& key) {
    if (!db_)
        return false;
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // The trailing backslash keeps siblings out: deleting "A" takes "A\B" but not "AB".
    const std::string prefix = key + "\\";
    bool ok;
    // The root needs its own branch: its prefix would be a lone backslash, which ordinary keys do
    // not begin with.
    if (key.empty()) {
        ok = exec("DELETE FROM vals") && exec("DELETE FROM keys");
    } else {
        // Comparing a cut-off prefix, and not using LIKE, means that "%" and "_" in a key match
        // just themselves. lower() on both sides matches the NOCASE columns.
        Stmt a(db_, "DELETE FROM vals WHERE key = ?1 OR "
                    "lower(substr(key, 1, length(?2))) = lower(?2)");
        Stmt b(db_, "DELETE FROM keys WHERE path = ?1 OR "
                    "lower(substr(path, 1, length(?2))) = lower(?2)");
        ok = a.bind(1, key).bind(2, prefix).run() && b.bind(1, key).bind(2, prefix).run();
    }
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

std::vector<std::string> Store::valueNames(const std::string& key) const {
    std::vector<std::string> names;
    // Writing replaces the row and so gives it a new rowid: names come in the order of their last
    // write, and an overwritten value moves to the end.
    Stmt s(db_, "SELECT name FROM vals WHERE key = ? ORDER BY rowid");
    s.bind(1, key);
    while (s.step() == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    return names;
}

bool Store::valueExists(const std::string& key, const std::string& name) const {
    Stmt s(db_, "SELECT 1 FROM vals WHERE key = ? AND name = ?");
    return s.bind(1, key).bind(2, name).step() == SQLITE_ROW;
}

std::optional<std::string> Store::readString(const std::string& key,
                                             const std::string& name) const {
    // Kind 1 marks text and kind 2 an integer. A value of the other kind reads as absent, though
    // valueExists() finds it.
    Stmt s(db_, "SELECT s FROM vals WHERE key = ? AND name = ? AND kind = 1");
    if (s.bind(1, key).bind(2, name).step() != SQLITE_ROW)
        return std::nullopt;
    const auto* t = sqlite3_column_text(s.get(), 0);
    // The byte count is asked for after the text, since fetching the text may convert the value
    // and change its length.
    int n = sqlite3_column_bytes(s.get(), 0);
    return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<std::size_t>(n));
}

std::optional<std::int32_t> Store::readInt(const std::string& key, const std::string& name) const {
    Stmt s(db_, "SELECT n FROM vals WHERE key = ? AND name = ? AND kind = 2");
    if (s.bind(1, key).bind(2, name).step() != SQLITE_ROW)
        return std::nullopt;
    // Narrowing loses nothing for values written here, as writeInts() takes 32-bit integers.
    return static_cast<std::int32_t>(sqlite3_column_int64(s.get(), 0));
}

bool Store::writeString(const std::string& key, const std::string& name, const std::string& value) {
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    Stmt s(db_, "INSERT OR REPLACE INTO vals(key, name, kind, s, n) VALUES(?, ?, 1, ?, NULL)");
    // The key rows and the value are stored together or not at all. A value already under this
    // name is replaced, whatever its kind.
    if (!ensureKey(key) || !s.bind(1, key).bind(2, name).bind(3, value).run()) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool Store::writeInt(const std::string& key, const std::string& name, std::int32_t value) {
    return writeInts(key, {{name, value}});
}

// Stores all values or none: the first failure skips the rest and rolls back the key rows too. An
// empty list just creates the key.
bool Store::writeInts(const std::string& key,
                      const std::vector<std::pair<std::string, std::int32_t>>& values) {
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = ensureKey(key);
    for (const auto& [name, value] : values) {
        if (!ok)
            break;
        Stmt s(db_, "INSERT OR REPLACE INTO vals(key, name, kind, s, n) VALUES(?, ?, 2, NULL, ?)");
        ok = s.bind(1, key).bind(2, name).bind(3, static_cast<std::int64_t>(value)).run();
    }
    if (!ok) {
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool Store::deleteValue(const std::string& key, const std::string& name) {
    Stmt s(db_, "DELETE FROM vals WHERE key = ? AND name = ?");
    // True only when a row was removed. A failed run ends the test before sqlite3_changes(), so a
    // null db_ never gets there. The key itself stays.
    return s.bind(1, key).bind(2, name).run() && sqlite3_changes(db_) > 0;
}

namespace {

// "ok", or why the file is not a readable store.
std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        verdict = db ? sqlite3_errmsg(db) : "cannot be opened";
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // quick_check gives a single row "ok" for a sound file, otherwise descriptions of the
        // damage, of which the first is kept. The statement lives in this inner block so that it
        // is finalized before sqlite3_close(), which refuses to close while one is open.
        Stmt s(db, "PRAGMA quick_check");
        if (!s.ok())
            verdict = sqlite3_errmsg(db);
        else if (s.step() != SQLITE_ROW)
            verdict = sqlite3_errmsg(db);
        else if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)))
            verdict = t;
    }
    sqlite3_close(db);
    return verdict;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

} // namespace

// Prepares the store before use: checks the folder, moves a damaged file aside and makes sure a
// store can be opened at `path`. `reason` says what was wrong, and `movedTo` names the old file if
// it was moved.
StoreCheck checkStore(const std::string& path) {
    StoreCheck r;
    if (!path.empty() && path.rfind('/') != std::string::npos && path.rfind('/') > 0)
        makeDirs(path.substr(0, path.rfind('/')));
    closeOwnFolder(path);
    if (std::optional<BaseProblem> problem = storeFolderProblem(path)) {
        r.state = StoreCheck::State::Unusable;
        r.reason = std::move(problem->words);
        return r;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        const std::string verdict = integrityOf(path);
        if (verdict != "ok") {
            r.reason = verdict;
            r.movedTo = path + ".damaged-" + timeStamp();
            // The side files take the same new name, so they stay with their database and the new
            // store does not meet an old log. Either may be missing, so the results are not looked
            // at.
            for (const char* suffix : {"-wal", "-shm"})
                std::rename((path + suffix).c_str(), (r.movedTo + suffix).c_str());
            if (std::rename(path.c_str(), r.movedTo.c_str()) != 0) {
                r.state = StoreCheck::State::Unusable;
                r.reason += std::string("; it cannot be moved aside: ") + std::strerror(errno);
                r.movedTo.clear();
                return r;
            }
            r.state = StoreCheck::State::Replaced;
        }
    }
    // Opening creates the file and its tables if needed, which proves that the store can be used.
    const Store fresh(path);
    if (!fresh.isOpen()) {
        r.state = StoreCheck::State::Unusable;
        // A reason found earlier, such as the damage, is kept.
        if (r.reason.empty())
            r.reason = path + " cannot be created";
    }
    return r;
}

} // namespace vd
