// Numbers typed by people and read from files: parse either refuses or gives a value in
// range whose own text parses back to it; arithmetic on two such values either stays in
// range or throws the range error.
#include "FuzzSupport.h"
#include "common/Currency.h"
#include "common/MoneyToChinese.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using kv::Currency;
    const QString text = QString::fromUtf8(bytesOf(data, size));
    const qsizetype cut = text.indexOf(QLatin1Char('|'));
    const auto a = Currency::parse(cut < 0 ? text : text.left(cut));
    const auto b = Currency::parse(cut < 0 ? QStringLiteral("3") : text.mid(cut + 1));
    (void)Currency::fromVariant(QVariant(text));
    if (!a) return 0;
    KV_FUZZ_CHECK(a->inRange());
    KV_FUZZ_CHECK(Currency::parse(a->toSqlText()) == a);
    KV_FUZZ_CHECK(Currency::fromDouble(a->toDouble()) == *a);
    (void)kv::MoneyToChinese(*a);
    for (int d = 0; d <= 4; ++d) (void)a->toFixed(d, true);
    if (!b) return 0;
    const auto op = [](auto f) {
        try {
            const Currency r = f();
            KV_FUZZ_CHECK(r.inRange());
        } catch (const kv::CurrencyRangeError&) {
        }
    };
    op([&] { return *a + *b; });
    op([&] { return *a - *b; });
    op([&] { return *a * *b; });
    op([&] { return *a / *b; });
    op([&] { return a->rounded(int(size % 5)); });
    return 0;
}
