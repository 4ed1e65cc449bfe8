#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kv::app {

// A Windows-style profile file: [Section] and key=value lines, section and key names
// compared without regard to case, order and spelling of existing entries kept.
// Written as UTF-8; a file from an older installation in GBK is read correctly.
class IniFile {
public:
    IniFile() = default;
    // Reads path; a missing file gives an empty IniFile (exists() false).
    static IniFile load(const QString& path);
    static IniFile parse(const QByteArray& bytes);

    bool exists() const { return m_exists; }
    bool hasSection(const QString& section) const;
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets a value, appending the key to its section (or the section to the file).
    void setValue(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);
    void removeSection(const QString& section);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QByteArray serialize() const;
    // Writes a temporary file beside path and renames it over path, so a crash never
    // leaves a half-written file. Throws std::runtime_error with a Chinese message.
    void save(const QString& path) const;

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; QList<Entry> entries; };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QList<Section> m_sections;
    bool m_exists = false;
};

// Decodes bytes that are UTF-8 when valid, GBK otherwise.
QString decodeLegacyText(const QByteArray& bytes);
// Replaces a file atomically with bytes; mode is applied before the rename (e.g. 0600).
void writeFileAtomically(const QString& path, const QByteArray& bytes, int permissionsOctal = 0644);

} // namespace kv::app
