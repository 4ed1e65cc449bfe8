#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace kv::app { class Settings; }

namespace kv::grid {

// What a column holds decides how it is shown, aligned and summed.
enum class ColumnKind { Text, Integer, Price, Count, Money, Date, DateTime, Boolean };

// The FloatSet display formats of prices, quantities and amounts ("0.00", "0.", ...).
struct DisplayFormats {
    QString price = QStringLiteral("0.00");
    QString count = QStringLiteral("0.");
    QString money = QStringLiteral("0.00");

    static DisplayFormats fromSettings(const app::Settings& settings);
    // The format of a numeric column kind; empty for the others.
    QString of(ColumnKind kind) const;
};

// One column of a data grid: a field of the list's query and its Chinese title.
// Field names come from the program's own lists, so they may be spliced into SQL.
struct Column {
    QString field;
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    bool visible = true;
};

inline Column textColumn(const QString& field, const QString& caption) { return {field, caption, ColumnKind::Text}; }

bool isNumeric(ColumnKind kind);
// The text a cell shows: numbers in their FloatSet format, dates as yyyy-mm-dd, booleans as 是/否.
QString displayText(const QVariant& value, ColumnKind kind, const DisplayFormats& formats);
// The value as its kind: Currency for prices, quantities and amounts, a date, a bool, an
// integer or text; null stays null. What exports and record dialogs read (EditRole).
QVariant typedValue(const QVariant& value, ColumnKind kind);
// A value as read from either engine, turned into what binds and compares back
// correctly on that column. numericField: the engine reported a numeric result column.
QVariant comparableValue(const QVariant& value, ColumnKind kind, bool numericField);

} // namespace kv::grid
