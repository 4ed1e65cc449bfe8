#pragma once
// The run-time directory and account set the process benchmarks share: the default set
// filled by the sample generator with KV_BENCH_LINES bill lines (1,000,000 unless set).
// KV_BENCH_HOME keeps it between runs (it is generated when its set holds no sales).
#include "db/schema/AccountSetFiles.h"
#include "SampleData.h"

#include <QDir>
#include <QTemporaryDir>

namespace kv::bench {

struct LargeSet {
    QTemporaryDir temp;
    QString home;  // without the final "/"
    QString file;  // the account set
    QDate firstDay;
};

inline LargeSet& largeSet()
{
    static LargeSet s = [] {
        LargeSet b;
        b.home = qEnvironmentVariable("KV_BENCH_HOME", b.temp.path());
        QDir().mkpath(b.home);
        db::schema::layoutAppDir(b.home + QLatin1Char('/'));
        b.file = b.home + QStringLiteral("/data/") + QString::fromUtf8(db::schema::kDefaultAccountSet) + QStringLiteral(".db");
        db::schema::SampleSizes sizes;
        b.firstDay = sizes.firstDay;
        auto db = db::Database::openSqlite(b.file);
        if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM SXCH")).toInt() == 0) {
            const int lines = qEnvironmentVariableIntValue("KV_BENCH_LINES");
            sizes.lines = lines > 0 ? lines : 1000000;
            db::schema::generateSampleData(*db, sizes);
        }
        return b;
    }();
    return s;
}

} // namespace kv::bench
