#pragma once
// The game database: the packaged "Basketball.balldb" is copied to the writable folder at
// every launch and that working copy is opened once for the whole run.
struct sqlite3;

#define GAME_DATABASE_NAME "Basketball.balldb"

class CMySqlite {
public:
    CMySqlite();
    ~CMySqlite();

    // Opens writable path + "Basketball.balldb" (read-write, created when missing) and
    // returns the handle, also after a failure, whose handle then finds nothing.
    static sqlite3* MyOpen();
    // Closes the handle and clears it and global_pDB, so no lookup can reach a closed handle.
    static void MyClose();

    static sqlite3* m_pDB;
};

// Replaces writable path + name with the package file of that name, byte for byte. The new
// copy is written beside the old one and renamed over it, so a failed read or write leaves
// the previous working copy as it was (and is logged).
void copyData(const char* name);
// 1 when writable path + name can be opened for reading, else 0 (also for a null name).
int isFileExist(const char* name);
