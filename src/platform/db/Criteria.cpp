#include "platform/db/Criteria.h"

#include "intake/Statement.h"
#include "platform/os/CaseFold.h"

#include <cmath>
#include <cwctype>
#include <optional>

namespace intake {

// Column and Literal are leaves. Not and IsNull use `left` alone, Compare and Like use `left` and
// `right`, and And and Or use `terms`.
struct CCriteria::Node {
    enum class Type { Column, Literal, Not, And, Or, Compare, IsNull, Like };
    Type type;
    std::wstring op; // comparison operator
    bool negate = false;
    std::wstring name; // column
    CDbValue value;    // literal
    std::unique_ptr<Node> left, right;
    // The terms of And and Or: a chain of any length is one flat node, so that neither its
    // evaluation nor its destruction recurses once per term.
    std::vector<std::unique_ptr<Node>> terms;
};

namespace {

using Node = CCriteria::Node;
// Unknown is what a condition on Null yields; Matches accepts True only, so such a row is left
// out.
enum class Truth { False, True, Unknown };

// Counts levels of descent, not parentheses. Each parenthesis passes through Or, And, Not,
// Comparison and Operand and so costs five: 39 nested ones reach level 199 and are accepted, a
// 40th is refused. This bounds the stack used by the parser and by the walks over its tree.
constexpr int kMaxDepth = 200;

struct Token {
    enum class Kind { End, Column, Word, Number, Text, Operator, Open, Close } kind;
    std::wstring text;
    double number = 0;
    bool integral = false;
    // Zero-based start in the text, kept for error messages.
    size_t at = 0;
};

std::wstring Upper(std::wstring s) {
    for (auto& c : s) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    return s;
}

std::wstring Lower(std::wstring s) {
    return FoldCase(s);
}

// Raises the error with the whole text; `at` is zero-based and shown from 1.
[[noreturn]] void Fail(const std::wstring& what, const std::wstring& text, size_t at) {
    throw CDbError(L"Syntax error in the criteria \"" + text + L"\": " + what + L" at position " +
                   std::to_wstring(at + 1) + L".");
}

class CLexer {
public:
    explicit CLexer(const std::wstring& text) : m_text(text) {}

    // The list ends with an End token, so the parser's Peek has something to look at after the
    // last real one. A parser step that takes End raises at once and does not read on.
    std::vector<Token> Run() {
        std::vector<Token> tokens;
        for (;;) {
            Token t = Next();
            tokens.push_back(t);
            if (t.kind == Token::Kind::End) {
                return tokens;
            }
        }
    }

private:
    Token Next() {
        while (m_pos < m_text.size() && std::iswspace(m_text[m_pos])) {
            ++m_pos;
        }
        Token t{Token::Kind::End, {}, 0, false, m_pos};
        if (m_pos >= m_text.size()) {
            return t;
        }
        const wchar_t c = m_text[m_pos];
        if (c == L'[') {
            const size_t close = m_text.find(L']', m_pos);
            if (close == std::wstring::npos) {
                Fail(L"a column name without its closing bracket", m_text, m_pos);
            }
            t.kind = Token::Kind::Column;
            t.text = m_text.substr(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            // [Table].[Column] names the column.
            if (m_pos + 1 < m_text.size() && m_text[m_pos] == L'.' && m_text[m_pos + 1] == L'[') {
                // Steps over the dot and reads the next bracket in place of this one:
                // "[Mix].[Phase]" yields the single column Phase, with `at` 6.
                ++m_pos;
                return Next();
            }
            return t;
        }
        if (c == L'"' || c == L'\'') {
            t.kind = Token::Kind::Text;
            size_t i = m_pos + 1;
            // Only the quote that opened the text ends it, so the other kind is an ordinary
            // character inside. 'it''s' gives it's.
            for (;;) {
                if (i >= m_text.size()) {
                    Fail(L"a text without its closing quote", m_text, m_pos);
                }
                if (m_text[i] == c) {
                    if (i + 1 < m_text.size() && m_text[i + 1] == c) {
                        t.text += c; // a doubled quote stands for itself
                        i += 2;
                        continue;
                    }
                    break;
                }
                t.text += m_text[i++];
            }
            m_pos = i + 1;
            return t;
        }
        // A number may start with a dot, as .5 does, but not with a sign; the minus becomes an
        // operator that Operand joins to the number.
        if (std::iswdigit(c) ||
            (c == L'.' && m_pos + 1 < m_text.size() && std::iswdigit(m_text[m_pos + 1]))) {
            size_t i = m_pos;
            bool dot = false, exp = false;
            while (i < m_text.size()) {
                const wchar_t d = m_text[i];
                if (std::iswdigit(d)) {
                    ++i;
                } else if (d == L'.' && !dot && !exp) {
                    dot = true;
                    ++i;
                } else if ((d == L'e' || d == L'E') && !exp && i + 1 < m_text.size() &&
                           (std::iswdigit(m_text[i + 1]) ||
                            ((m_text[i + 1] == L'-' || m_text[i + 1] == L'+') &&
                             i + 2 < m_text.size() && std::iswdigit(m_text[i + 2])))) {
                    // The exponent is taken only when a digit follows it, directly or after a
                    // sign. "1e-3" is one number, while "2e" is the number 2 and then the word e.
                    exp = true;
                    i += 2;
                } else {
                    break;
                }
            }
            t.kind = Token::Kind::Number;
            t.text = m_text.substr(m_pos, i - m_pos);
            t.number = std::wcstod(t.text.c_str(), nullptr);
            // The limit lies below the largest 64-bit integer, so the cast in Number cannot
            // overflow; a longer run of digits stays a double.
            t.integral = !dot && !exp && std::fabs(t.number) < 9.0e18;
            m_pos = i;
            return t;
        }
        if (std::iswalpha(c) || c == L'_') {
            size_t i = m_pos;
            // Dots belong to the word, so Mix.Phase arrives as one token and Operand cuts off the
            // part before the last dot.
            while (i < m_text.size() &&
                   (std::iswalnum(m_text[i]) || m_text[i] == L'_' || m_text[i] == L'.')) {
                ++i;
            }
            t.kind = Token::Kind::Word;
            t.text = m_text.substr(m_pos, i - m_pos);
            m_pos = i;
            return t;
        }
        if (c == L'(' || c == L')') {
            t.kind = c == L'(' ? Token::Kind::Open : Token::Kind::Close;
            t.text = c;
            ++m_pos;
            return t;
        }
        // The two-character operators come first, otherwise "<=" would be read as "<" followed by
        // "=".
        for (const wchar_t* op : {L"<>", L"<=", L">=", L"=", L"<", L">", L"-"}) {
            const std::wstring s(op);
            if (m_text.compare(m_pos, s.size(), s) == 0) {
                t.kind = Token::Kind::Operator;
                t.text = s;
                m_pos += s.size();
                return t;
            }
        }
        Fail(L"the character '" + std::wstring(1, c) + L"' is not understood", m_text, m_pos);
    }

    const std::wstring& m_text;
    size_t m_pos = 0;
};

class CParser {
public:
    explicit CParser(const std::wstring& text) : m_text(text), m_tokens(CLexer(text).Run()) {}

    std::unique_ptr<Node> Run() {
        auto root = Or(0);
        // Tokens left over after a complete condition are an error, so the tail of "a = 1 b" is
        // not silently ignored.
        if (Peek().kind != Token::Kind::End) {
            Fail(L"unexpected \"" + Peek().text + L"\"", m_text, Peek().at);
        }
        return root;
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    Token Take() { return m_tokens[m_pos++]; }
    // Keywords match in any case. A bracketed name is a Column token, not a Word, so [Or] can name
    // a column.
    bool IsWord(const wchar_t* word) const {
        return Peek().kind == Token::Kind::Word && Upper(Peek().text) == word;
    }

    static std::unique_ptr<Node> Make(Node::Type type) {
        auto n = std::make_unique<Node>();
        n->type = type;
        return n;
    }

    void Deeper(int depth) const {
        if (depth > kMaxDepth) {
            Fail(L"the criteria is nested too deeply", m_text, Peek().at);
        }
    }

    // The loosest level; each level calls the next tighter one for its terms. "a OR b AND c"
    // becomes Or(a, And(b, c)).
    std::unique_ptr<Node> Or(int depth) {
        Deeper(depth);
        return Chain(Node::Type::Or, L"OR", And(depth + 1), [&] { return And(depth + 1); });
    }

    std::unique_ptr<Node> And(int depth) {
        Deeper(depth);
        return Chain(Node::Type::And, L"AND", Not(depth + 1), [&] { return Not(depth + 1); });
    }

    // `first` alone, or `first` joined with every term after `word` into one node.
    template <typename Term>
    std::unique_ptr<Node> Chain(Node::Type type, const wchar_t* word, std::unique_ptr<Node> first,
                                const Term& term) {
        // A single term is passed up as it is, so the tree has no And or Or node with only one
        // term.
        if (!IsWord(word)) {
            return first;
        }
        auto n = Make(type);
        n->terms.push_back(std::move(first));
        // The loop starts every term at the same depth, so a long chain does not use up kMaxDepth.
        while (IsWord(word)) {
            Take();
            n->terms.push_back(term());
        }
        return n;
    }

    // Binds looser than a comparison: "NOT a = 1" negates the whole of "a = 1". Repeated NOTs
    // nest, one level each.
    std::unique_ptr<Node> Not(int depth) {
        Deeper(depth);
        if (IsWord(L"NOT")) {
            Take();
            auto n = Make(Node::Type::Not);
            n->left = Not(depth + 1);
            return n;
        }
        return Comparison(depth + 1);
    }

    std::unique_ptr<Node> Comparison(int depth) {
        auto left = Operand(depth + 1);
        // The minus is only a sign and there is no subtraction, so "a - 1" ends here after a and
        // the minus is refused further up. A comparison takes one operator, which makes the second
        // "=" of "a = b = c" an error too.
        if (Peek().kind == Token::Kind::Operator && Peek().text != L"-") {
            auto n = Make(Node::Type::Compare);
            n->op = Take().text;
            n->left = std::move(left);
            n->right = Operand(depth + 1);
            return n;
        }
        if (IsWord(L"IS")) {
            Take();
            auto n = Make(Node::Type::IsNull);
            if (IsWord(L"NOT")) {
                Take();
                n->negate = true;
            }
            if (!IsWord(L"NULL")) {
                Fail(L"\"Is\" must be followed by \"Null\" or \"Not Null\"", m_text, Peek().at);
            }
            Take();
            n->left = std::move(left);
            return n;
        }
        bool negate = false;
        // Looks one token ahead and takes NOT only when LIKE follows; otherwise it is left for the
        // caller to refuse.
        if (IsWord(L"NOT") && m_pos + 1 < m_tokens.size() &&
            m_tokens[m_pos + 1].kind == Token::Kind::Word &&
            Upper(m_tokens[m_pos + 1].text) == L"LIKE") {
            Take();
            negate = true;
        }
        if (IsWord(L"LIKE")) {
            Take();
            auto n = Make(Node::Type::Like);
            n->negate = negate;
            n->left = std::move(left);
            n->right = Operand(depth + 1);
            return n;
        }
        // An operand on its own is a condition too; Evaluate decides whether its value counts as
        // true.
        return left;
    }

    std::unique_ptr<Node> Operand(int depth) {
        Deeper(depth);
        Token t = Take();
        switch (t.kind) {
        case Token::Kind::Column: {
            auto n = Make(Node::Type::Column);
            n->name = t.text;
            return n;
        }
        case Token::Kind::Text: {
            auto n = Make(Node::Type::Literal);
            n->value = t.text;
            return n;
        }
        case Token::Kind::Number:
            return Number(t, false);
        case Token::Kind::Operator:
            // The sign goes into the literal itself. A minus before a column or a parenthesis is
            // refused.
            if (t.text == L"-" && Peek().kind == Token::Kind::Number) {
                return Number(Take(), true);
            }
            break;
        case Token::Kind::Open: {
            // Parentheses add no node; the inner condition is returned and may be compared like
            // any value, as in "(a OR b) = 1".
            auto inner = Or(depth + 1);
            // The message points at the opening parenthesis, not at the place where the closing
            // one was expected.
            if (Take().kind != Token::Kind::Close) {
                Fail(L"a missing closing parenthesis", m_text, t.at);
            }
            return inner;
        }
        case Token::Kind::Word: {
            const std::wstring word = Upper(t.text);
            if (word == L"TRUE" || word == L"FALSE" || word == L"NULL") {
                auto n = Make(Node::Type::Literal);
                // For NULL the value keeps its default, which is Null; TRUE is stored as 1 and
                // FALSE as 0.
                if (word != L"NULL") {
                    n->value = int64_t{word == L"TRUE" ? 1 : 0};
                }
                return n;
            }
            // A keyword where an operand should stand is an error; a column with such a name has
            // to be bracketed.
            if (word == L"AND" || word == L"OR" || word == L"NOT" || word == L"IS" ||
                word == L"LIKE") {
                break;
            }
            auto n = Make(Node::Type::Column);
            const size_t dot = t.text.rfind(L'.');
            n->name = dot == std::wstring::npos ? t.text : t.text.substr(dot + 1);
            return n;
        }
        default:
            break;
        }
        Fail(t.kind == Token::Kind::End ? L"the criteria ends too early"
                                        : L"unexpected \"" + t.text + L"\"",
             m_text, t.at);
    }

    std::unique_ptr<Node> Number(const Token& t, bool negative) {
        auto n = Make(Node::Type::Literal);
        if (t.integral) {
            const auto v = static_cast<int64_t>(t.number);
            n->value = negative ? -v : v;
        } else {
            n->value = negative ? -t.number : t.number;
        }
        return n;
    }

    const std::wstring& m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// A text counts as a number only when all of it is read: "12" gives 12, "12a" gives nothing.
std::optional<double> AsNumber(const CDbValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::wstring>(&v)) {
        // Without this test an empty text would pass as 0, since wcstod stops at once on the
        // terminator that the check below looks for.
        if (s->empty()) {
            return std::nullopt;
        }
        wchar_t* end = nullptr;
        const double d = std::wcstod(s->c_str(), &end);
        if (end != nullptr && *end == L'\0') {
            return d;
        }
    }
    return std::nullopt;
}

std::wstring AsText(const CDbValue& v) {
    if (const auto* s = std::get_if<std::wstring>(&v)) {
        return *s;
    }
    if (const auto* i = std::get_if<int64_t>(&v)) {
        return std::to_wstring(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        // Gives six decimals, so Like and text comparisons see 2.5 as "2.500000".
        return std::to_wstring(*d);
    }
    return {};
}

bool IsNull(const CDbValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

// -1, 0, 1; numbers numerically when both sides are numbers, else texts ignoring case.
int Compare(const CDbValue& a, const CDbValue& b) {
    const bool aText = std::holds_alternative<std::wstring>(a);
    const bool bText = std::holds_alternative<std::wstring>(b);
    // Two texts are compared as texts even when both look like numbers: "10" sorts before "9",
    // while the number 10 against the text "9" is greater.
    if (!(aText && bText)) {
        const auto x = AsNumber(a);
        const auto y = AsNumber(b);
        if (x && y) {
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
        }
    }
    // Also reached when one side is no number: 5 against "abc" compares "5" with "abc". Callers
    // deal with Null beforehand.
    const std::wstring x = Lower(AsText(a));
    const std::wstring y = Lower(AsText(b));
    return x < y ? -1 : (x > y ? 1 : 0);
}

Truth FromBool(bool b) {
    return b ? Truth::True : Truth::False;
}

// Declared ahead because Evaluate and Value call each other.
CDbValue Value(const Node& n, const CCriteria::Lookup& column);

Truth Evaluate(const Node& n, const CCriteria::Lookup& column) {
    switch (n.type) {
    case Node::Type::Not: {
        const Truth t = Evaluate(*n.left, column);
        // The opposite of Unknown is still Unknown, so negating a condition on Null does not let
        // the row in.
        return t == Truth::Unknown ? t : FromBool(t == Truth::False);
    }
    case Node::Type::And:
    case Node::Type::Or: {
        // Three-valued: a deciding term (False for And, True for Or) ends the walk.
        const Truth decides = n.type == Node::Type::And ? Truth::False : Truth::True;
        bool unknown = false;
        for (const auto& term : n.terms) {
            const Truth t = Evaluate(*term, column);
            if (t == decides) {
                return t;
            }
            unknown = unknown || t == Truth::Unknown;
        }
        // No term decided. For And, True with Unknown gives Unknown and all True gives True; for
        // Or, all False gives False.
        return unknown ? Truth::Unknown : (decides == Truth::False ? Truth::True : Truth::False);
    }
    case Node::Type::Compare: {
        const CDbValue a = Value(*n.left, column);
        const CDbValue b = Value(*n.right, column);
        // Even "x = Null" is Unknown, whatever x holds; testing for Null takes Is Null.
        if (IsNull(a) || IsNull(b)) {
            return Truth::Unknown;
        }
        const int c = Compare(a, b);
        if (n.op == L"=") {
            return FromBool(c == 0);
        }
        if (n.op == L"<>") {
            return FromBool(c != 0);
        }
        if (n.op == L"<") {
            return FromBool(c < 0);
        }
        if (n.op == L"<=") {
            return FromBool(c <= 0);
        }
        if (n.op == L">") {
            return FromBool(c > 0);
        }
        return FromBool(c >= 0);
    }
    case Node::Type::IsNull:
        // The comparison with `negate` flips the answer for Is Not Null. The result is True or
        // False, not Unknown.
        return FromBool(IsNull(Value(*n.left, column)) != n.negate);
    case Node::Type::Like: {
        const CDbValue a = Value(*n.left, column);
        const CDbValue b = Value(*n.right, column);
        if (IsNull(a) || IsNull(b)) {
            return Truth::Unknown;
        }
        return FromBool(LikeMatch(AsText(a), AsText(b)) != n.negate);
    }
    case Node::Type::Column:
    // A bare value used as a condition: a number is true unless 0, and a text that reads as a
    // number follows the same rule, so "0" is False. Other texts are True when not empty.
    case Node::Type::Literal: {
        const CDbValue v = Value(n, column);
        if (IsNull(v)) {
            return Truth::Unknown;
        }
        const auto number = AsNumber(v);
        return FromBool(number ? *number != 0 : !AsText(v).empty());
    }
    }
    return Truth::Unknown;
}

CDbValue Value(const Node& n, const CCriteria::Lookup& column) {
    if (n.type == Node::Type::Column) {
        return column(n.name);
    }
    if (n.type == Node::Type::Literal) {
        return n.value;
    }
    // A condition used as a value becomes 1, 0 or Null, the same numbers that TRUE and FALSE stand
    // for.
    const Truth t = Evaluate(n, column);
    if (t == Truth::Unknown) {
        return std::monostate{};
    }
    return int64_t{t == Truth::True ? 1 : 0};
}

// Lists the names in the order of the text, and a column used twice appears twice. Children that a
// node does not use are null and end the recursion.
void CollectColumns(const Node* n, std::vector<std::wstring>& out) {
    if (n == nullptr) {
        return;
    }
    if (n->type == Node::Type::Column) {
        out.push_back(n->name);
    }
    CollectColumns(n->left.get(), out);
    CollectColumns(n->right.get(), out);
    for (const auto& term : n->terms) {
        CollectColumns(term.get(), out);
    }
}

// One character of a Like pattern against one character of text; `p` moves past the class.
bool MatchOne(const std::wstring& pattern, size_t& p, wchar_t c) {
    const wchar_t pc = pattern[p];
    if (pc == L'?') {
        ++p;
        return true;
    }
    if (pc == L'#') {
        ++p;
        return std::iswdigit(c) != 0;
    }
    if (pc == L'[') {
        const size_t close = pattern.find(L']', p + 1);
        // A bracket that is not closed falls through and matches itself as an ordinary character.
        if (close != std::wstring::npos) {
            size_t i = p + 1;
            bool negate = false;
            // The exclamation mark negates only as the first character of the class; further in it
            // is a plain member.
            if (i < close && pattern[i] == L'!') {
                negate = true;
                ++i;
            }
            bool hit = false;
            const wchar_t lc = FoldCase(c);
            for (; i < close; ++i) {
                const auto lo = FoldCase(pattern[i]);
                // A range needs a character after the dash, before the bracket: "[a-c]" covers a
                // to c, while "[a-]" holds just a and the dash.
                if (i + 2 < close && pattern[i + 1] == L'-') {
                    const auto hi = FoldCase(pattern[i + 2]);
                    hit = hit || (lc >= lo && lc <= hi);
                    i += 2;
                } else {
                    hit = hit || lc == lo;
                }
            }
            p = close + 1;
            return hit != negate;
        }
    }
    ++p;
    return FoldCase(pc) == FoldCase(c);
}

} // namespace

// Matches the whole text, not a part of it. Take "abcb" against "a*b": the star first covers
// nothing and b matches, but text remains, so the star is widened to "b" and then to "bc", after
// which the last b fits.
bool LikeMatch(const std::wstring& text, const std::wstring& pattern) {
    // Greedy matching with one remembered star: linear in practice, never exponential.
    size_t t = 0, p = 0;
    size_t starP = std::wstring::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            // `starP` is the pattern position after the star and `starT` the text position where
            // the star ends for now. A later star replaces an earlier one, as only the latest
            // needs to be retried.
            starP = ++p;
            starT = t;
            continue;
        }
        // MatchOne advances a copy, so a mismatch leaves `p` unchanged.
        size_t next = p;
        if (p < pattern.size() && MatchOne(pattern, next, text[t])) {
            p = next;
            ++t;
            continue;
        }
        if (starP == std::wstring::npos) {
            return false;
        }
        // Gives the star one more character and retries the rest of the pattern from there.
        p = starP;
        t = ++starT;
    }
    // Stars left at the end match nothing, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == L'*') {
        ++p;
    }
    return p == pattern.size();
}

// A syntax error raises CDbError out of the constructor, so a finished object has a tree. Moving
// from it takes the tree away, and Matches must not be called on it afterwards.
CCriteria::CCriteria(const std::wstring& text) : m_root(CParser(text).Run()) {}
// Defined here because destroying the tree needs the complete Node, which only this file defines.
CCriteria::~CCriteria() = default;
CCriteria::CCriteria(CCriteria&&) noexcept = default;
CCriteria& CCriteria::operator=(CCriteria&&) noexcept = default;

bool CCriteria::Matches(const Lookup& column) const {
    return Evaluate(*m_root, column) == Truth::True;
}

std::vector<std::wstring> CCriteria::Columns() const {
    std::vector<std::wstring> out;
    CollectColumns(m_root.get(), out);
    return out;
}

std::string SortClause(const std::wstring& sort, const std::string& noCase) {
    std::string clause;
    size_t pos = 0;
    while (pos < sort.size()) {
        size_t comma = sort.find(L',', pos);
        if (comma == std::wstring::npos) {
            comma = sort.size();
        }
        std::wstring term = sort.substr(pos, comma - pos);
        pos = comma + 1;
        const auto first = term.find_first_not_of(L" \t");
        const auto last = term.find_last_not_of(L" \t");
        if (first == std::wstring::npos) {
            throw CDbError(L"The sort order \"" + sort + L"\" has an empty column.");
        }
        term = term.substr(first, last - first + 1);
        std::string direction;
        const size_t blank = term.find_last_of(L" \t");
        if (blank != std::wstring::npos) {
            const std::wstring word = Upper(term.substr(blank + 1));
            if (word != L"ASC" && word != L"DESC") {
                throw CDbError(L"The sort order \"" + sort + L"\" is not understood.");
            }
            direction = word == L"DESC" ? " DESC" : "";
            term = term.substr(0, term.find_last_not_of(L" \t", blank) + 1);
        }
        const std::wstring name = StripBrackets(term);
        if (name.empty() || name.find_first_of(L"[]\"") != std::wstring::npos ||
            (term.front() != L'[' && name.find_first_of(L" \t") != std::wstring::npos)) {
            throw CDbError(L"The sort order \"" + sort + L"\" is not understood.");
        }
        clause += (clause.empty() ? "" : ", ") + QuoteIdentifier(name) + noCase + direction;
    }
    return clause.empty() ? clause : " ORDER BY " + clause;
}

} // namespace intake
