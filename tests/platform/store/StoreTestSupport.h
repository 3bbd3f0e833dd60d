#pragma once
// Shared pieces of the preference store tests: a private temporary folder, log inspection and a
// raw SQLite connection for looking at (or tampering with) the file behind the store's back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"

namespace storetest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "redline-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken permissions away; give them back so the folder can go.
        for (auto& entry : fs::recursive_directory_iterator(path_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // Every entry of the folder whose name starts with `prefix`.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& entry : fs::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(entry.path().string());
        }
        return out;
    }

private:
    fs::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lines of a capture that contain every one of `parts`.
inline std::vector<engine::LogLine> LinesWith(const engine::LogCapture& capture,
                                              const std::vector<std::string>& parts) {
    std::vector<engine::LogLine> out;
    for (const engine::LogLine& line : capture.Lines()) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.text.find(part) != std::string::npos;
        if (all) out.push_back(line);
    }
    return out;
}

// A connection of the test's own, independent of the store under test.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs SQL; returns SQLite's result code.
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // First column of every row of a query, as text ("NULL" for null).
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.push_back(text ? std::string(text, size_t(sqlite3_column_bytes(stmt, 0))) : "NULL");
        }
        sqlite3_finalize(stmt);
        return out;
    }

    std::string IntegrityCheck() {
        const auto rows = Column("PRAGMA integrity_check");
        return rows.empty() ? "no result" : rows.front();
    }

    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Silences the echo to standard error while a test deliberately provokes errors.
class QuietLog {
public:
    QuietLog() : was_(engine::Log::EchoToStderr()) { engine::Log::SetEchoToStderr(false); }
    ~QuietLog() { engine::Log::SetEchoToStderr(was_); }

private:
    bool was_;
};

}  // namespace storetest
