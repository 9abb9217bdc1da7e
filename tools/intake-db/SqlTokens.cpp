#include "SqlTokens.h"

namespace intake {

namespace {

bool IsWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsWordPart(unsigned char c) {
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The end of a quoted piece that starts at `at` and ends with `close`, where a doubled `close`
// stands for one (SQL's rule for strings and names).
size_t QuotedEnd(std::string_view sql, size_t at, char close) {
    for (size_t i = at + 1; i < sql.size(); ++i) {
        if (sql[i] == close) {
            if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    throw CServerTranslationError("unterminated " +
                                  std::string(close == '\'' ? "string" : "quoted name") +
                                  " at: " + std::string(sql.substr(at, 40)));
}

std::string Unquoted(std::string_view quoted) {
    const char close = quoted.front() == '[' ? ']' : quoted.front();
    std::string name;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        name += quoted[i];
        if (quoted[i] == close && close != ']') {
            ++i;
        }
    }
    return name;
}

// `text` between two `quote`s, a `quote` inside it doubled.
std::string Quoted(std::string_view text, char quote) {
    std::string quoted(1, quote);
    for (char c : text) {
        quoted += c;
        if (c == quote) {
            quoted += c;
        }
    }
    return quoted + quote;
}

} // namespace

bool CSqlToken::Is(std::string_view word) const {
    return kind == Kind::Word && SameSqlName(text, word);
}

std::string AsciiUpper(std::string_view text) {
    std::string upper;
    for (char c : text) {
        upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper;
}

bool SameSqlName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<CSqlToken> SqlTokens(std::string_view sql) {
    using Kind = CSqlToken::Kind;
    std::vector<CSqlToken> tokens;
    size_t at = 0;
    const auto add = [&](Kind kind, size_t end) {
        tokens.push_back({kind, std::string(sql.substr(at, end - at))});
        at = end;
    };
    while (at < sql.size()) {
        const unsigned char c = sql[at];
        const unsigned char next = at + 1 < sql.size() ? sql[at + 1] : 0;
        size_t end = at + 1;
        if (IsSpace(c)) {
            while (end < sql.size() && IsSpace(sql[end])) {
                ++end;
            }
            add(Kind::Space, end);
        } else if (c == '-' && next == '-') {
            end = sql.find('\n', at);
            add(Kind::Space, end == std::string_view::npos ? sql.size() : end);
        } else if (c == '/' && next == '*') {
            end = sql.find("*/", at + 2);
            if (end == std::string_view::npos) {
                throw CServerTranslationError("unterminated comment at: " +
                                              std::string(sql.substr(at, 40)));
            }
            add(Kind::Space, end + 2);
        } else if (c == '\'') {
            add(Kind::String, QuotedEnd(sql, at, '\''));
        } else if (c == '"' || c == '`' || c == '[') {
            end = QuotedEnd(sql, at, c == '[' ? ']' : static_cast<char>(c));
            tokens.push_back({Kind::QuotedName, Unquoted(sql.substr(at, end - at))});
            at = end;
        } else if (IsDigit(c) || (c == '.' && IsDigit(next))) {
            while (end < sql.size() &&
                   (IsWordPart(sql[end]) || sql[end] == '.' ||
                    ((sql[end] == '+' || sql[end] == '-') && Lower(sql[end - 1]) == 'e'))) {
                ++end;
            }
            add(Kind::Number, end);
        } else if ((c == ':' || c == '@' || c == '$') && IsWordStart(next)) {
            while (end < sql.size() && IsWordPart(sql[end])) {
                ++end;
            }
            add(Kind::Parameter, end);
        } else if (c == '?') {
            while (end < sql.size() && IsDigit(sql[end])) {
                ++end;
            }
            add(Kind::Parameter, end);
        } else if (IsWordStart(c)) {
            while (end < sql.size() && IsWordPart(sql[end])) {
                ++end;
            }
            add(Kind::Word, end);
        } else {
            static constexpr std::string_view kPairs[] = {"||", "<=", ">=", "<>",
                                                          "!=", "==", "<<", ">>"};
            for (std::string_view pair : kPairs) {
                if (sql.substr(at, 2) == pair) {
                    end = at + 2;
                }
            }
            add(Kind::Symbol, end);
        }
    }
    return tokens;
}

std::vector<CSqlToken> SignificantTokens(const std::vector<CSqlToken>& tokens) {
    std::vector<CSqlToken> significant;
    for (const CSqlToken& token : tokens) {
        if (!token.IsSpace()) {
            significant.push_back(token);
        }
    }
    return significant;
}

std::string QuotedName(std::string_view name) {
    return Quoted(name, '"');
}

std::string QuotedString(std::string_view text) {
    return Quoted(text, '\'');
}

std::string StringValue(std::string_view literal) {
    return Unquoted(literal);
}

} // namespace intake
