#include "platform/db/ServerUri.h"

#include "intake/Database.h"
#include "intake/DbError.h"
#include "intake/Text.h"
#include "platform/os/CaseFold.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace intake {
namespace {

constexpr std::wstring_view kSchemes[] = {L"postgresql://", L"postgres://"};

// A parameter's value with its %XX escapes read.
std::string Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// `text` with every byte outside the URI's unreserved characters written as %XX.
std::string Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

} // namespace

bool IsServerUri(std::wstring_view text) {
    for (const std::wstring_view scheme : kSchemes) {
        if (text.size() >= scheme.size() && EqualsFolded(text.substr(0, scheme.size()), scheme)) {
            return true;
        }
    }
    return false;
}

CServerUri ParseServerUri(const std::wstring& text) {
    if (!IsServerUri(text)) {
        throw CDbError(L"This is not a server address.");
    }
    const std::string uri = ToUtf8(text);
    const size_t authority = uri.find("//") + 2;
    const size_t pathAt = uri.find_first_of("/?#", authority);
    const std::string_view hostPart = std::string_view(uri).substr(
        authority, pathAt == std::string::npos ? std::string::npos : pathAt - authority);
    const size_t at = hostPart.rfind('@');
    const std::string_view user = at == std::string_view::npos ? "" : hostPart.substr(0, at);
    const std::wstring noPassword =
        L"A server address holds no password: the server's client reads it from PGPASSWORD, "
        L"~/.pgpass or a service file.";
    if (user.find(':') != std::string_view::npos) {
        throw CDbError(noPassword);
    }
    const size_t queryAt = uri.find('?', authority);
    const size_t fragmentAt = uri.find('#', authority);
    if (fragmentAt != std::string::npos && (queryAt == std::string::npos || fragmentAt < queryAt)) {
        throw CDbError(L"A server address has no fragment; its schema is given as ?schema=name.");
    }
    CServerUri result;
    result.schema = "public";
    std::string kept = uri.substr(0, queryAt);
    if (queryAt != std::string::npos) {
        const size_t end = fragmentAt == std::string::npos ? uri.size() : fragmentAt;
        std::vector<std::string> others;
        size_t from = queryAt + 1;
        while (from <= end) {
            size_t to = uri.find('&', from);
            if (to == std::string::npos || to > end) {
                to = end;
            }
            const std::string parameter = uri.substr(from, to - from);
            const size_t equals = parameter.find('=');
            const std::string key = Unescaped(parameter.substr(0, equals));
            const std::string value =
                equals == std::string::npos ? "" : Unescaped(parameter.substr(equals + 1));
            if (EqualsFolded(FromUtf8(key), L"password")) {
                throw CDbError(noPassword);
            }
            if (key == "schema") {
                result.schema = value;
            } else if (!parameter.empty()) {
                others.push_back(parameter);
            }
            from = to + 1;
        }
        for (size_t i = 0; i < others.size(); ++i) {
            kept += (i == 0 ? "?" : "&") + others[i];
        }
    }
    if (result.schema.empty()) {
        throw CDbError(L"The server address names an empty schema.");
    }
    result.conninfo = kept;
    result.shown = text; // it holds no password
    return result;
}

std::string WithDatabase(const std::string& uri, const std::string& database) {
    const size_t authority = uri.find("//");
    const size_t path =
        uri.find_first_of("/?#", authority == std::string::npos ? 0 : authority + 2);
    if (path == std::string::npos) {
        return uri + "/" + database;
    }
    const size_t rest = uri.find_first_of("?#", path);
    return uri.substr(0, path) + "/" + database +
           (rest == std::string::npos ? "" : uri.substr(rest));
}

std::wstring CConnectString::WithSchema(const std::wstring& uri, const std::wstring& schema) {
    ParseServerUri(uri); // refuses what is not a server address, or holds a password
    const std::string text = ToUtf8(uri);
    const size_t queryAt = text.find('?', text.find("//") + 2);
    std::string address = text.substr(0, queryAt);
    std::vector<std::string> parameters;
    if (queryAt != std::string::npos) {
        size_t from = queryAt + 1;
        while (from <= text.size()) {
            const size_t to = std::min(text.find('&', from), text.size());
            const std::string parameter = text.substr(from, to - from);
            if (!parameter.empty() &&
                Unescaped(parameter.substr(0, parameter.find('='))) != "schema") {
                parameters.push_back(parameter);
            }
            from = to + 1;
        }
    }
    if (!schema.empty()) {
        parameters.push_back("schema=" + Escaped(ToUtf8(schema)));
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        address += (i == 0 ? "?" : "&") + parameters[i];
    }
    return FromUtf8(address);
}

std::wstring CConnectString::SchemaOf(const std::wstring& uri) {
    return FromUtf8(ParseServerUri(uri).schema);
}

} // namespace intake
