#pragma once

#include <string>

namespace intake::host {

// What a title shows of a project's server address (postgresql://[user@]host[:port]/dbname...):
// "dbname on host", the socket's folder for a local server. Neither the user nor a parameter is
// shown. An address that is no server's, or holds a password, raises CDbError.
std::wstring ServerTitle(const std::wstring& uri);

} // namespace intake::host
