#pragma once
#include "reports/ReportEngine.h"

#include <QTreeWidget>

namespace kv::ui {

// What a template can print: the columns of "主表" and "从表", the variables of both
// categories, page numbers and the functions. Items are dragged onto the bands (a text
// with the expression) or double-clicked to insert into the selected text.
class DesignerFieldList : public QTreeWidget {
    Q_OBJECT
public:
    explicit DesignerFieldList(const reports::ReportData& data, QWidget* parent = nullptr);

    // The expression an item stands for: "[从表.金额]", "[CompanyName]", "[SmallToBig()]".
    static QString expressionOf(const QTreeWidgetItem* item);

signals:
    void insertRequested(const QString& expression);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

} // namespace kv::ui
