#include "db/schema/TextIndexes.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace kv::db::schema {

namespace {

QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

QString pgIndexName(const TextIndex& t) { return (t.table + QStringLiteral("_trgm")).toLower(); }

// The indexed columns as one text: one GIN index per table, which the planner weighs
// rightly against reading the table, where seven indexes OR-ed together looked dearer.
// Any column that holds a key makes this text hold it too.
QString pgText(const TextIndex& t)
{
    QStringList parts;
    for (const QString& c : t.columns) parts << QStringLiteral("COALESCE(%1, '')").arg(c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" || ' ' || ")) + QLatin1Char(')');
}

QStringList sqliteObjects(const TextIndex& t)
{
    const QString f = t.ftsTable();
    return {f, f + QStringLiteral("_ai"), f + QStringLiteral("_ad"), f + QStringLiteral("_au")};
}

QString joined(const QStringList& columns, const QString& prefix)
{
    QStringList out;
    for (const QString& c : columns) out << prefix + c;
    return out.join(QStringLiteral(", "));
}

// The FTS table over the table's own rows (external content, so the text is kept once),
// the triggers that keep it, and its first filling.
void buildSqliteIndex(Database& db, const TextIndex& t)
{
    const QString f = t.ftsTable();
    for (const QString& o : sqliteObjects(t).mid(1)) db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(o));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(f));
    const QString cols = t.columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', tokenize='trigram')").arg(f, cols, t.table));
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, %3);").arg(f, cols, joined(t.columns, QStringLiteral("new.")));
    const QString deleteOld = QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3);").arg(f, cols, joined(t.columns, QStringLiteral("old.")));
    db.exec(QStringLiteral("CREATE TRIGGER %1_ai AFTER INSERT ON %2 BEGIN %3 END").arg(f, t.table, insertNew));
    db.exec(QStringLiteral("CREATE TRIGGER %1_ad AFTER DELETE ON %2 BEGIN %3 END").arg(f, t.table, deleteOld));
    // Only a change of an indexed column touches the index (not an audit mark or a settled amount).
    db.exec(QStringLiteral("CREATE TRIGGER %1_au AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END").arg(f, cols, t.table, deleteOld, insertNew));
    db.exec(QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(f));
}

void ensureSqlite(Database& db)
{
    QSet<QString> present;
    for (const Row& r : db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger') "
                                               "AND name LIKE '%\\_Trgm%' ESCAPE '\\'")))
        present.insert(r.rawText(QStringLiteral("name")));
    Transaction tx(db);
    for (const TextIndex& t : textIndexes()) {
        bool whole = true;
        for (const QString& o : sqliteObjects(t)) whole = whole && present.contains(o);
        if (!whole) buildSqliteIndex(db, t);
    }
    tx.commit();
}

void ensurePostgres(Database& db)
{
    // A failed statement would spoil the caller's transaction.
    if (db.inTransaction()) return;
    // The storage options of the indexes there, and which of them this login may alter.
    // Every start reads them: the options are a column, where writing out each index's
    // definition costs a fresh session milliseconds.
    QHash<QString, QString> present;
    QSet<QString> owned;
    for (const Row& r : db.rows(QStringLiteral("SELECT c.relname, array_to_string(c.reloptions, ',') AS def, "
                                               "pg_has_role(c.relowner, 'USAGE') AS own "
                                               "FROM pg_class c WHERE c.relkind = 'i' "
                                               "AND c.relnamespace = to_regnamespace(current_schema()) "
                                               "AND c.relname LIKE '%\\_trgm'"))) {
        const QString name = r.rawText(QStringLiteral("relname"));
        present.insert(name, r.rawText(QStringLiteral("def")));
        if (r.value(QStringLiteral("own")).toBool()) owned.insert(name);
    }
    bool extension = false;
    for (const TextIndex& t : textIndexes()) {
        const QString name = pgIndexName(t);
        const QString with = t.writeThrough ? QStringLiteral(" WITH (fastupdate = off)") : QString();
        try {
            if (!present.contains(name)) {
                if (!extension) db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
                extension = true;
                db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 gin_trgm_ops)%4").arg(name, t.table, pgText(t), with));
            } else if (t.writeThrough && owned.contains(name) && !present.value(name).contains(QLatin1String("fastupdate"))) {
                // An index made before: what waits in its pending list goes in now.
                db.exec(QStringLiteral("ALTER INDEX %1 SET (fastupdate = off)").arg(name));
                db.exec(QStringLiteral("SELECT gin_clean_pending_list('%1'::regclass)").arg(name));
            }
        } catch (const DbError&) {
            // Not the owner of the table, or no pg_trgm on the server: the search reads
            // the table (or a pending list) as before, with the same results.
            return;
        }
    }
}

// The literal runs of a LIKE pattern, between its wildcards.
QStringList literalRuns(const QString& key)
{
    QStringList runs;
    QString run;
    for (const QChar c : key) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            if (!run.isEmpty()) runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty()) runs << run;
    return runs;
}

} // namespace

const QList<TextIndex>& textIndexes()
{
    static const QList<TextIndex> list = [] {
        // Goods and partners, then every field a bill list searches in (each kind's search
        // fields; a test holds the two together).
        return QList<TextIndex>{
            {QStringLiteral("ZlSpInfo"), words("SpCode SpName SpKg SpDW SpSN IMCode SpPinPai SpColor"), true},
            {QStringLiteral("ZlCustom"),
             words("CusCode CusName CusMan CusAddr CusPhone CusEmail CusUrl CusFax CusBank CusAccNo CusTaxNo IMCode"), true},
            {QStringLiteral("CKJH"), words("BillCode JhMan UnitCode TheUnit DBillCode JHNote FPCode GetPay SHMan OperMan")},
            {QStringLiteral("CKTH"), words("BillCode ThMan UnitCode TheUnit DBillCode THNote FPCode GetPay SHMan OperMan")},
            {QStringLiteral("SXCH"), words("BillCode SxMan UnitCode TheUnit DBillCode SXNote FPCode GetPay SHMan OperMan")},
            {QStringLiteral("SXTH"), words("BillCode SxMan UnitCode TheUnit DBillCode SXNote FPCode GetPay SHMan OperMan")},
            {QStringLiteral("SPRK"), words("BillCode RKMan InOutType")},
            {QStringLiteral("SPCK"), words("BillCode CKMan InOutType")},
            {QStringLiteral("CKDB"), words("BillCode DBMan")},
            {QStringLiteral("KCPD"), words("BillCode PDMan")},
            {QStringLiteral("SXSK"), words("BillCode SKMan TheUnit UnitCode")},
            {QStringLiteral("JHFK"), words("BillCode FKMan TheUnit UnitCode")},
            {QStringLiteral("SRDJ"), words("BillCode SRMan")},
            {QStringLiteral("ZCDJ"), words("BillCode ZCMan")},
            {QStringLiteral("XSDD"), words("BillCode SxMan UnitCode TheUnit DBillCode SXNote FPCode GetPay SHMan OperMan")},
            {QStringLiteral("CGDD"), words("BillCode JhMan UnitCode TheUnit DBillCode JHNote FPCode GetPay SHMan OperMan")},
        };
    }();
    return list;
}

const TextIndex* textIndexOf(const QString& table)
{
    for (const TextIndex& t : textIndexes())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

bool isIndexedColumn(const QString& table, const QString& column)
{
    const TextIndex* t = textIndexOf(table);
    return t && t->columns.contains(column, Qt::CaseInsensitive);
}

void ensureTextIndexes(Database& db)
{
    if (db.isSqlite()) ensureSqlite(db);
    else ensurePostgres(db);
}

bool isTextIndexObject(const QString& name)
{
    for (const TextIndex& t : textIndexes())
        if (name.startsWith(t.ftsTable(), Qt::CaseInsensitive)) return true;
    return false;
}

TextMatch containsAny(const Dialect& dialect, const QString& table, const QStringList& columns, const QString& key,
                      const QString& param, RowsOf rows)
{
    TextMatch m;
    QStringList like;
    for (const QString& c : columns) like << QStringLiteral("%1 %2 :%3").arg(c, dialect.ilike(), param);
    m.sql = like.size() == 1 ? like.first() : QLatin1Char('(') + like.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    m.params.insert(param, QLatin1Char('%') + key + QLatin1Char('%'));
    const TextIndex* t = textIndexOf(table);
    if (!t || (rows == RowsOf::Bounded && dialect.isSqlite())) return m;
    QStringList indexed;
    for (const QString& c : columns) {
        const auto found = std::find_if(t->columns.cbegin(), t->columns.cend(),
                                        [&](const QString& x) { return x.compare(c, Qt::CaseInsensitive) == 0; });
        if (found == t->columns.cend()) return m;
        indexed << *found;
    }
    // Trigrams serve runs of three characters or more; a key without one is matched by
    // the LIKE alone.
    QStringList phrases;
    for (const QString& run : literalRuns(key)) {
        if (run.toUcs4().size() < 3) continue;
        QString quoted = run;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        phrases << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    if (phrases.isEmpty()) return m;
    // The index gives every row holding each run in one of the columns (folding case more
    // widely than LIKE does); the LIKE then keeps exactly the rows it would have found.
    // By the key column, not the rowid: lists read their table through a subquery, which
    // may leave out columns the index holds.
    if (!dialect.isSqlite()) {
        if (rows != RowsOf::Subquery) m.sql = QStringLiteral("%1 %2 :%3 AND %4").arg(pgText(*t), dialect.ilike(), param, m.sql);
        else m.sql = QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3 %4 :%5) AND %6")
                         .arg(t->key(), t->table, pgText(*t), dialect.ilike(), param, m.sql);
        return m;
    }
    // The index gives rowids only: the keys are read from the table itself, which costs a
    // fraction of asking the index for a column (a look-up of the content row per hit).
    m.sql = QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE rowid IN (SELECT rowid FROM %3 WHERE %3 MATCH :%4Fts)) AND %5")
                .arg(t->key(), t->table, t->ftsTable(), param, m.sql);
    m.params.insert(param + QStringLiteral("Fts"),
                    QStringLiteral("{%1} : (%2)").arg(indexed.join(QLatin1Char(' ')), phrases.join(QStringLiteral(" AND "))));
    return m;
}

} // namespace kv::db::schema
