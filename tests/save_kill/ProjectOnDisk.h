#pragma once

#include "HostProject.h"

#include <string>
#include <vector>

// A project folder opened the way the host opens one: the project database and the database of
// every step it lists, registered, the host's values filled in, main-host mode installed for the
// object's lifetime.
class CProjectOnDisk : public CHostProject {
public:
    // `password` opens the files of an encrypted project.
    explicit CProjectOnDisk(const std::string& folder, const std::wstring& password = {});
};

// Everything the project's files hold, file by file and table by table, with the columns that
// take the time of the save left out: two folders that give the same text hold the same project.
// A step file without its row (a dead save's new file, which no reader opens) is no part of it.
std::string ProjectContent(const std::string& folder);

// What is unsound in the project folder, one line each; empty when everything is sound: every
// file passes the integrity check; every step row has its file,
// with its own [Step] row and its START unit-procedure link; no file left by a save; every
// link names an existing process and step, with the names they have now; every process has its
// project link and START at order 0, its other steps at distinct orders 1..n.
std::vector<std::string> ProjectFaults(const std::string& folder);
