#include "step/StepSchemas.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"

namespace {

std::wstring StepSchema(int32_t stepID) {
    return L"step_" + std::to_wstring(stepID);
}

std::wstring Quoted(const std::wstring& name) {
    return intake::FromUtf8(intake::QuoteIdentifier(name));
}

// The table `table` of `schema`, as SQL names it and as the server's regclass reads it.
std::wstring Qualified(const std::wstring& schema, const std::wstring& table) {
    return Quoted(schema) + L"." + Quoted(table);
}

// The rows of every table of the step schema `from` replace those of its namesake in `to`, a
// schema just made from the template; a table only `from` has (made on demand, as the
// coefficient model's) comes along with its rows. Identities move past the rows copied.
void CopyStepRows(intake::CDatabase& db, const std::wstring& from, const std::wstring& to) {
    const auto tables = QueryRows(
        db,
        L"SELECT c.relname, (to_regclass(format('%I.%I', :to::text, c.relname)) IS NOT NULL)::int "
        L"FROM pg_catalog.pg_class c WHERE c.relnamespace = to_regnamespace(:from) "
        L"AND c.relkind = 'r' ORDER BY c.oid",
        {{L"from", from}, {L"to", to}});
    for (const auto& table : tables) {
        const std::wstring name = TextValue(table[0]);
        const std::wstring source = Qualified(from, name);
        const std::wstring target = Qualified(to, name);
        if (std::get<int64_t>(table[1]) != 0) {
            db.Execute(L"DELETE FROM " + target);
        } else {
            db.Execute(L"CREATE TABLE " + target + L" (LIKE " + source + L" INCLUDING ALL)");
        }
        std::wstring columns;
        for (const auto& column :
             QueryRows(db,
                       L"SELECT t.attname FROM pg_catalog.pg_attribute t JOIN "
                       L"pg_catalog.pg_attribute s ON s.attname = t.attname "
                       L"WHERE t.attrelid = to_regclass(:target) AND s.attrelid = "
                       L"to_regclass(:source) AND t.attnum > 0 AND NOT t.attisdropped AND NOT "
                       L"s.attisdropped ORDER BY t.attnum",
                       {{L"target", target}, {L"source", source}})) {
            columns += (columns.empty() ? L"" : L", ") + Quoted(TextValue(column[0]));
        }
        db.Execute(L"INSERT INTO " + target + L" (" + columns +
                   L") OVERRIDING SYSTEM VALUE SELECT " + columns + L" FROM " + source);
        for (const auto& identity :
             QueryRows(db,
                       L"SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = "
                       L"to_regclass(:target) AND attidentity <> '' AND NOT attisdropped",
                       {{L"target", target}})) {
            const std::wstring column = TextValue(identity[0]);
            db.Execute(L"SELECT setval(pg_get_serial_sequence(:target, :column), max(" +
                           Quoted(column) + L")) FROM " + target,
                       {{L"target", target}, {L"column", column}});
        }
    }
}

class CNewStepSchema final : public INewStepDatabase {
public:
    CNewStepSchema(CStepSchemas storage, std::wstring templateAddress, std::wstring sourceAddress)
        : m_storage(std::move(storage)), m_template(std::move(templateAddress)),
          m_source(std::move(sourceAddress)) {}

    // The schema is made inside the transaction, under the save's lock.
    CNewStepState Prepare(CSaveUnit&) override { return CNewStepState::Ready; }

    CNewStepState Make(CSaveUnit& unit) override {
        intake::CDatabase& project = unit.Connection();
        // Neither a step's row nor a schema of a step (one whose row went) has the number.
        const auto last =
            QueryRow(project, L"SELECT greatest(COALESCE(max(\"StepID\"), 0), COALESCE((SELECT "
                              L"max(substr(nspname, 6)::bigint) FROM pg_catalog.pg_namespace WHERE "
                              L"nspname ~ '^step_[0-9]{1,18}$'), 0)) FROM \"ProjectStep\"");
        const int64_t number = last ? std::get<int64_t>((*last)[0]) : 0;
        RequireRoomAbove(number, L"The value of the column [StepID] is out of the range of a "
                                 L"long integer.");
        m_stepID = static_cast<int32_t>(number + 1);
        m_address = m_storage.StepAddress(m_stepID);
        const std::wstring templateSchema = intake::CConnectString::SchemaOf(m_template);
        const std::wstring sourceSchema = intake::CConnectString::SchemaOf(m_source);
        project.Execute(L"SELECT " + Quoted(templateSchema) + L".make_step_schema(:id)",
                        {{L"id", int64_t{m_stepID}}});
        if (sourceSchema != templateSchema) {
            CopyStepRows(project, sourceSchema, StepSchema(m_stepID));
        }
        // The step's row is written with its number: the identity moves on past it.
        project.Execute(L"SELECT setval(pg_get_serial_sequence('\"ProjectStep\"', 'StepID'), "
                        L":id)",
                        {{L"id", int64_t{m_stepID}}});
        m_database = &unit.Attach(m_address, "step");
        return CNewStepState::Ready;
    }

    // A commit the server refused rolled the schema back with everything else: after a failure
    // it is never ours, and a step of that number is another host's.
    bool StillOurs() const override { return false; }
    void Keep() override {}

private:
    CStepSchemas m_storage;
    std::wstring m_template; // the addresses of the step template and of the copy's source
    std::wstring m_source;
};

} // namespace

std::wstring CStepSchemas::StepAddress(int32_t stepID) const {
    return intake::CConnectString::WithSchema(m_uri, StepSchema(stepID));
}

std::unique_ptr<intake::CDatabase> CStepSchemas::OpenStep(int32_t stepID) const {
    if (m_project == nullptr || !m_project->IsOpen()) {
        throw intake::CDbError(L"The project's database is not open.");
    }
    const std::wstring schema = StepSchema(stepID);
    if (!QueryRow(*m_project, L"SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = :name",
                  {{L"name", schema}})) {
        throw intake::CDbError(L"The schema \"" + schema + L"\" does not exist.");
    }
    return m_project->SchemaView(intake::ToUtf8(schema));
}

std::unique_ptr<INewStepDatabase> CStepSchemas::NewStep(const intake::CIntakeContext& ctx,
                                                        const std::wstring& sourceAddress) const {
    const HostApp* app = ctx.Host();
    const std::wstring templateAddress = app ? app->StepTemplateFile : std::wstring();
    return std::make_unique<CNewStepSchema>(*this, templateAddress, sourceAddress);
}

bool CStepSchemas::StageCopy(const intake::CIntakeContext& ctx, int32_t sourceStepID,
                             std::wstring& sourceAddress) const {
    sourceAddress = SessionStepDBFile(ctx, sourceStepID);
    return true;
}
