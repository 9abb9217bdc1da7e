#include "ProcessFlow.h"

#include "intake/Statement.h"

#include <cmath>
#include <cwchar>
#include <map>

namespace intake::host {
namespace {

std::wstring TextOf(const CDbValue& value) {
    if (const auto* text = std::get_if<std::wstring>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
        return std::to_wstring(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        wchar_t text[40];
        std::swprintf(text, std::size(text), L"%.10g", *real);
        return text;
    }
    return {};
}

int64_t IdOf(const CDbValue& value) {
    const auto* number = std::get_if<int64_t>(&value);
    return number == nullptr ? -1 : *number;
}

class CMaterialNames {
public:
    explicit CMaterialNames(intake::CDatabase* materials) : m_db(materials) {}
    std::wstring Of(int64_t id) {
        if (m_db == nullptr || id < 0) {
            return {};
        }
        const auto known = m_names.find(id);
        if (known != m_names.end()) {
            return known->second;
        }
        CStatement query(m_db->Handle(),
                         "SELECT \"MaterialName\" FROM \"KZMaterial\" WHERE \"MaterialID\" = :id");
        query.Bind(L"id", CDbValue(id));
        std::wstring name = query.Step() ? TextOf(query.Column(0)) : L"#" + std::to_wstring(id);
        return m_names[id] = name;
    }

private:
    intake::CDatabase* m_db;
    std::map<int64_t, std::wstring> m_names;
};

std::map<int64_t, std::wstring> CommentTypes(intake::CDatabase& project) {
    std::map<int64_t, std::wstring> types;
    CStatement query(project.Handle(),
                     "SELECT \"CommentTypeID\", \"Description\" FROM \"TblCommentLibrary\"");
    while (query.Step()) {
        types[query.ColumnInt(0)] = TextOf(query.Column(1));
    }
    return types;
}

// Comments with some text, by comment type.
std::vector<CLabelledText> CommentsOf(CStatement& query,
                                      const std::map<int64_t, std::wstring>& types) {
    std::vector<CLabelledText> comments;
    while (query.Step()) {
        const std::wstring text = TextOf(query.Column(1));
        if (text.find_first_not_of(L" \t\r\n") == std::wstring::npos) {
            continue;
        }
        const auto type = types.find(query.ColumnInt(0));
        comments.emplace_back(type == types.end() ? L"Comment" : type->second, text);
    }
    return comments;
}

void AddValue(std::vector<CLabelledText>& values, const wchar_t* label, const std::wstring& text) {
    if (!text.empty()) {
        values.emplace_back(label, text);
    }
}

void LoadStepRecord(intake::CDatabase& db, CFlowStep& step, CMaterialNames& materials,
                    const std::map<int64_t, std::wstring>& types) {
    {
        CStatement row(db.Handle(),
                       "SELECT \"KeyInputIntermediateID\", \"KeyOutputIntermediateID\", "
                       "\"InputIntermediate2ID\", \"InputIntermediate3ID\", "
                       "\"OutputIntermediate2ID\", \"OutputIntermediate3ID\", \"CleaningFlag\", "
                       "\"BatchSize\", \"ProductYield\", \"Description\" "
                       "FROM \"Step\" WHERE \"StepID\" = :step");
        row.Bind(L"step", CDbValue(int64_t{step.StepID}));
        if (row.Step()) {
            step.KeyInput = materials.Of(IdOf(row.Column(0)));
            step.KeyOutput = materials.Of(IdOf(row.Column(1)));
            AddValue(step.Values, L"Key input intermediate", step.KeyInput);
            AddValue(step.Values, L"Second input", materials.Of(IdOf(row.Column(2))));
            AddValue(step.Values, L"Third input", materials.Of(IdOf(row.Column(3))));
            AddValue(step.Values, L"Key output intermediate", step.KeyOutput);
            AddValue(step.Values, L"Second output", materials.Of(IdOf(row.Column(4))));
            AddValue(step.Values, L"Third output", materials.Of(IdOf(row.Column(5))));
            if (IdOf(row.Column(6)) > 0) {
                step.Values.emplace_back(L"Cleaning step", L"yes");
            }
            AddValue(step.Values, L"Batch size", TextOf(row.Column(7)));
            AddValue(step.Values, L"Product yield", TextOf(row.Column(8)));
            AddValue(step.Values, L"Description", TextOf(row.Column(9)));
        }
    }
    CStatement comments(db.Handle(), "SELECT \"CommentTypeID\", \"CommentText\" "
                                     "FROM \"TblCommentData\" ORDER BY \"CommentTypeID\"");
    step.Comments = CommentsOf(comments, types);
}

std::wstring Html(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\n':
            out += L"<br>";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::wstring Table(const std::vector<CLabelledText>& rows) {
    if (rows.empty()) {
        return {};
    }
    std::wstring html = L"<table cellspacing=\"0\" cellpadding=\"3\">\n";
    for (const auto& [label, text] : rows) {
        html += L"<tr><th align=\"left\" valign=\"top\">" + Html(label) + L"</th><td>" +
                Html(text) + L"</td></tr>\n";
    }
    return html + L"</table>\n";
}

std::wstring CommentsHtml(const std::vector<CLabelledText>& comments) {
    std::wstring html;
    for (const auto& [type, text] : comments) {
        html += L"<p><i>" + Html(type) + L":</i> " + Html(text) + L"</p>\n";
    }
    return html;
}

} // namespace

CProcessFlow LoadProcessFlow(intake::CDatabase& project, const CProjectTree& tree,
                             int32_t processID, const StepDatabaseLookup& stepDatabase,
                             intake::CDatabase* materialsDB) {
    CProcessFlow flow;
    const CProcessNode* process = tree.FindProcess(processID);
    if (process == nullptr) {
        return flow;
    }
    flow.ProcessID = processID;
    flow.Name = process->Name;
    flow.Version = process->Version;
    flow.ProjectName = tree.ProjectName;
    CMaterialNames materials(materialsDB);
    const std::map<int64_t, std::wstring> types = CommentTypes(project);
    {
        CStatement row(project.Handle(),
                       "SELECT \"KeyRawMaterialID\", \"FinalProductMaterialID\", \"Description\" "
                       "FROM \"Process\" WHERE \"ProcessID\" = :process");
        row.Bind(L"process", CDbValue(int64_t{processID}));
        if (row.Step()) {
            AddValue(flow.Values, L"Key raw material", materials.Of(IdOf(row.Column(0))));
            AddValue(flow.Values, L"Final product", materials.Of(IdOf(row.Column(1))));
            AddValue(flow.Values, L"Description", TextOf(row.Column(2)));
        }
        CStatement comments(project.Handle(),
                            "SELECT \"CommentTypeID\", \"CommentText\" "
                            "FROM \"TblProcessCommentData\" WHERE \"ProcessID\" = :process "
                            "ORDER BY \"CommentTypeID\"");
        comments.Bind(L"process", CDbValue(int64_t{processID}));
        flow.Comments = CommentsOf(comments, types);
    }
    for (const CStepNode& node : process->Steps) {
        CFlowStep step;
        step.StepID = node.StepID;
        step.Name = node.Name;
        step.Version = node.Version;
        step.Order = node.Order;
        step.DatabaseOpen = node.DatabaseOpen;
        for (const CUnitProcedureNode& procedure : node.UnitProcedures) {
            step.UnitProcedures.push_back(procedure.Name);
        }
        for (const CProcessNode& other : tree.Processes) {
            if (other.ProcessID == processID) {
                continue;
            }
            for (const CStepNode& link : other.Steps) {
                if (link.StepID == node.StepID) {
                    step.AlsoIn.push_back(other.Name + L" " + other.Version);
                    break;
                }
            }
        }
        if (CDatabase* db = stepDatabase ? stepDatabase(node.StepID) : nullptr) {
            LoadStepRecord(*db, step, materials, types);
        }
        flow.Steps.push_back(std::move(step));
    }
    return flow;
}

std::wstring ProcessReportHtml(const CProcessFlow& flow, const std::wstring& picture) {
    const std::wstring title = L"Process " + flow.Name + L" " + flow.Version;
    std::wstring html = L"<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                        L"<title>" +
                        Html(title) + L"</title></head>\n<body>\n<h1>" + Html(title) + L"</h1>\n";
    if (!flow.ProjectName.empty()) {
        html += L"<p>Project " + Html(flow.ProjectName) + L", " +
                std::to_wstring(flow.Steps.size()) +
                (flow.Steps.size() == 1 ? L" step" : L" steps") + L".</p>\n";
    }
    if (!picture.empty()) {
        html += L"<p><img src=\"" + Html(picture) + L"\" alt=\"The steps of the process\"></p>\n";
    }
    html += Table(flow.Values) + CommentsHtml(flow.Comments);
    for (const CFlowStep& step : flow.Steps) {
        html += L"<h2>" + (step.Order < 0 ? std::wstring(L"-") : std::to_wstring(step.Order)) +
                L". " + Html(step.Name) + (step.Version.empty() ? L"" : L" " + Html(step.Version)) +
                L"</h2>\n";
        if (step.Linked()) {
            std::wstring others;
            for (const std::wstring& process : step.AlsoIn) {
                others += (others.empty() ? L"" : L", ") + process;
            }
            html += L"<p>Linked step, also in: " + Html(others) + L"</p>\n";
        }
        if (!step.DatabaseOpen) {
            html += L"<p>The step's database is not open.</p>\n";
        }
        html += Table(step.Values) + CommentsHtml(step.Comments);
        if (!step.UnitProcedures.empty()) {
            html += L"<p><b>Unit procedures</b></p>\n<ul>\n";
            for (const std::wstring& procedure : step.UnitProcedures) {
                html += L"<li>" + Html(procedure) + L"</li>\n";
            }
            html += L"</ul>\n";
        }
    }
    return html + L"</body>\n</html>\n";
}

} // namespace intake::host
