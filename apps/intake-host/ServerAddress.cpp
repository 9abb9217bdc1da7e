#include "ServerAddress.h"

#include "intake/Database.h"
#include "intake/DbError.h"
#include "intake/Text.h"

#include <cctype>
#include <cwctype>
#include <vector>

namespace intake::host {
namespace {

struct CParts {
    std::wstring Authority; // [user@]host[:port]
    std::wstring Database;
    std::vector<std::wstring> Parameters; // as written, "key=value"
};

std::wstring Unescaped(const std::wstring& text) {
    const std::string bytes = ToUtf8(text);
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() &&
            std::isxdigit(static_cast<unsigned char>(bytes[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(bytes[i + 2]))) {
            out += static_cast<char>(std::stoi(bytes.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return FromUtf8(out);
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

std::wstring KeyOf(const std::wstring& parameter) {
    return Lower(Unescaped(parameter.substr(0, parameter.find(L'='))));
}

CParts Split(const std::wstring& uri) {
    if (!IsServerAddress(uri)) {
        throw CDbError(L"This is not a server address.");
    }
    CParts parts;
    const size_t authority = uri.find(L"//") + 2;
    const size_t path = uri.find_first_of(L"/?", authority);
    parts.Authority = uri.substr(authority, path == std::wstring::npos ? path : path - authority);
    const size_t query = uri.find(L'?', authority);
    if (path != std::wstring::npos && uri[path] == L'/') {
        parts.Database =
            uri.substr(path + 1, query == std::wstring::npos ? query : query - path - 1);
    }
    for (size_t from = query; from != std::wstring::npos && from < uri.size();) {
        const size_t to = uri.find(L'&', from + 1);
        const std::wstring parameter =
            uri.substr(from + 1, to == std::wstring::npos ? to : to - from - 1);
        if (!parameter.empty()) {
            parts.Parameters.push_back(parameter);
        }
        from = to;
    }
    const size_t at = parts.Authority.rfind(L'@');
    const bool passwordInUser =
        at != std::wstring::npos && parts.Authority.substr(0, at).find(L':') != std::wstring::npos;
    bool passwordParameter = false;
    for (const std::wstring& parameter : parts.Parameters) {
        passwordParameter = passwordParameter || KeyOf(parameter) == L"password";
    }
    if (passwordInUser || passwordParameter) {
        throw CDbError(L"A server address holds no password: the server's client reads it from "
                       L"PGPASSWORD, ~/.pgpass or a service file.");
    }
    return parts;
}

} // namespace

bool IsServerAddress(const std::wstring& text) {
    return CConnectString::IsServer(text);
}

std::wstring SchemaAddress(const std::wstring& uri, const std::wstring& schema) {
    const CParts parts = Split(uri);
    std::wstring address = uri.substr(0, uri.find(L'?', uri.find(L"//") + 2));
    std::vector<std::wstring> kept;
    for (const std::wstring& parameter : parts.Parameters) {
        if (KeyOf(parameter) != L"schema") {
            kept.push_back(parameter);
        }
    }
    if (!schema.empty()) {
        kept.push_back(L"schema=" + schema); // the component's own names: letters, digits and _
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        address += (i == 0 ? L"?" : L"&") + kept[i];
    }
    return address;
}

std::wstring ServerTitle(const std::wstring& uri) {
    const CParts parts = Split(uri);
    std::wstring host = parts.Authority.substr(parts.Authority.rfind(L'@') + 1);
    for (const std::wstring& parameter : parts.Parameters) {
        if (host.empty() && KeyOf(parameter) == L"host") {
            host = Unescaped(parameter.substr(parameter.find(L'=') + 1));
        }
    }
    const std::wstring database = Unescaped(parts.Database);
    return (database.empty() ? std::wstring(L"the default database") : database) + L" on " +
           (host.empty() ? std::wstring(L"the local server") : host);
}

} // namespace intake::host
