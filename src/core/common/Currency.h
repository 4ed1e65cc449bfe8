#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kv {

// A money value, quantity or price outside Currency's range: what a computation or a typed
// number would have produced cannot be kept exactly, so it is refused rather than wrapped.
class CurrencyRangeError : public std::range_error {
public:
    CurrencyRangeError();
};

// Money held as a count of ten-thousandths, so sums and differences are exact.
// Every rounding in the program goes through one rule: to 4 decimals, half away from zero.
//
// The range is ±99,999,999,999.9999. SQLite keeps NUMERIC values as doubles, and a double
// below 2^37 tells every four-decimal value apart with enough margin that a rounded sum of
// two stored values (a running total such as a stock row's value) reads back exactly; both
// engines then hold the same figures. Arithmetic leaving the range throws CurrencyRangeError.
class Currency {
public:
    static constexpr int64_t kScale = 10000;
    static constexpr int64_t kMaxRaw = 999'999'999'999'999;

    constexpr Currency() = default;
    // Unchecked: the raw count as it is (tests and values already known to be in range).
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromInt(int64_t units);
    static Currency max() { return fromRaw(kMaxRaw); }
    // Doubles come from float columns and engines that return NUMERIC as double; a value out
    // of range or not finite reads as 0.
    static Currency fromDouble(double v);
    // Accepts "-12.5", "1,234.56", "￥8", " 3 " and the full-width forms an input method
    // types ("１２．５", "－３", "１，２３４"); more than 4 decimals are rounded half away from
    // zero. nullopt for anything else, other scripts' digits included, and for a number
    // outside the range (outOfRange then set, when given).
    static std::optional<Currency> parse(const QString& text, bool* outOfRange = nullptr);
    // A value read from the database: null or empty reads as 0.
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return m_raw; }
    constexpr bool inRange() const { return m_raw >= -kMaxRaw && m_raw <= kMaxRaw; }
    double toDouble() const { return double(m_raw) / kScale; }
    // Plain text with exactly 4 decimals ("12.3400"): what is bound into SQL.
    QString toSqlText() const;
    // Shortest text without trailing zeros ("12.34", "5").
    QString toString() const;
    // Fixed number of decimals, rounded half away from zero; optional "," thousands.
    QString toFixed(int decimals, bool thousands = false) const;
    // A FloatSet display format: "0." (no decimals), "0.00", "#,##0.00".
    QString format(const QString& displayFormat) const;

    Currency rounded(int decimals) const;
    Currency abs() const;
    bool isZero() const { return m_raw == 0; }

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    // Products and quotients are rounded to 4 decimals, half away from zero.
    Currency operator*(Currency o) const;
    Currency operator*(int64_t n) const;
    // Division by zero yields 0: a price of nothing costed is no price.
    Currency operator/(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t m_raw = 0;
};

// The refusal of a number outside the range, for the field that holds it.
QString currencyRangeText();

// Decimal places a FloatSet format asks for: "0." → 0, "0.00" → 2; anything odd → 2.
int decimalsOfFormat(const QString& displayFormat);

} // namespace kv

Q_DECLARE_METATYPE(kv::Currency)
