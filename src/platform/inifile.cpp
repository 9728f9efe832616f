/*
 * Reads, edits and writes an ini settings document held as an ordered list of sections, each an
 * ordered list of key and value entries. parse splits the bytes at CR or LF, decodes each line and
 * files every assignment under the latest section header, merging repeated sections and keeping
 * the first of repeated keys. Every lookup goes through findSection and findEntry, which compare
 * names without regard to case after turning line breaks into blanks; the non-const overloads
 * reuse the const ones. Writers change a value in place or append, and save hands the text of
 * toUtf8 to AtomicFile.
 */
#include "inifile.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "platformtext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <limits>

namespace {

// Line breaks inside a name or value would split it over two lines of the file.
QString oneLine(QString text) {
    // Each break character becomes its own blank, so "a\r\nb" turns into "a" followed by two
    // blanks and "b".
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text of a line without the blanks around it. A hand-edited line in Latin-1 keeps its characters instead of
// turning into replacement marks; byte-order marks at its start (files joined together) are dropped, also after
// blanks, so that no name ever begins with one.
QString decodeLine(const QByteArray& line) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(line);
    // A line that is not valid UTF-8 is read byte by byte as Latin-1, so no byte is lost.
    if (utf8.hasError()) return QString::fromLatin1(line).trimmed();
    text = text.trimmed();
    while (text.startsWith(QChar(QChar::ByteOrderMark)))
        text = text.mid(1).trimmed();
    return text;
}

} // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
    QFileInfo info(fileName);
    // A missing file is no error: the document simply starts empty.
    if (!info.exists()) return;
    QFile file(fileName);
    // A folder gets its own reason, because the open error text would not say that the name is a
    // folder.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw IoError(PlatformText::text("rs_x_einstellungen_lesen", "The settings file \"%1\" cannot be read: %2.")
                          .arg(fileName, info.isDir() ? PlatformText::text("rs_x_ist_ordner", "it is a folder")
                                                      : file.errorString()));
    parse(file.readAll());
}

IniFile::IniFile(const QString& fileName, const QByteArray& content) : fileName_(fileName) {
    parse(content);
}

void IniFile::parse(const QByteArray& data) {
    // Names are looked up in hashes of their case-folded form, so that a file of many sections or keys reads in
    // time linear in its size.
    QHash<QString, size_t> sectionIndex;
    std::vector<QSet<QString>> keysOf;
    // Only a byte-order mark at the very start is skipped here; marks on later lines are dropped
    // by decodeLine.
    qsizetype start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // SIZE_MAX stands for no section header seen yet, so key lines before the first header are
    // ignored.
    size_t current = SIZE_MAX;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QString line = decodeLine(data.mid(start, end - start));
        // A CRLF pair ends its line at the CR and leaves an empty line at the LF, which the next
        // check skips: "a\r\nb" reads as "a", "" and "b".
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The brackets are cut off and the blanks inside trimmed, so "[ Main ]" names the
            // section "Main".
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A section named twice is one section: its later keys join the first.
            const auto found = sectionIndex.constFind(name.toCaseFolded());
            if (found != sectionIndex.constEnd()) {
                current = *found;
            } else {
                current = sections_.size();
                sectionIndex.insert(name.toCaseFolded(), current);
                sections_.push_back({name, {}});
                keysOf.emplace_back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits a line, so "k=a=b" gives key "k" and value "a=b"; a line
        // without '=' is ignored.
        if (current == SIZE_MAX || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString folded = key.toCaseFolded();
        if (keysOf[current].contains(folded)) continue; // the first of duplicated keys wins
        keysOf[current].insert(folded);
        sections_[current].entries.push_back({key, line.mid(eq + 1).trimmed()});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    // The name goes through oneLine so that it matches a name that writeString stored with its
    // line breaks turned into blanks.
    const QString wanted = oneLine(name);
    for (const Section& s : sections_)
        if (sameName(s.name, wanted)) return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    // Casting const away is sound here because the object itself is not const.
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const QString wanted = oneLine(key);
    for (const Entry& e : s->entries)
        if (sameName(e.key, wanted)) return &e;
    return nullptr;
}

IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) {
    return const_cast<Entry*>(static_cast<const IniFile*>(this)->findEntry(section, key));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Entry* e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const Entry* e = findEntry(section, key);
    return e ? toWholeNumber(e->value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const Entry* e = findEntry(section, key);
    if (!e) return defaultValue;
    const QString value = e->value.trimmed();
    // Only the first character counts: "10" reads as true, while "0" and "yes" read as false.
    return value.isEmpty() ? defaultValue : value.at(0) == QLatin1Char('1');
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (Entry* e = findEntry(section, key)) {
        e->value = oneLine(value);
        return;
    }
    Section* s = findSection(section);
    // A new section goes at the end of the document, and the new key at the end of its section.
    if (!s) {
        sections_.push_back({oneLine(section), {}});
        s = &sections_.back();
    }
    s->entries.push_back({oneLine(key), oneLine(value)});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : sections_)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            names << e.key;
    return names;
}

bool IniFile::sectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

void IniFile::eraseSection(const QString& section) {
    // The pointer's distance from the start of the vector gives the index that erase needs.
    if (const Section* s = findSection(section)) sections_.erase(sections_.begin() + (s - sections_.data()));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    // findEntry looks the section up again by the same name and reaches the same first match, so e
    // points into s->entries.
    const Entry* e = findEntry(section, key);
    if (s && e) s->entries.erase(s->entries.begin() + (e - s->entries.data()));
}

QByteArray IniFile::toUtf8() const {
    QString text;
    for (const Section& s : sections_) {
        // The empty line goes only between sections, never before the first one.
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
    }
    return text.toUtf8();
}

void IniFile::save() const {
    AtomicFile::write(fileName_, toUtf8());
}

std::optional<int> IniFile::toWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    const qsizetype first = negative ? 1 : 0;
    // An empty text and a lone "-" hold no digits and are not numbers.
    if (t.size() == first) return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = first; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checking after every digit keeps value far inside qint64; the bound 2^31 lets
        // "-2147483648" through.
        if (value > qint64(1) << 31) return std::nullopt;
    }
    if (negative) value = -value;
    // "2147483648" passes the digit check because it equals 2^31 but is rejected here, while
    // "-2147483648" has become the lowest int.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}
