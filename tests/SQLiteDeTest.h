#pragma once

// A tracking file read or written through SQLite's own API, as another
// program would; like ours, it waits for the file's lock rather than fail at once.
#include <sqlite3.h>

#include <string>

// The first column of the first row of `sql`, "" when there is none.
inline std::string ValeurSQL(const std::string& chemin, const std::string& sql) {
    sqlite3* base = nullptr;
    sqlite3_open(chemin.c_str(), &base);
    sqlite3_busy_timeout(base, 10000);
    sqlite3_stmt* instruction = nullptr;
    sqlite3_prepare_v2(base, sql.c_str(), -1, &instruction, nullptr);
    std::string valeur;
    if (sqlite3_step(instruction) == SQLITE_ROW && sqlite3_column_text(instruction, 0))
        valeur = reinterpret_cast<const char*>(sqlite3_column_text(instruction, 0));
    sqlite3_finalize(instruction);
    sqlite3_close(base);
    return valeur;
}

// Runs statements that return no rows; "" or SQLite's message.
inline std::string ExecuterSQL(const std::string& chemin, const std::string& sql) {
    sqlite3* base = nullptr;
    sqlite3_open(chemin.c_str(), &base);
    sqlite3_busy_timeout(base, 10000);
    char* erreur = nullptr;
    sqlite3_exec(base, sql.c_str(), nullptr, nullptr, &erreur);
    std::string message = erreur ? erreur : "";
    sqlite3_free(erreur);
    sqlite3_close(base);
    return message;
}
