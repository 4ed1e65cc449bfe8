#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace kv {

// Money held as a count of ten-thousandths, so sums and differences are exact.
// Every rounding in the program goes through one rule: to 4 decimals, half away from zero.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(int64_t units) { return fromRaw(units * kScale); }
    // Doubles come from float columns and engines that return NUMERIC as double.
    static Currency fromDouble(double v);
    // Accepts "-12.5", "1,234.56", "￥8", " 3 "; nullopt for anything else or too many decimals
    // after rounding is impossible (more than 4 decimals are rounded half away from zero).
    static std::optional<Currency> parse(const QString& text);
    // A value read from the database: null or empty reads as 0.
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return m_raw; }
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
    Currency abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }
    bool isZero() const { return m_raw == 0; }

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients are rounded to 4 decimals, half away from zero.
    Currency operator*(Currency o) const;
    Currency operator*(int64_t n) const { return fromRaw(m_raw * n); }
    // Division by zero yields 0: a price of nothing costed is no price.
    Currency operator/(Currency o) const;

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t m_raw = 0;
};

// Decimal places a FloatSet format asks for: "0." → 0, "0.00" → 2; anything odd → 2.
int decimalsOfFormat(const QString& displayFormat);

} // namespace kv

Q_DECLARE_METATYPE(kv::Currency)
