#pragma once
#include "common/Currency.h"
#include "db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// Whether a record dialog adds a record or changes one.
enum class Mode { Add, Edit };

// The outcome of a record's checks: nullopt when it may be saved, otherwise the column of
// the field the user must correct. The reason has already been shown.
using Refusal = std::optional<QString>;

// Shows the warning (title "系统警告") and names the field.
Refusal refuse(const QString& field, const QString& message);

// The width of a text column of an account-set table in characters; 0 when the column is
// not text (or unknown).
int columnWidth(const QString& table, const QString& column);

// One text of a record with the caption its dialog shows.
struct TextField {
    QString column;
    QString caption;
    QString value;
};

// The first value longer than its column is refused: "<caption>不能超过<n>个字符。".
Refusal checkWidths(const QString& table, const QList<TextField>& fields);

// A number typed into a field: blank becomes blankValue (and the field shows it), anything
// else that is not a plain number is refused with "<caption>必须是数字。".
Refusal checkNumber(QString& text, const QString& field, const QString& caption, const QString& blankValue = QStringLiteral("0"));
// The value of a field that passed checkNumber; 0 for anything else.
Currency numberOf(const QString& text);

// The class of a record as its dialog shows it, "3)饮料": blank is refused with
// blankMessage; a class that no longer exists with "所属类别已不存在，请重新选择。".
Refusal checkClass(db::Database& db, const QString& classTable, const QString& classText, const QString& field,
                   const QString& blankMessage);
// "MainID)ClassName", or empty when the class is unknown.
QString classText(int mainId, const QString& className);

// Whether a row of table other than the one keyed exceptKey in keyColumn holds value in
// column. Table and column names come from the callers' own lists.
bool valueTaken(db::Database& db, const QString& table, const QString& column, const QString& value,
                const QString& keyColumn = {}, const QVariant& exceptKey = {});

// The pinyin short code stored with a name: MakeIMCode(name, imMarkUnknown, 255), cut to
// the 20 characters of the IMCode columns.
QString shortCode(const QString& name);

// The operator name and time written into OperMan and the date columns of a save.
struct Stamp {
    QString operatorName;
    QDateTime now;
};
Stamp stampOf(const Tdm& dm);

// Runs an UPDATE of one existing row; a row deleted meanwhile (nothing changed) is an
// error, so the dialog never reports a lost change as saved. Throws db::DbError.
void updateRow(db::Database& db, const QString& sql, const db::Params& params);

// Runs write inside one transaction; a database error is shown as prefix + message with
// ShowError and gives false. The caller reports success.
bool writeOrReport(db::Database& db, const QString& failurePrefix, const std::function<void()>& write);

} // namespace kv::masterdata
