#pragma once

#include "intake/Database.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// The connections the component opens by path (the equipment and materials databases, any file
// a set opens by name), kept after the sets close so that the next set on the same file (a list
// fill, the next page, the next editor call) opens none. One cache for the component, as the
// files belong to the host's one open project: it empties itself when the project folder
// changes, and on ReleaseCachedConnections. An entry serves only the same file (device and
// inode, so a file deleted and made again is opened afresh) under the same password.

class CConnectionCache {
public:
    // The kept connection to `path`, opened now when there is none (see CachedConnection);
    // the cache empties itself first when `project` is another folder than the last call's.
    std::shared_ptr<intake::CDatabase> Acquire(const std::wstring& path, bool shareInTransaction,
                                               const std::wstring& project);
    // Closes the kept connections; sets still open keep theirs.
    void Clear();
    // How many times this cache opened each file (a test looks at it).
    const std::map<std::wstring, int>& Opens() const { return m_opens; }

private:
    static constexpr size_t kEntries = 8;
    struct Entry {
        std::wstring path;
        dev_t device;
        ino_t inode;
        std::array<uint8_t, 20> digest;
        std::shared_ptr<intake::CDatabase> db;
    };
    std::wstring m_project;
    std::vector<Entry> m_entries;
    std::map<std::wstring, int> m_opens;
};

// The caches: each context owns one (CIntakeContext::Connections) for the sets and helpers it
// is handed to; the functions below serve the callers without a context (the shared material
// sets) from one cache of the process, on the installed host's project folder.

// The kept connection to `path`, opened now when there is none. A connection inside a unit of
// work is served only when `shareInTransaction` (the material sets, whose common and property
// sets must write in one transaction); else the caller gets a connection of its own, not kept,
// as a set must not write inside another's unit of work. Raises intake::CDbError when the file
// cannot be opened.
std::shared_ptr<intake::CDatabase> CachedConnection(const std::wstring& path,
                                                    bool shareInTransaction = false);

// Closes the kept connections (a host calls it when it closes a project; a change of project
// folder does it too). Sets still open keep theirs.
void ReleaseCachedConnections();

// How many times the cache has opened each file in this process (a test looks at it).
std::map<std::wstring, int> CachedConnectionOpens();
