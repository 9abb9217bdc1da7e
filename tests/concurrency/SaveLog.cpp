#include "SaveLog.h"

#include "intake/Text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kKindNames[] = {
    "new step",    "step rename",    "new unit procedure", "unit procedure edit",
    "new process", "process rename", "new material",       "material edit"};

// A text on one line of the log: the separators and line ends escaped.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const char c : intake::ToUtf8(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::wstring Unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            out += field[i];
        }
    }
    return intake::FromUtf8(out);
}

void WriteTexts(std::ostream& out, const std::vector<std::wstring>& texts) {
    out << '\t' << texts.size();
    for (const auto& text : texts) {
        out << '\t' << Escaped(text);
    }
}

std::vector<std::wstring> ReadTexts(const std::vector<std::string>& fields, size_t& at) {
    const size_t count = std::stoul(fields.at(at++));
    std::vector<std::wstring> texts;
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(Unescaped(fields.at(at++)));
    }
    return texts;
}

} // namespace

const char* SaveKindName(CSaveKind kind) {
    return kKindNames[static_cast<int>(kind)];
}

void WriteSaveLog(const std::string& path, const std::vector<CSaveRecord>& records) {
    std::ofstream out(path, std::ios::trunc);
    for (const CSaveRecord& r : records) {
        out << r.host << '\t' << r.index << '\t' << static_cast<int>(r.kind) << '\t' << r.owner
            << '\t' << r.row << '\t' << Escaped(r.value) << '\t' << r.started << '\t' << r.ended
            << '\t' << r.saved;
        WriteTexts(out, r.shown);
        WriteTexts(out, r.problems);
        out << '\n';
    }
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<CSaveRecord> ReadSaveLog(const std::string& path) {
    std::ifstream in(path);
    std::vector<CSaveRecord> records;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (!line.empty() && line.back() == '\t') {
            fields.emplace_back();
        }
        CSaveRecord r;
        size_t at = 0;
        r.host = std::stoi(fields.at(at++));
        r.index = std::stoi(fields.at(at++));
        r.kind = static_cast<CSaveKind>(std::stoi(fields.at(at++)));
        r.owner = std::stoi(fields.at(at++));
        r.row = std::stoi(fields.at(at++));
        r.value = Unescaped(fields.at(at++));
        r.started = std::stoll(fields.at(at++));
        r.ended = std::stoll(fields.at(at++));
        r.saved = fields.at(at++) == "1";
        r.shown = ReadTexts(fields, at);
        r.problems = ReadTexts(fields, at);
        records.push_back(std::move(r));
    }
    return records;
}

std::string Describe(const CSaveRecord& r) {
    std::string text = "host " + std::to_string(r.host) + " save " + std::to_string(r.index) +
                       " (" + SaveKindName(r.kind) + " \"" + intake::ToUtf8(r.value) + "\", row " +
                       std::to_string(r.row) + ", owner " + std::to_string(r.owner) + ", " +
                       (r.saved ? "saved" : "not saved") + ")";
    for (const auto& shown : r.shown) {
        text += "\n    shown: " + intake::ToUtf8(shown);
    }
    return text;
}
