// MakeIMCode over goods and partner names as the record dialogs and the import make them.
// Items are characters of input; the target is at least 1,000,000 per second.
#include "common/PinyinCode.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

const QStringList& names()
{
    static const QStringList list = {
        QStringLiteral("可口可乐 500ml"), QStringLiteral("联想笔记本电脑ThinkPad X1"), QStringLiteral("张三"),
        QStringLiteral("上海市浦东新区贸易有限公司"), QStringLiteral("绿色环保女式凉鞋（37码）"),
        QStringLiteral("①号仓库"), QStringLiteral("α型号不锈钢螺丝M6×20"), QStringLiteral("康师傅红烧牛肉面"),
        QStringLiteral("ABC-123"), QStringLiteral("广州市白云区嘉禾望岗批发部"),
    };
    return list;
}

void run(benchmark::State& state, int flags)
{
    qint64 chars = 0;
    for (auto _ : state) {
        for (const QString& n : names()) {
            benchmark::DoNotOptimize(kv::MakeIMCode(n, flags, 255));
            chars += n.size();
        }
    }
    state.SetItemsProcessed(chars);
}

void BM_MakeIMCode_Initials(benchmark::State& state) { run(state, kv::imMarkUnknown); }
void BM_MakeIMCode_WholeSyllables(benchmark::State& state) { run(state, kv::imWholeSyllable | kv::imMarkUnknown); }

} // namespace

BENCHMARK(BM_MakeIMCode_Initials);
BENCHMARK(BM_MakeIMCode_WholeSyllables);
BENCHMARK_MAIN();
