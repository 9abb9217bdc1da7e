#pragma once

#include <string>
#include <string_view>

namespace intake {

// A server database's address as the component uses it (see CConnectString for the form).
struct CServerUri {
    std::string conninfo; // what libpq is given: the URI without the component's own parameter
    std::string schema;   // the schema the connection works in
    std::wstring shown;   // the URI as titles and messages show it
};

// Whether `text` begins with the scheme of a server URI (postgresql:// or postgres://).
bool IsServerUri(std::wstring_view text);
// Reads a server URI; one that holds a password, or is not one, raises CDbError (whose text
// never holds the password).
CServerUri ParseServerUri(const std::wstring& text);
// A server URI with its database (the path after the host part) replaced by `database`: another
// database of the same server, reached the same way.
std::string WithDatabase(const std::string& uri, const std::string& database);

} // namespace intake
