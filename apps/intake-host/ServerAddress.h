#pragma once

#include <string>

// The addresses of a project on a database server: the project is the database a URI names
// (postgresql://[user@]host[:port]/dbname[?...]); its databases are schemas of it.

namespace intake::host {

// Whether `text` is a server's address rather than a folder.
bool IsServerAddress(const std::wstring& text);

// `uri` with its schema parameter set to `schema` (in place of one it has), its other parameters
// kept; an empty `schema` drops the parameter, which gives the database's own address. Raises
// CDbError for an address that is no server's, or that holds a password.
std::wstring SchemaAddress(const std::wstring& uri, const std::wstring& schema);

// What a title shows of the address: "dbname on host" (the socket's folder for a local server).
// It holds no user and no parameter.
std::wstring ServerTitle(const std::wstring& uri);

} // namespace intake::host
