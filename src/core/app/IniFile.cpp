/*
 * Reads and writes profile text. parse turns bytes into an ordered list of sections, each holding
 * an ordered list of key/value entries; value, setValue, remove and the listing calls reach them
 * through find by case-insensitive name. serialize turns the list back into UTF-8 text, and save
 * hands that text to writeFileAtomically. load marks the result as existing only when the file
 * opened, while parse always marks it.
 */
#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>
#include <sys/stat.h>

namespace kv::app {

QString decodeLegacyText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    // The UTF-8 byte order mark is dropped before either decoder sees the bytes, so the first line
    // can still start with '[' and be a section header.
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    // Stateless decoding flags any invalid sequence, and then the whole file is decoded again as
    // GB18030 rather than mixing encodings.
    if (!utf8.hasError()) return s;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) return gbk.decode(b);
    // Reached when no GB18030 codec is available; Latin-1 maps each byte to one character, so
    // decoding cannot fail.
    return QString::fromLatin1(b);
}

namespace {

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0) c = QLatin1Char(' ');
    return text;
}

} // namespace

IniFile IniFile::load(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an IniFile with exists() false; an existing empty file
    // gives exists() true with no sections.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return IniFile();
    IniFile ini = parse(f.readAll());
    ini.m_exists = true;
    return ini;
}

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    ini.m_exists = true;
    const QString text = decodeLegacyText(bytes);
    Section* current = nullptr;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines are split on LF only, so the CR of a CRLF file is chopped here.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        // Only ';' starts a comment; a line starting with '#' that holds '=' is read as a key.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2).trimmed();
            // A repeated section header reopens the earlier section, so its entries merge into the
            // first one.
            current = ini.find(name);
            if (!current) {
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const int eq = t.indexOf(QLatin1Char('='));
        // Lines before any header and lines with no '=', or with '=' first (an empty key such as
        // "=5"), are dropped.
        if (!current || eq <= 0) continue;
        const QString key = t.left(eq).trimmed();
        // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
        const QString value = t.mid(eq + 1).trimmed();
        bool replaced = false;
        for (Entry& e : current->entries) {
            // The first occurrence wins, as the profile functions read it.
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) { replaced = true; break; }
        }
        if (!replaced) current->entries.append(Entry{key, value});
    }
    return ini;
}

IniFile::Section* IniFile::find(const QString& section)
{
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s) return std::nullopt;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // A line of this format is one entry: a line break inside a value would add entries of
    // its own (a name ending "\nDBType=929"), so CR, LF and NUL never reach the file, and
    // section and key names cannot hold the characters that end them either.
    const QString name = oneLine(section).remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
    const QString k = oneLine(key).remove(QLatin1Char('=')).trimmed();
    // The value is not trimmed here, but parse trims it, so leading and trailing spaces are lost
    // after a save and reload.
    const QString v = oneLine(value);
    if (name.isEmpty() || k.isEmpty()) return;
    Section* s = find(name);
    if (!s) {
        m_sections.append(Section{name, {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        // An update keeps the key's existing spelling; only the value changes.
        if (e.key.compare(k, Qt::CaseInsensitive) == 0) { e.value = v; return; }
    }
    s->entries.append(Entry{k, v});
}

bool IniFile::remove(const QString& section, const QString& key)
{
    Section* s = find(section);
    if (!s) return false;
    for (int i = 0; i < s->entries.size(); ++i) {
        // Only the first match is removed, and parse and setValue never keep two keys that differ
        // only in case.
        if (s->entries[i].key.compare(key, Qt::CaseInsensitive) == 0) { s->entries.removeAt(i); return true; }
    }
    return false;
}

void IniFile::removeSection(const QString& section)
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) { m_sections.removeAt(i); return; }
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections) out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries) out << e.key;
    return out;
}

QByteArray IniFile::serialize() const
{
    QString out;
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Entry& e : s.entries) out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        // The blank line after each section is skipped again by parse, so the text reads back
        // unchanged.
        out += QLatin1Char('\n');
    }
    // Output is always UTF-8, so a GBK file is converted on its first save.
    return out.toUtf8();
}

void writeFileAtomically(const QString& path, const QByteArray& bytes, int permissionsOctal)
{
    // Missing parent directories are created first; if that fails, the open below reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error(QStringLiteral("无法写入文件 %1：%2").arg(path, f.errorString()).toStdString());
    ::fchmod(f.handle(), mode_t(permissionsOctal));
    // A short write or a failed commit throws; QSaveFile then discards its temporary file and
    // leaves path as it was.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件 %1：%2").arg(path, f.errorString()).toStdString());
}

void IniFile::save(const QString& path) const { writeFileAtomically(path, serialize()); }

} // namespace kv::app
