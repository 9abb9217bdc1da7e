#pragma once

#include "HostProject.h"

#include <string>
#include <vector>

// A project on the test server opened the way the host opens one: the project's schema, the
// schema of every step it lists, registered at its address, the host's values the addresses of
// the project's schemas, main-host mode installed for the object's lifetime.
class CProjectOnServer : public CHostProject {
public:
    // `uri` names the server database; `folder` is the work folder.
    CProjectOnServer(const std::wstring& uri, const std::wstring& folder);
};

// Everything the project's schema and its steps' schemas hold, schema by schema and table by
// table, with the columns that take the time of the save (and the row key) left out: two
// databases that give the same text hold the same project.
std::string ServerProjectContent(const std::wstring& uri);

// What is unsound, one line each; empty when everything is sound: every step row has its
// schema, with its own [Step] row and its START unit-procedure link; every step schema has its
// row; every link names an existing step.
std::vector<std::string> ServerProjectFaults(const std::wstring& uri);
