#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace intake {

// A script or query that the server form cannot be made of; the text says what and where.
class CServerTranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One piece of SQLite SQL text. `text` is as written, except for a quoted name, which holds the
// name itself ("Step-To-Process", [Default] and `Default` all give the name without quotes).
struct CSqlToken {
    enum class Kind { Space, Word, QuotedName, String, Number, Parameter, Symbol };
    Kind kind;
    std::string text;

    bool IsSpace() const { return kind == Kind::Space; }
    bool IsName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    // A bare word equal to `word` ignoring ASCII case ("order" is ORDER, "order" quoted is not).
    bool Is(std::string_view word) const;
    bool IsSymbol(std::string_view symbol) const { return kind == Kind::Symbol && text == symbol; }
};

// Splits UTF-8 SQL text into tokens; comments are space. An unterminated string, quoted name or
// comment raises CServerTranslationError.
std::vector<CSqlToken> SqlTokens(std::string_view sql);

// The tokens without space, for reading a statement's structure.
std::vector<CSqlToken> SignificantTokens(const std::vector<CSqlToken>& tokens);

// `text` with ASCII letters in upper case, as SQLite reads keywords and type names.
std::string AsciiUpper(std::string_view text);

// Equal ignoring ASCII case, as SQLite compares names.
bool SameSqlName(std::string_view a, std::string_view b);

// `name` as a quoted identifier of the server: in double quotes, inner quotes doubled, so the
// server keeps its exact case and any character in it.
std::string QuotedName(std::string_view name);

// `text` as a string literal: in single quotes, inner quotes doubled.
std::string QuotedString(std::string_view text);

// The value of a string literal as written ('it''s' gives it's).
std::string StringValue(std::string_view literal);

} // namespace intake
