#pragma once

#include "intake/Database.h"

#include <map>
#include <memory>
#include <string>

// The connections the component opens by path (the equipment and materials databases, any file
// a set opens by name), kept after the sets close so that the next set on the same file (a list
// fill, the next page, the next editor call) opens none. One cache for the component, as the
// files belong to the host's one open project: it empties itself when the project folder
// changes, and on ReleaseCachedConnections. An entry serves only the same file (device and
// inode, so a file deleted and made again is opened afresh) under the same password.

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
