#include "StepSchemaCopy.h"

#include "CommitNotices.h"
#include "SqlTokens.h"

namespace intake {

std::string StepSchemaFunction(std::string_view templateSchema) {
    const std::string source = QuotedString(templateSchema);
    return "\nCREATE FUNCTION " + QuotedName(templateSchema) +
           R"(.make_step_schema(step_id integer) RETURNS text
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $function$
DECLARE
    source text := )" +
           source + R"(;
    target text;
    source_table record;
    item record;
    table_in_source text;
BEGIN
    IF step_id IS NULL OR step_id < 1 THEN
        RAISE EXCEPTION 'A step schema needs a step id of 1 or more, not %', step_id;
    END IF;
    target := 'step_' || step_id;
    EXECUTE format('CREATE SCHEMA %I', target);
    EXECUTE format('CREATE COLLATION %I.nocase FROM %I.nocase', target, source);
    -- The step tells its commits as the template does, by a function of its own.
    EXECUTE format('CREATE FUNCTION %I.notify_commit() RETURNS trigger LANGUAGE plpgsql '
                   'SET search_path = pg_catalog, pg_temp AS %L', target, )" +
           QuotedString(CommitNoticeBody()) + R"();
    FOR source_table IN
        SELECT c.oid, c.relname FROM pg_class c
        WHERE c.relnamespace = source::regnamespace AND c.relkind = 'r' ORDER BY c.oid
    LOOP
        EXECUTE format('CREATE TABLE %I.%I (LIKE %I.%I INCLUDING ALL EXCLUDING INDEXES)',
                       target, source_table.relname, source, source_table.relname);
        -- The copy compares with its own collation, so it does not hang on the template's.
        FOR item IN
            SELECT attname, format_type(atttypid, atttypmod) AS type FROM pg_attribute
            WHERE attrelid = source_table.oid AND attnum > 0 AND NOT attisdropped
              AND attcollation = to_regcollation(format('%I.nocase', source))
        LOOP
            EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I TYPE %s COLLATE %I.nocase',
                           target, source_table.relname, item.attname, item.type, target);
        END LOOP;
        EXECUTE format('INSERT INTO %I.%I OVERRIDING SYSTEM VALUE SELECT * FROM %I.%I',
                       target, source_table.relname, source, source_table.relname);
        EXECUTE format('CREATE TRIGGER notify_commit AFTER INSERT OR UPDATE OR DELETE OR '
                       'TRUNCATE ON %I.%I FOR EACH STATEMENT EXECUTE FUNCTION %I.notify_commit()',
                       target, source_table.relname, target);
        FOR item IN
            SELECT attname FROM pg_attribute
            WHERE attrelid = source_table.oid AND attidentity <> '' AND NOT attisdropped
        LOOP
            EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), max(%I)) FROM %I.%I',
                           format('%I.%I', target, source_table.relname), item.attname,
                           item.attname, target, source_table.relname);
        END LOOP;
        FOR item IN
            SELECT conname, pg_get_constraintdef(oid) AS definition FROM pg_constraint
            WHERE conrelid = source_table.oid AND contype IN ('p', 'u') ORDER BY oid
        LOOP
            EXECUTE format('ALTER TABLE %I.%I ADD CONSTRAINT %I %s',
                           target, source_table.relname, item.conname, item.definition);
        END LOOP;
        -- The server names an index's table with its schema; the copy's is the new one.
        table_in_source := format(' ON %I.%I USING ', source, source_table.relname);
        FOR item IN
            SELECT pg_get_indexdef(i.indexrelid) AS definition FROM pg_index i
            WHERE i.indrelid = source_table.oid
              AND NOT EXISTS (SELECT FROM pg_constraint k WHERE k.conindid = i.indexrelid)
            ORDER BY i.indexrelid
        LOOP
            IF strpos(item.definition, table_in_source) = 0 THEN
                RAISE EXCEPTION 'The index % cannot be copied', item.definition;
            END IF;
            EXECUTE replace(item.definition, table_in_source,
                            format(' ON %I.%I USING ', target, source_table.relname));
        END LOOP;
    END LOOP;
    RETURN target;
END
$function$;
)";
}

} // namespace intake
