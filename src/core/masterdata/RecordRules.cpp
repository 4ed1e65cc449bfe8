#include "masterdata/RecordRules.h"

#include "app/AppContext.h"
#include "common/PinyinCode.h"
#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "db/Tdm.h"
#include "db/schema/TableDef.h"

namespace kv::masterdata {

Refusal refuse(const QString& field, const QString& message)
{
    ShowWarning(message);
    return field;
}

int columnWidth(const QString& table, const QString& column)
{
    const db::schema::TableDef* t = db::schema::findTable(table);
    const db::schema::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c) return 0;
    using db::schema::ColumnType;
    return (c->type == ColumnType::Text || c->type == ColumnType::Code) ? c->length : 0;
}

Refusal checkWidths(const QString& table, const QList<TextField>& fields)
{
    for (const TextField& f : fields) {
        const int width = columnWidth(table, f.column);
        if (width > 0 && f.value.trimmed().size() > width)
            return refuse(f.column, QStringLiteral("%1不能超过%2个字符。").arg(f.caption).arg(width));
    }
    return std::nullopt;
}

Refusal checkNumber(QString& text, const QString& field, const QString& caption, const QString& blankValue)
{
    if (text.trimmed().isEmpty()) {
        text = blankValue;
        return std::nullopt;
    }
    if (!Currency::parse(text)) return refuse(field, caption + QStringLiteral("必须是数字。"));
    return std::nullopt;
}

Currency numberOf(const QString& text) { return Currency::parse(text).value_or(Currency()); }

Refusal checkClass(db::Database& db, const QString& classTable, const QString& classText, const QString& field,
                   const QString& blankMessage)
{
    if (classText.trimmed().isEmpty()) return refuse(field, blankMessage);
    int id = -1;
    try {
        id = GetLeadID(classText);
    } catch (const NotANumberError&) {
    }
    // Another window may have deleted the class while the dialog was open.
    if (id <= 0 || !db.exists(QStringLiteral("SELECT MainID FROM %1 WHERE MainID=:iID").arg(classTable), {{QStringLiteral("iID"), id}}))
        return refuse(field, QStringLiteral("所属类别已不存在，请重新选择。"));
    return std::nullopt;
}

QString classText(int mainId, const QString& className)
{
    if (mainId <= 0 || className.isNull()) return {};
    return QString::number(mainId) + QLatin1Char(')') + className.trimmed();
}

bool valueTaken(db::Database& db, const QString& table, const QString& column, const QString& value,
                const QString& keyColumn, const QVariant& exceptKey)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2=:sValue").arg(table, column);
    db::Params params{{QStringLiteral("sValue"), value.trimmed()}};
    if (!keyColumn.isEmpty() && exceptKey.isValid()) {
        sql += QStringLiteral(" AND %1<>:sKey").arg(keyColumn);
        params.insert(QStringLiteral("sKey"), exceptKey);
    }
    return db.exists(sql + QStringLiteral(" LIMIT 1"), params);
}

QString shortCode(const QString& name)
{
    return MakeIMCode(name, imMarkUnknown, 255).left(columnWidth(QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode")));
}

Stamp stampOf(const Tdm& dm) { return {dm.currentOperator.name, app::Clock::now()}; }

void updateRow(db::Database& db, const QString& sql, const db::Params& params)
{
    if (db.exec(sql, params) == 0) throw db::DbError(QStringLiteral("该记录已被删除，请刷新后再试。"));
}

bool writeOrReport(db::Database& db, const QString& failurePrefix, const std::function<void()>& write)
{
    try {
        db::Transaction t(db);
        write();
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        ShowError(failurePrefix + e.message());
        return false;
    }
}

} // namespace kv::masterdata
