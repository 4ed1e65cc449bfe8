#include "bills/BillPrint.h"
#include "queries/ListReports.h"
#include "queries/ReportCatalog.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Each report is named once: a window class, a menu item and a print kind belong to one
// report only, so a lookup by any of them cannot land on another report's title or form.
TEST(ReportRegistry, EveryReportHasOneNameOneTitleAndAtMostOneForm)
{
    QSet<QString> names;
    QSet<TBillType> kinds;
    QSet<QString> templates;
    for (const queries::Report& r : queries::reportRegistry()) {
        SCOPED_TRACE(r.className.toStdString());
        EXPECT_FALSE(r.title.isEmpty());
        ASSERT_TRUE(r.query);
        for (const QString& name : {r.className, r.menuItem}) {
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(names.contains(name.toLower())) << name.toStdString() << " names two reports";
            names.insert(name.toLower());
        }
        EXPECT_EQ(&queries::reportOfWindow(r.className), &r);
        if (!r.printKind) continue;
        EXPECT_FALSE(bills::isBillForm(*r.printKind));
        EXPECT_FALSE(kinds.contains(*r.printKind)) << reports::billTypeName(*r.printKind).toStdString() << " prints two reports";
        kinds.insert(*r.printKind);
        const QString file = reports::templateName(*r.printKind);
        EXPECT_FALSE(file.isEmpty());
        EXPECT_FALSE(templates.contains(file)) << file.toStdString();
        templates.insert(file);
        // The printed list carries the report's own title and columns.
        const queries::ListReport* list = queries::listReport(*r.printKind);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title, r.title);
        EXPECT_EQ(list->query, r.query);
    }
    EXPECT_THROW(queries::reportOfWindow("TfrmNoSuchReport"), std::invalid_argument);
}

// The catalogue runs a report by its window class or its menu item in any case, under the
// registry's title, form and rights; a list printed only from its window is not run.
TEST(ReportRegistry, TheCatalogueRunsEveryReportByEitherName)
{
    queries::ReportRequest request;
    request.from = QDate(2026, 12, 1);
    request.to = QDate(2026, 12, 31);
    QStringList inCatalogue;
    for (const queries::Report& r : queries::reportRegistry()) {
        SCOPED_TRACE(r.className.toStdString());
        if (!r.inCatalogue()) {
            EXPECT_FALSE(queries::reportRun(r.className, request));
            EXPECT_FALSE(queries::reportRun(r.menuItem, request));
            continue;
        }
        inCatalogue << r.className;
        for (const QString& name : {r.className, r.menuItem.toUpper(), r.className.toLower()}) {
            const auto run = queries::reportRun(name, request);
            ASSERT_TRUE(run) << name.toStdString();
            EXPECT_EQ(run->className, r.className);
            EXPECT_EQ(run->menuItem, r.menuItem);
            EXPECT_EQ(run->title, r.title);
            EXPECT_EQ(run->printKind, r.printKind);
            EXPECT_TRUE(run->query);
        }
    }
    EXPECT_EQ(queries::reportNames(), inCatalogue);
    EXPECT_FALSE(queries::reportRun("TfrmNoSuchReport", request));
}

} // namespace
