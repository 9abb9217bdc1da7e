#include "platform/db/PgStatement.h"

#include "intake/DbError.h"
#include "platform/db/PgSession.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>

namespace intake {
namespace {

// The server's type oids decoded here (pg_type.h).
constexpr unsigned kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
                   kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705,
                   kBpchar = 1042, kVarchar = 1043, kNumeric = 1700;

// What a column of `type` becomes, and whether its binary form is read here.
CDbType KindOf(unsigned type, bool& binary) {
    binary = true;
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return CDbType::Integer;
    case kFloat4:
    case kFloat8:
        return CDbType::Real;
    case kBytea:
        return CDbType::Blob;
    case kText:
    case kName:
    case kBpchar:
    case kVarchar:
    case kUnknown:
        return CDbType::Text;
    case kNumeric:
        binary = false;
        return CDbType::Real;
    default:
        binary = false;
        return CDbType::Text;
    }
}

uint64_t BigEndian(const char* at, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    }
    return value;
}

std::string NumberText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, end};
}

// A number the server wrote as a text, read the same under any locale of the process.
double Number(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Prepares `sql` on the connection under a new name and reads its description.
std::shared_ptr<const CPgPrepared> Prepare(CPgSession& session, const std::string& sql, int count) {
    pg_conn* conn = session.conn;
    auto made = std::make_shared<CPgPrepared>();
    const std::string name = session.NextName();
    const auto check = [&](PGresult* result) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            try {
                ThrowPgError(conn, result);
            } catch (...) {
                PQclear(result);
                throw;
            }
        }
    };
    PGresult* prepared = PQprepare(conn, name.c_str(), sql.c_str(), count, nullptr);
    check(prepared);
    PQclear(prepared);
    PGresult* described = PQdescribePrepared(conn, name.c_str());
    check(described);
    made->name = name;
    const int fields = PQnfields(described);
    for (int f = 0; f < fields; ++f) {
        CPgPrepared::Column column;
        column.name = PQfname(described, f);
        column.type = PQftype(described, f);
        column.table = PQftable(described, f);
        column.tableColumn = PQftablecol(described, f);
        bool binary = true;
        column.kind = KindOf(column.type, binary);
        if (!binary) {
            made->resultFormat = 0;
        }
        made->columns.push_back(std::move(column));
    }
    PQclear(described);
    session.prepared[sql] = made;
    session.ForgetUnused();
    return made;
}

// An error of a kept statement that preparing its text again may cure: the tables it reads
// were changed so that its result would differ, or it is no longer prepared.
bool CuredByPreparingAgain(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state != nullptr && (std::strcmp(state, "0A000") == 0 || // cached plan changed
                                std::strcmp(state, "26000") == 0);  // no such prepared statement
}

} // namespace

CPgStatement::CPgStatement(std::shared_ptr<CPgSession> session, const std::string& sql)
    : m_session(std::move(session)), m_text(RewritePlaceholders(sql)) {
    if (m_session->conn == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (m_text.sql.find_first_not_of(" \t\r\n;") == std::string::npos) {
        throw CDbError(L"The statement is empty.");
    }
    // A connection's statements stay prepared for its life, as the file engine's kept ones do:
    // the record sets make the same few texts again and again. The server plans a kept
    // statement again by itself when the tables it reads change.
    const auto kept = m_session->prepared.find(m_text.sql);
    m_prepared = kept != m_session->prepared.end() ? kept->second
                                                   : Prepare(*m_session, m_text.sql, m_text.count);
    m_params.resize(static_cast<size_t>(m_text.count));
}

CPgStatement::~CPgStatement() {
    if (m_result != nullptr) {
        PQclear(m_result);
    }
}

CPgStatement::Parameter& CPgStatement::At(int index) {
    if (index < 1 || index > static_cast<int>(m_params.size())) {
        throw CDbError(L"column index out of range", 25);
    }
    return m_params[static_cast<size_t>(index - 1)];
}

void CPgStatement::BindNull(int index) {
    At(index) = Parameter{};
}

void CPgStatement::BindInt64(int index, int64_t value) {
    At(index) = Parameter{std::to_string(value), false, false};
}

void CPgStatement::BindDouble(int index, double value) {
    At(index) = Parameter{NumberText(value), false, false};
}

void CPgStatement::BindText(int index, std::string_view utf8) {
    At(index) = Parameter{std::string(utf8), false, false};
}

void CPgStatement::BindBlob(int index, const void* data, size_t size) {
    At(index) = Parameter{std::string(static_cast<const char*>(data), size), false, true};
}

int CPgStatement::ParameterIndex(const std::string& name) const {
    const auto at = m_text.named.find(name);
    return at == m_text.named.end() ? 0 : at->second;
}

void CPgStatement::Run() {
    pg_conn* conn = m_session->conn;
    if (conn == nullptr) {
        throw CDbError(L"The database is not open.");
    }
    if (m_result != nullptr) {
        PQclear(m_result);
        m_result = nullptr;
    }
    std::vector<const char*> values(m_params.size());
    std::vector<int> lengths(m_params.size());
    std::vector<int> formats(m_params.size());
    for (size_t p = 0; p < m_params.size(); ++p) {
        const Parameter& parameter = m_params[p];
        values[p] = parameter.null ? nullptr : parameter.value.c_str();
        lengths[p] = static_cast<int>(parameter.value.size());
        formats[p] = parameter.binary ? 1 : 0;
    }
    const auto execute = [&] {
        return PQexecPrepared(conn, m_prepared->name.c_str(), static_cast<int>(m_params.size()),
                              values.data(), lengths.data(), formats.data(),
                              m_prepared->resultFormat);
    };
    PGresult* result = execute();
    if (CuredByPreparingAgain(result) && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        // Outside a transaction nothing was undone by the failure: prepared again, it runs once
        // more. Inside one, the failure has ended the transaction; the next use prepares anew.
        PQclear(result);
        m_prepared = Prepare(*m_session, m_text.sql, m_text.count);
        result = execute();
    } else if (CuredByPreparingAgain(result)) {
        m_session->prepared.erase(m_text.sql);
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        try {
            ThrowPgError(conn, result);
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    m_session->Took(result);
    m_result = result;
    m_rows = status == PGRES_TUPLES_OK ? PQntuples(result) : 0;
    m_row = -1;
    m_ran = true;
    const char* command = PQcmdStatus(result);
    if (m_rows > 0 && !m_prepared->columns.empty() && command != nullptr &&
        std::strncmp(command, "INSERT", 6) == 0) {
        // An insert that returns its row key (RETURNING _rowid_) tells which row it made.
        m_row = m_rows - 1;
        m_session->lastKey = ColumnInt64(0);
        m_row = -1;
    }
}

bool CPgStatement::Step() {
    if (!m_ran || m_row >= m_rows) {
        // The first step, or one after the last row: the statement runs (again).
        m_ran = false;
        Run();
    }
    ++m_row;
    return m_row < m_rows;
}

void CPgStatement::Reset() {
    if (m_result != nullptr) {
        PQclear(m_result);
        m_result = nullptr;
    }
    m_rows = 0;
    m_row = -1;
    m_ran = false;
    for (Parameter& parameter : m_params) {
        parameter = Parameter{};
    }
}

int CPgStatement::ColumnCount() const {
    return static_cast<int>(m_prepared->columns.size());
}

std::string CPgStatement::ColumnName(int column) const {
    return column >= 0 && column < ColumnCount()
               ? m_prepared->columns[static_cast<size_t>(column)].name
               : std::string();
}

CDbCell CPgStatement::Cell(int column) const {
    CDbCell cell;
    if (m_result == nullptr || m_row < 0 || m_row >= m_rows || column < 0 ||
        column >= ColumnCount() || PQgetisnull(m_result, m_row, column)) {
        return cell;
    }
    const CPgPrepared::Column& info = m_prepared->columns[static_cast<size_t>(column)];
    const char* value = PQgetvalue(m_result, m_row, column);
    const auto size = static_cast<size_t>(PQgetlength(m_result, m_row, column));
    cell.type = info.kind;
    if (m_prepared->resultFormat == 1) {
        switch (info.type) {
        case kBool:
            cell.integer = size > 0 && value[0] != 0 ? 1 : 0;
            return cell;
        case kInt2:
            cell.integer = static_cast<int16_t>(BigEndian(value, 2));
            return cell;
        case kInt4:
            cell.integer = static_cast<int32_t>(BigEndian(value, 4));
            return cell;
        case kOid:
            cell.integer = static_cast<uint32_t>(BigEndian(value, 4));
            return cell;
        case kInt8:
            cell.integer = static_cast<int64_t>(BigEndian(value, 8));
            return cell;
        case kFloat4:
            cell.real = std::bit_cast<float>(static_cast<uint32_t>(BigEndian(value, 4)));
            return cell;
        case kFloat8:
            cell.real = std::bit_cast<double>(BigEndian(value, 8));
            return cell;
        default:
            cell.text = {value, size};
            return cell;
        }
    }
    switch (info.kind) {
    case CDbType::Integer:
        if (info.type == kBool) {
            cell.integer = value[0] == 't' ? 1 : 0;
        } else {
            std::from_chars(value, value + size, cell.integer);
        }
        return cell;
    case CDbType::Real:
        cell.real = Number(std::string_view(value, size));
        return cell;
    default:
        cell.text = {value, size};
        return cell;
    }
}

CDbType CPgStatement::ColumnType(int column) const {
    return Cell(column).type;
}

int64_t CPgStatement::ColumnInt64(int column) const {
    const CDbCell cell = Cell(column);
    switch (cell.type) {
    case CDbType::Integer:
        return cell.integer;
    case CDbType::Real:
        return static_cast<int64_t>(cell.real);
    case CDbType::Text: {
        int64_t value = 0;
        std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
        return value;
    }
    default:
        return 0;
    }
}

double CPgStatement::ColumnDouble(int column) const {
    const CDbCell cell = Cell(column);
    switch (cell.type) {
    case CDbType::Integer:
        return static_cast<double>(cell.integer);
    case CDbType::Real:
        return cell.real;
    case CDbType::Text:
        return Number(cell.text);
    default:
        return 0;
    }
}

std::string_view CPgStatement::ColumnText(int column) const {
    // Numbers are read as texts where the caller asks for a text (as the file engine does).
    const CDbCell cell = Cell(column);
    if (cell.type == CDbType::Text || cell.type == CDbType::Blob) {
        return cell.text;
    }
    if (cell.type == CDbType::Null || m_prepared->resultFormat == 0) {
        return cell.type == CDbType::Null
                   ? std::string_view()
                   : std::string_view(PQgetvalue(m_result, m_row, column),
                                      static_cast<size_t>(PQgetlength(m_result, m_row, column)));
    }
    // Valid until the next call, as the engine's own text would be until the next step.
    m_number = cell.type == CDbType::Integer ? std::to_string(cell.integer) : NumberText(cell.real);
    return m_number;
}

std::string CPgStatement::ColumnTable(int column) const {
    if (column < 0 || column >= ColumnCount() ||
        m_prepared->columns[static_cast<size_t>(column)].table == 0) {
        return {};
    }
    m_session->LearnNames(m_prepared->columns);
    return m_session->TableName(m_prepared->columns[static_cast<size_t>(column)].table);
}

std::string CPgStatement::ColumnOrigin(int column) const {
    if (column < 0 || column >= ColumnCount() ||
        m_prepared->columns[static_cast<size_t>(column)].table == 0) {
        return {};
    }
    const CPgPrepared::Column& info = m_prepared->columns[static_cast<size_t>(column)];
    m_session->LearnNames(m_prepared->columns);
    return m_session->ColumnName(info.table, info.tableColumn);
}

void CPgStatement::ReadCells(const int* columns, size_t count, CDbCell* cells) const {
    for (size_t c = 0; c < count; ++c) {
        cells[c] = Cell(columns[c]);
    }
}

} // namespace intake
