/*
 * Loads a gettext translation catalogue from a .po text file or a .mo binary file and answers
 * lookups by context and id. Both parsers reduce the file to raw entries whose strings are still
 * undecoded bytes. build then takes the character set from the header entry, decodes every entry
 * it keeps, and fills the header map and three indexes into the entry list. translate,
 * translateContext and translateId only read those indexes. findFile locates a catalogue for a
 * base name and a language before load is called.
 */
#include "gettextcatalog.h"

#include "ioerror.h"
#include "platformtext.h"
#include "textencoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

namespace {

// Catalogues are small; a cap keeps a wrong file from filling the memory.
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;
// The first word of a .mo file; parseMo compares it in both byte orders to learn which order the
// rest of the file uses.
constexpr quint32 MoMagic = 0x950412de;

// Errors of .po files name the line; damagedMo serves .mo files, which have no lines to name.
IoError damaged(const QString& fileName, int line, const QString& what) {
    return IoError(
        PlatformText::text("rs_x_uebersetzung_zeile", "The translation file \"%1\" is damaged at line %2: %3.")
            .arg(fileName)
            .arg(line)
            .arg(what));
}

IoError damagedMo(const QString& fileName, const QString& what) {
    return IoError(PlatformText::text("rs_x_uebersetzung_beschaedigt", "The translation file \"%1\" is damaged: %2.")
                       .arg(fileName, what));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Newline is not among these because parsePo has already split the data at it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Reads one C-like string literal at pos (after blanks) up to the end of the line; gives its bytes or an error text.
std::optional<QByteArray> readLiteral(const QByteArray& line, qsizetype pos, QString& error) {
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    // pos must stand on the opening quote; a keyword followed by nothing is reported as lacking a
    // quoted text.
    if (pos >= line.size() || line[pos] != '"') {
        error = PlatformText::text("rs_x_po_anfuehrung_erwartet", "a quoted text is expected");
        return std::nullopt;
    }
    ++pos;
    QByteArray out;
    for (;;) {
        if (pos >= line.size()) {
            error = PlatformText::text("rs_x_po_anfuehrung_offen", "the quoted text is not closed");
            return std::nullopt;
        }
        // Bytes are copied as they are; decoding to text waits for build, which knows the
        // character set.
        const char c = line[pos++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size()) {
            error = PlatformText::text("rs_x_po_anfuehrung_offen", "the quoted text is not closed");
            return std::nullopt;
        }
        const char e = line[pos++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '"':
        case '\\':
        case '\'':
        case '?':
            out += e;
            break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // At most two hex digits are taken, so "\x41B" gives "A" followed by "B".
            while (digits < 2 && pos < line.size() && hexValue(line[pos]) >= 0) {
                value = value * 16 + hexValue(line[pos++]);
                ++digits;
            }
            if (digits == 0) {
                error = PlatformText::text("rs_x_po_hexziffer", "\\x is not followed by a hexadecimal digit");
                return std::nullopt;
            }
            out += char(value);
            break;
        }
        default:
            // Up to three octal digits are taken and the value is cut to one byte, so "\777" (511)
            // becomes 0xFF.
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits)
                    value = value * 8 + (line[pos++] - '0');
                out += char(value & 0xFF);
                break;
            }
            error = PlatformText::text("rs_x_po_escape", "unknown escape \\%1").arg(QLatin1Char(e));
            return std::nullopt;
        }
    }
    // Only blanks may follow the closing quote; any other text after it, a comment included, is an
    // error.
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    if (pos < line.size()) {
        error = PlatformText::text("rs_x_po_text_danach", "unexpected text after the quoted text");
        return std::nullopt;
    }
    return out;
}

// Converts the catalogue's bytes from its declared character set.
class TextDecoder {
public:
    // name_ keeps the declared spelling for error messages, except that every UTF-8 case below
    // reports "UTF-8".
    explicit TextDecoder(const QByteArray& charset) : name_(QString::fromLatin1(charset)) {
        const QByteArray lower = charset.toLower();
        // "CHARSET" is the placeholder of a fresh template.
        if (lower.isEmpty() || lower == "charset" || lower == "utf-8" || lower == "utf8") {
            encoding_ = QStringConverter::Utf8;
            name_ = QStringLiteral("UTF-8");
            return;
        }
        // Qt's own converters are tried before iconv.
        encoding_ = QStringConverter::encodingForName(charset.constData());
        if (encoding_) return;
        // Other character sets go through iconv, when it knows them.
        if (IconvToUtf8(QByteArray(), charset.constData(), false)) iconvName_ = charset;
    }

    // False when neither Qt nor iconv knows the set; build refuses the whole file then.
    bool valid() const { return encoding_ || !iconvName_.isEmpty(); }
    QString name() const { return name_; }

    // Gives nothing when the Qt decoder reports an error or iconv gives no result, so build can
    // report the entry instead of keeping altered text.
    std::optional<QString> decode(const QByteArray& bytes) const {
        if (encoding_) {
            QStringDecoder decoder(*encoding_, QStringDecoder::Flag::Stateless);
            QString text = decoder(bytes);
            if (decoder.hasError()) return std::nullopt;
            return text;
        }
        const std::optional<QByteArray> utf8 = IconvToUtf8(bytes, iconvName_.constData(), false);
        if (!utf8) return std::nullopt;
        return QString::fromUtf8(*utf8);
    }

private:
    std::optional<QStringConverter::Encoding> encoding_;
    QByteArray iconvName_;
    QString name_;
};

// Example: the header line "Content-Type: text/plain; charset=ISO-8859-1" gives "ISO-8859-1". Only
// the first Content-Type line counts. Without "charset=" on it, or without such a line, the result
// is empty, which TextDecoder reads as UTF-8.
QByteArray charsetOf(const QByteArray& header) {
    for (const QByteArray& line : header.split('\n')) {
        if (!line.trimmed().toLower().startsWith("content-type:")) continue;
        // Searching the lowered copy and cutting the original works because lowering bytes keeps
        // their positions; 8 is the length of "charset=".
        const qsizetype at = line.toLower().indexOf("charset=");
        if (at < 0) return QByteArray();
        QByteArray value = line.mid(at + 8).trimmed();
        qsizetype end = 0;
        while (end < value.size() && !isBlank(value[end]) && value[end] != ';')
            ++end;
        return value.left(end);
    }
    return QByteArray();
}

} // namespace

// A folder is refused before opening, and the size cap is checked before readAll. Only the ".mo"
// ending, in any case, selects the binary parser; every other name is read as .po.
GettextCatalog GettextCatalog::load(const QString& fileName) {
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw IoError(PlatformText::text("rs_x_uebersetzung_lesen", "The translation file \"%1\" cannot be read: %2.")
                          .arg(fileName, file.errorString()));
    if (file.size() > MaxFileSize)
        throw IoError(
            PlatformText::text("rs_x_uebersetzung_gross", "The translation file \"%1\" is too large.").arg(fileName));
    const QByteArray data = file.readAll();
    if (fileName.endsWith(QLatin1String(".mo"), Qt::CaseInsensitive)) return parseMo(data, fileName);
    return parsePo(data, fileName);
}

// Parses line by line as a state machine. started means a msgctxt or msgid has begun the current
// message. hasId and hasText record its msgid and msgstr. last names the part that a following
// bare quoted line continues. A message is finished when a comment, msgctxt or msgid comes after
// its msgstr, or when the data ends.
GettextCatalog GettextCatalog::parsePo(const QByteArray& data, const QString& fileName) {
    enum class Part { None, Context, Id, Plural, Text, OtherText };
    std::vector<RawEntry> raw;
    RawEntry entry;
    bool hasId = false;
    bool hasText = false;
    bool pendingFuzzy = false;
    bool started = false;
    Part last = Part::None;

    const auto finish = [&] {
        raw.push_back(entry);
        entry = RawEntry();
        started = hasId = hasText = false;
        last = Part::None;
    };
    // A fuzzy flag seen in comments belongs to the next message that begins. The message's
    // position is the line of its first keyword, and build names it in encoding errors.
    const auto begin = [&](int line) {
        started = true;
        entry.fuzzy = pendingFuzzy;
        entry.position = line;
        pendingFuzzy = false;
    };

    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int lineNo = int(n + 1);
        QByteArray line = lines[n];
        // A UTF-8 byte order mark at the very start is dropped so that the first keyword is
        // recognised.
        if (n == 0 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith('#')) {
            // A comment after a msgstr closes that message. One between msgid and msgstr does not,
            // but it resets last, so a quoted line right after it is refused.
            if (hasText) finish();
            if (line.startsWith("#,"))
                for (const QByteArray& flag : line.mid(2).split(','))
                    if (flag.trimmed() == "fuzzy") pendingFuzzy = true;
            last = Part::None;
            continue;
        }
        QString error;
        if (line.startsWith('"')) {
            if (last == Part::None)
                throw damaged(fileName, lineNo,
                              PlatformText::text("rs_x_po_ohne_schluesselwort", "a quoted text follows no keyword"));
            const std::optional<QByteArray> text = readLiteral(line, 0, error);
            if (!text) throw damaged(fileName, lineNo, error);
            // Continuation lines of msgid_plural and of plural forms other than 0 are read and
            // checked but kept nowhere.
            switch (last) {
            case Part::Context:
                entry.context += *text;
                break;
            case Part::Id:
                entry.id += *text;
                break;
            case Part::Text:
                entry.text += *text;
                break;
            default:
                break;
            }
            continue;
        }
        qsizetype end = 0;
        // The keyword ends at a blank or an opening quote, so msgid"x" without a space is
        // accepted.
        while (end < line.size() && !isBlank(line[end]) && line[end] != '"')
            ++end;
        const QByteArray keyword = line.left(end);
        if (keyword == "msgctxt") {
            if (hasText) finish();
            // A msgctxt that follows a msgctxt or msgid still lacking its msgstr is refused.
            if (started)
                throw damaged(fileName, lineNo,
                              PlatformText::text("rs_x_po_msgctxt_innen", "msgctxt inside a message"));
            begin(lineNo);
            entry.hasContext = true;
            last = Part::Context;
        } else if (keyword == "msgid") {
            if (hasText) finish();
            // A second msgid before any msgstr is refused. After a msgstr, the previous message
            // has just been finished and hasId cleared.
            if (hasId)
                throw damaged(fileName, lineNo,
                              PlatformText::text("rs_x_po_vorige_ohne_msgstr", "the message before has no msgstr"));
            if (!started) begin(lineNo);
            hasId = true;
            last = Part::Id;
        } else if (keyword == "msgid_plural") {
            // msgid_plural must follow the msgid of the same message, come before any msgstr and
            // appear only once in a row.
            if (!hasId || hasText || last == Part::Plural)
                throw damaged(fileName, lineNo,
                              PlatformText::text("rs_x_po_plural_ohne_msgid", "msgid_plural without msgid"));
            last = Part::Plural;
        } else if (keyword == "msgstr" || keyword.startsWith("msgstr[")) {
            if (!hasId)
                throw damaged(fileName, lineNo,
                              PlatformText::text("rs_x_po_msgstr_ohne_msgid", "msgstr without msgid"));
            bool first = true;
            if (keyword != "msgstr") {
                bool ok = false;
                // For "msgstr[1]" the index text is mid(7, 1), giving 1. "msgstr[]" or "msgstr[x]"
                // fails toInt and is refused.
                const int form = keyword.endsWith(']') ? keyword.mid(7, keyword.size() - 8).toInt(&ok) : -1;
                if (!ok || form < 0)
                    throw damaged(fileName, lineNo,
                                  PlatformText::text("rs_x_po_pluralindex", "malformed plural index"));
                first = form == 0;
            } else if (hasText) {
                throw damaged(fileName, lineNo, PlatformText::text("rs_x_po_zweites_msgstr", "a second msgstr"));
            }
            hasText = true;
            last = first ? Part::Text : Part::OtherText;
        } else {
            throw damaged(
                fileName, lineNo,
                PlatformText::text("rs_x_po_schluesselwort", "unknown keyword \"%1\"").arg(QString::fromUtf8(keyword)));
        }
        // The keyword line sets the part's text; bare quoted lines that follow append to it.
        const std::optional<QByteArray> text = readLiteral(line, end, error);
        if (!text) throw damaged(fileName, lineNo, error);
        switch (last) {
        case Part::Context:
            entry.context = *text;
            break;
        case Part::Id:
            entry.id = *text;
            break;
        case Part::Text:
            entry.text = *text;
            break;
        default:
            break; // further plural forms are not used
        }
    }
    // A message with a msgid but no msgstr at the end is reported at the line where it began.
    if (hasText)
        finish();
    else if (started)
        throw damaged(fileName, entry.position, PlatformText::text("rs_x_po_ohne_msgstr", "the message has no msgstr"));
    return build(raw, fileName, false);
}

// Reads the binary layout: magic, revision, message count and the offsets of the originals and
// translations tables, each table entry a 32-bit length and a 32-bit offset. Every value is
// widened to 64 bits, so count * 8 and offset + length cannot overflow in the comparisons with the
// file size.
GettextCatalog GettextCatalog::parseMo(const QByteArray& data, const QString& fileName) {
    const quint64 size = quint64(data.size());
    // The words read below end at offset 20, so this check keeps little and big within the data.
    if (size < 28)
        throw damagedMo(fileName, PlatformText::text("rs_x_mo_kurz", "it is too short for a gettext catalogue"));
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const auto little = [&](quint64 at) {
        return quint32(bytes[at]) | quint32(bytes[at + 1]) << 8 | quint32(bytes[at + 2]) << 16 |
               quint32(bytes[at + 3]) << 24;
    };
    const auto big = [&](quint64 at) {
        return quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8 |
               quint32(bytes[at + 3]);
    };
    bool isLittle = little(0) == MoMagic;
    if (!isLittle && big(0) != MoMagic)
        throw damagedMo(
            fileName, PlatformText::text("rs_x_mo_kein_katalog", "it is not a gettext catalogue (wrong magic number)"));
    const auto word = [&](quint64 at) { return isLittle ? little(at) : big(at); };
    // The high half of the revision word is the major revision; only 0 and 1 are accepted.
    if (word(4) >> 16 > 1)
        throw damagedMo(
            fileName,
            PlatformText::text("rs_x_mo_revision", "its format revision %1 is not supported").arg(word(4) >> 16));
    const quint64 count = word(8);
    const quint64 originals = word(12);
    const quint64 translations = word(16);
    if (originals + count * 8 > size || translations + count * 8 > size)
        throw damagedMo(fileName,
                        PlatformText::text("rs_x_mo_tabellen", "its message tables reach beyond the end of the file"));
    // Gives entry i of a table; the string's range is checked against the file size before it is
    // copied.
    const auto string = [&](quint64 table, quint64 i) {
        const quint64 length = word(table + i * 8);
        const quint64 offset = word(table + i * 8 + 4);
        if (offset + length > size)
            throw damagedMo(
                fileName,
                PlatformText::text("rs_x_mo_meldung", "message %1 reaches beyond the end of the file").arg(i + 1));
        QByteArray s = data.mid(qsizetype(offset), qsizetype(length));
        // Plural messages hold their forms one after another, each ended by a zero byte: keep the first.
        const qsizetype zero = s.indexOf('\0');
        return zero < 0 ? s : s.left(zero);
    };
    std::vector<RawEntry> raw;
    raw.reserve(size_t(count));
    for (quint64 i = 0; i < count; ++i) {
        RawEntry entry;
        // The position is the 1-based message number, named in encoding errors; .mo entries are
        // never marked fuzzy.
        entry.position = int(i + 1);
        const QByteArray original = string(originals, i);
        // A 0x04 byte separates the context from the id in the original string; an original
        // without it has no context.
        const qsizetype separator = original.indexOf('\x04');
        if (separator >= 0) {
            entry.hasContext = true;
            entry.context = original.left(separator);
            entry.id = original.mid(separator + 1);
        } else {
            entry.id = original;
        }
        entry.text = string(translations, i);
        raw.push_back(entry);
    }
    return build(raw, fileName, true);
}

// The header is the first entry with no context and an empty id. Its charset decides how every
// entry is decoded, and the whole file is refused when that set is unknown.
GettextCatalog GettextCatalog::build(const std::vector<RawEntry>& raw, const QString& fileName, bool binary) {
    QByteArray headerBytes;
    for (const RawEntry& e : raw)
        if (!e.hasContext && e.id.isEmpty()) {
            // The header names the file's character set even while it is marked fuzzy.
            headerBytes = e.text;
            break;
        }
    const QByteArray charset = charsetOf(headerBytes);
    const TextDecoder decoder(charset);
    if (!decoder.valid())
        throw IoError(PlatformText::text("rs_x_uebersetzung_zeichensatz",
                                         "The translation file \"%1\" declares the unknown character set \"%2\".")
                          .arg(fileName, QString::fromLatin1(charset)));

    GettextCatalog catalog;
    for (const RawEntry& e : raw) {
        // A decoding failure names the entry's line for .po and its message number for .mo, taken
        // from the position the parser stored.
        const auto decode = [&](const QByteArray& bytes) {
            std::optional<QString> text = decoder.decode(bytes);
            if (!text) {
                const QString where = binary ? PlatformText::text("rs_x_meldung_nr", "message %1")
                                             : PlatformText::text("rs_x_zeile_nr", "line %1");
                throw IoError(PlatformText::text("rs_x_uebersetzung_kodierung",
                                                 "The translation file \"%1\" holds text that is not %2 at %3.")
                                  .arg(fileName, decoder.name(), where.arg(e.position)));
            }
            return *text;
        };
        if (!e.hasContext && e.id.isEmpty()) {
            // Header fields come only from the first header entry that yields any field. Names are
            // lowered so that headerField matches in any case. A line without a colon, or one that
            // starts with it, is ignored.
            if (catalog.header_.isEmpty())
                for (const QString& line : decode(e.text).split(QLatin1Char('\n'))) {
                    const qsizetype colon = line.indexOf(QLatin1Char(':'));
                    if (colon > 0)
                        catalog.header_.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
                }
            continue;
        }
        // Fuzzy and untranslated entries are dropped before decoding, so their bytes are never
        // checked against the character set.
        if (e.fuzzy || e.text.isEmpty()) continue;
        GettextEntry entry{decode(e.context), decode(e.id), decode(e.text)};
        const qsizetype index = catalog.entries_.size();
        // U+0004 joins context and id, as in .mo originals; an entry without a context is keyed as
        // U+0004 followed by the id.
        const QString pair = entry.context + QChar(4) + entry.id;
        if (!catalog.byPair_.contains(pair)) // a repeated message: the first one wins
            catalog.byPair_.insert(pair, index);
        // byContext_ holds, for each context, the first entry that has an explicit msgctxt, an
        // empty msgctxt "" included.
        if (!catalog.byContext_.contains(entry.context) && e.hasContext)
            catalog.byContext_.insert(entry.context, index);
        // byId_ prefers an entry without a context: a context-free entry replaces an earlier one
        // that has a context, but never the reverse. Example: "menu"/"Open" followed by ""/"Open"
        // leaves byId_ at the second.
        const auto known = catalog.byId_.constFind(entry.id);
        if (known == catalog.byId_.constEnd() ||
            (!catalog.entries_.at(*known).context.isEmpty() && entry.context.isEmpty()))
            catalog.byId_.insert(entry.id, index);
        catalog.entries_ << entry;
    }
    return catalog;
}

// Keys were lowered in build, so the lookup ignores case; a missing field gives an empty string.
QString GettextCatalog::headerField(const QString& name) const {
    return header_.value(name.toLower());
}

// An empty result means there is no translation, since empty translations never enter the
// catalogue.
QString GettextCatalog::translate(const QString& context, const QString& id) const {
    const auto it = byPair_.constFind(context + QChar(4) + id);
    return it == byPair_.constEnd() ? QString() : entries_.at(*it).text;
}

QString GettextCatalog::translateContext(const QString& context) const {
    const auto it = byContext_.constFind(context);
    return it == byContext_.constEnd() ? QString() : entries_.at(*it).text;
}

QString GettextCatalog::translateId(const QString& id) const {
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? QString() : entries_.at(*it).text;
}

QString GettextCatalog::findFile(const QStringList& folders, const QString& baseName, const QString& language) {
    // Names with a separator are refused, so the file name built below stays directly in each
    // folder.
    const auto unsafe = [](const QString& part) {
        return part.isEmpty() || part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\'));
    };
    if (unsafe(baseName) || unsafe(language)) return QString();
    // Folders are searched in order, and within one folder .po comes before .mo. Only regular
    // files count, so a folder of that name is passed over. Example: base name "app" and language
    // "de" try "app.de.po" and then "app.de.mo" in each folder.
    for (const QString& folder : folders)
        for (const char* extension : {".po", ".mo"}) {
            const QString path =
                QDir(folder).filePath(baseName + QLatin1Char('.') + language + QLatin1String(extension));
            if (QFileInfo(path).isFile()) return path;
        }
    return QString();
}
