/*
 * Computes grid column widths in GBK bytes from a model's horizontal header texts and DisplayRole
 * texts.
 */
#include "common/GridAutoFit.h"

#include "common/Gbk.h"

#include <algorithm>

namespace kv {

int autoFitWidth(const QString& title, const QStringList& values, bool currentValueIsNull)
{
    // Example: title "名称" counts 4 and the longest value "abc" 3, giving 4 + 5 = 9; with a null
    // current value the start is 10 and the title is ignored.
    int longest = currentValueIsNull ? 10 : gbkLength(title.trimmed());
    for (const QString& v : values) longest = std::max(longest, gbkLength(v.trimmed()));
    return longest + 5;
}

QList<int> autoFitGridWidths(const QAbstractItemModel& model, const QList<int>& columns, int currentRow)
{
    QList<int> widths;
    widths.reserve(columns.size());
    for (int c : columns) {
        QStringList values;
        values.reserve(model.rowCount());
        for (int r = 0; r < model.rowCount(); ++r) values << model.data(model.index(r, c), Qt::DisplayRole).toString();
        // A current row of -1 or past the rows counts as not null; the null test reads EditRole
        // while widths read DisplayRole text.
        const bool currentIsNull = currentRow >= 0 && currentRow < model.rowCount()
            && model.data(model.index(currentRow, c), Qt::EditRole).isNull();
        widths << autoFitWidth(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), values, currentIsNull);
    }
    return widths;
}

} // namespace kv
