#pragma once
// Per-user key/value store that stands in for the registry: keys by path
// ("Software\Freeware\KorbexEncoder", "" is the root of the user's hive), typed
// values (string or 32-bit number), names compared without case.
//
// One SQLite database in WAL mode with a busy timeout: the app, several launcher
// processes and the encoder front read and write it at once. Every call is its own
// transaction, so a value is always read and written whole.
//
// Failures (no database, locked past the timeout) are reported by return values,
// never by exceptions: the callers skip silently, as their clean-up rules ask.

#include "platform/Problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace vd {

// The user's own base folder of one kind: $<xdgVariable> when it is an absolute path, else
// $HOME/<underHome> when HOME is one; "" when neither is set, is relative, or is the
// file-system root "/" (root and system accounts started without a home).
std::string userFolder(const char* xdgVariable, const char* underHome);

// Why the store at `dbPath` must not be used (NoPrivateFolder for an empty path, else
// StoreNotPrivate), or nothing when it may: its folder must exist, be no link, belong to this
// user and be writable by nobody else; the file, when there, must be a plain file of this user.
std::optional<BaseProblem> storeFolderProblem(const std::string& dbPath);

// The key that holds the program's values.
inline constexpr const char* kProgramKey = "Software\\Freeware\\KorbexEncoder";

class Store {
public:
    // $VD_STORE when set (tests), else $XDG_CONFIG_HOME/velmora-dazivedi/registry.sqlite3,
    // with ~/.config when XDG_CONFIG_HOME is unset; "" when neither gives a folder
    // (userFolder): the store is then never opened.
    static std::string defaultPath();

    // Opens (creating it, its folders made 0700) the store at `dbPath`; it stays closed when
    // the path is empty or its folder is not private (storeFolderProblem).
    explicit Store(const std::string& dbPath = defaultPath());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // Keys. The root "" always exists. Creating a key creates its parents.
    bool keyExists(const std::string& key) const;
    bool createKey(const std::string& key);
    // Deletes the key, every key below it and all their values.
    bool deleteKey(const std::string& key);
    std::vector<std::string> valueNames(const std::string& key) const;

    // Values. Writes create the key. A read of a value of the other type gives nullopt.
    bool valueExists(const std::string& key, const std::string& name) const;
    std::optional<std::string> readString(const std::string& key, const std::string& name) const;
    std::optional<std::int32_t> readInt(const std::string& key, const std::string& name) const;
    bool writeString(const std::string& key, const std::string& name, const std::string& value);
    bool writeInt(const std::string& key, const std::string& name, std::int32_t value);
    // Several numbers in one transaction (the encoder front's status values).
    bool writeInts(const std::string& key,
                   const std::vector<std::pair<std::string, std::int32_t>>& values);
    bool deleteValue(const std::string& key, const std::string& name);

private:
    bool exec(const char* sql);
    bool isWal();
    bool ensureKey(const std::string& key);
    sqlite3* db_ = nullptr;
};

// What the program finds of its store at start, so it can say what will not be kept.
struct StoreCheck {
    enum class State {
        Fine,     // usable as it is
        Replaced, // the file was not a readable store: moved aside, a fresh one made
        Unusable, // no store can be opened or made: choices and steps will not be kept
    };
    State state = State::Fine;
    std::string movedTo; // Replaced: where the old file went
    std::string reason;  // Replaced, Unusable: what was wrong, in words
};

// Opens the store at `path` once and checks its file; a damaged file is renamed to
// "<path>.damaged-<date>-<time>" (with its journal files) and a fresh store made.
StoreCheck checkStore(const std::string& path = Store::defaultPath());

} // namespace vd
