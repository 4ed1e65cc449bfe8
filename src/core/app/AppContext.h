#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

namespace kv::app {

// The run-time directory, always ending with "/": KORVELTA_HOME when set; for an
// installed program the user's data folder (app/InstallPaths.h); else the directory of
// the program file (a build tree).
QString applicationDirectory();

// The clock of the program; tests replace it so that bill numbers and periods are fixed.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Installs a fixed or scripted clock; an empty function restores the system clock.
    static void set(std::function<QDateTime()> source);
};

// RAII: a fixed time for a scope.
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed) { Clock::set([fixed] { return fixed; }); }
    ~ScopedClock() { Clock::set({}); }
};

struct OperatorInfo {
    QString code;
    QString name; // what bills store as operator and auditor
};

struct CompanyInfo {
    QString name, addr, phone, fax, man, email;
};

// Fixes dates "yyyy-mm-dd", times "hh:mm:ss", "￥" and "," for the whole run whatever
// the desktop's locale; the decimal separator stays the system's.
void fixRegionalFormats();

// Dates and times in the program's formats.
inline QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
inline QString timeText(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }
inline QString dateTimeText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

} // namespace kv::app
