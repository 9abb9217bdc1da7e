#include "ServerAddress.h"

#include "intake/Database.h"
#include "intake/Text.h"

#include <cctype>

namespace intake::host {
namespace {

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::wstring ServerTitle(const std::wstring& uri) {
    // The database's own address: refuses a password, drops the schema parameter.
    const std::string address = ToUtf8(CConnectString::WithSchema(uri, L""));
    const size_t authority = address.find("//") + 2;
    const size_t path = address.find_first_of("/?", authority);
    const size_t query = address.find('?', authority);
    std::string host =
        address.substr(authority, path == std::string::npos ? path : path - authority);
    host = host.substr(host.rfind('@') == std::string::npos ? 0 : host.rfind('@') + 1);
    std::string database;
    if (path != std::string::npos && address[path] == '/') {
        database = address.substr(path + 1, query == std::string::npos ? query : query - path - 1);
    }
    for (size_t from = query; host.empty() && from != std::string::npos;) {
        const size_t to = address.find('&', from + 1);
        const std::string parameter =
            address.substr(from + 1, to == std::string::npos ? to : to - from - 1);
        if (parameter.rfind("host=", 0) == 0) {
            host = parameter.substr(5);
        }
        from = to;
    }
    return FromUtf8((database.empty() ? std::string("the default database") : Unescaped(database)) +
                    " on " + (host.empty() ? std::string("the local server") : Unescaped(host)));
}

} // namespace intake::host
