#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace kv {

// The streams of an OLE compound file (the container of .xls workbooks and of encrypted
// .xlsx packages), read through its allocation tables with every index checked and every
// chain bounded by the number of sectors, so a damaged file can neither loop nor read
// outside itself.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data);

    // Whether the data starts like a compound file with a sector size it may have.
    bool valid() const { return m_valid; }
    // The stream of that name (case-insensitive): nullopt when there is none, an empty
    // array when its sectors end before its stated size (damaged).
    std::optional<QByteArray> stream(const QString& name) const;

private:
    int sectorCount() const { return int(m_d.size() / m_sector); }
    QByteArray sector(quint32 n) const;
    QByteArray chain(quint32 start, const QByteArray& fat, qint64 size) const;

    QByteArray m_d;
    int m_sector = 512;
    bool m_valid = false;
    QByteArray m_fat;
    QByteArray m_dir;
};

} // namespace kv
