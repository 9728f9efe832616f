#include "htmlwriter.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "resourcestrings.h"

#include <QDir>
#include <QFileDevice>
#include <QIODevice>

#include <array>

namespace {

const char* const ColorNames[16] = {"black", "silver", "gray",  "white",  "maroon", "red",  "purple", "fuchsia",
                                    "green", "lime",   "olive", "yellow", "navy",   "blue", "teal",   "aqua"};

struct EntityRule {
    char16_t character;
    const char* entity;
};

// The entity names in the order they are applied; "&" goes first so the ampersands of later entities stay.
const EntityRule EntityRules[] = {
    {u'&', "&amp;"},    {u'Ä', "&Auml;"},   {u'Ö', "&Ouml;"},   {u'Ü', "&Uuml;"},   {u'ä', "&auml;"},
    {u'ö', "&ouml;"},   {u'ü', "&uuml;"},   {u'ß', "&szlig;"},  {u'é', "&eacute;"}, {u'è', "&egrave;"},
    {u'ê', "&ecirc;"},  {u'â', "&acirc;"},  {u'à', "&agrave;"}, {u'á', "&aacute;"}, {u'û', "&ucirc;"},
    {u'ú', "&uacute;"}, {u'ù', "&ugrave;"}, {u'ô', "&ocirc;"},  {u'É', "&Eacute;"}, {u'È', "&Egrave;"},
    {u'Ê', "&Ecirc;"},  {u'Â', "&Acirc;"},  {u'À', "&Agrave;"}, {u'Á', "&Aacute;"}, {u'Û', "&Ucirc;"},
    {u'Ú', "&Uacute;"}, {u'Ù', "&Ugrave;"}, {u'Ô', "&Ocirc;"},  {u'§', "&sect;"},   {u'µ', "&micro;"},
    {u'<', "&lt;"},     {u'>', "&gt;"},     {u'"', "&quot;"},   {u'¡', "&iexcl;"},  {u'¢', "&cent;"},
    {u'£', "&pound;"},  {u'¤', "&curren;"}, {u'¥', "&yen;"},    {u'¦', "&brvbar;"}, {u'¨', "&uml;"},
    {u'©', "&copy;"},   {u'ª', "&ordf;"},   {u'«', "&laquo;"},  {u'»', "&raquo;"},  {u'®', "&reg;"},
    {u'¼', "&frac14;"}, {u'¾', "&frac34;"}, {u'¿', "&iquest;"}, {u'Ã', "&Atilde;"}, {u'Å', "&Aring;"},
    {u'Æ', "&AElig;"},  {u'Ç', "&Ccedil;"}, {u'Ë', "&Euml;"},   {u'Ì', "&Igrave;"}, {u'Í', "&Iacute;"},
    {u'Î', "&Icirc;"},  {u'Ï', "&Iuml;"},   {u'Ð', "&ETH;"},    {u'Ñ', "&Ntilde;"}, {u'Ó', "&Oacute;"},
    {u'Ò', "&Ograve;"}, {u'Õ', "&Otilde;"}, {u'×', "&times;"},  {u'Ø', "&Oslash;"}, {u'Ý', "&Yacute;"},
    {u'Þ', "&THORN;"},  {u'ã', "&atilde;"}, {u'å', "&aring;"},  {u'æ', "&aelig;"},  {u'ç', "&ccedil;"},
    {u'ë', "&euml;"},   {u'í', "&iacute;"}, {u'ì', "&igrave;"}, {u'î', "&icirc;"},  {u'ï', "&iuml;"},
    {u'ð', "&eth;"},    {u'ñ', "&ntilde;"}, {u'ó', "&oacute;"}, {u'ò', "&ograve;"}, {u'õ', "&otilde;"},
    {u'ý', "&yacute;"}, {u'ø', "&oslash;"}, {u'÷', "&divide;"}, {u'þ', "&thorn;"},  {u'ÿ', "&yuml;"},
};
static_assert(sizeof(EntityRules) / sizeof(EntityRules[0]) == 85);

// Each rule replaces a single character by a text holding none of the later rules' characters, so applying them
// one after the other equals one pass that looks every character up.
const std::array<const char*, 256>& entityOf() {
    static const std::array<const char*, 256> table = [] {
        std::array<const char*, 256> t{};
        for (const EntityRule& rule : EntityRules)
            t[rule.character] = rule.entity;
        return t;
    }();
    return table;
}

// Every code point beyond ASCII as a decimal reference; a lone surrogate is no character and becomes U+FFFD.
void appendReferences(QString& out, const QString& text, qsizetype from, bool entities) {
    const auto& entity = entityOf();
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (entities && c < 256 && entity[c]) {
            out += QLatin1String(entity[c]);
            continue;
        }
        if (c < 0x80) {
            out += QChar(c);
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        out += QStringLiteral("&#") + QString::number(quint32(code)) + QLatin1Char(';');
    }
}

// The text with the characters beyond ASCII as references, entity names where they have one when asked.
QString toAscii(const QString& text, bool entities) {
    const auto& entity = entityOf();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 0x80 && !(entities && entity[text.at(i).unicode()]))
        ++i;
    if (i == text.size()) return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    appendReferences(out, text, i, entities);
    return out;
}

// The name a device is known by in a message: the file it writes.
QString deviceName(const QIODevice& device) {
    if (const auto* atomic = qobject_cast<const AtomicFile*>(&device)) return atomic->fileName();
    if (const auto* file = qobject_cast<const QFileDevice*>(&device)) return file->fileName();
    return QString();
}

} // namespace

QString HtmlColorName(int index, const QString& defaultName) {
    return index >= 0 && index < 16 ? QString::fromLatin1(ColorNames[index]) : defaultName;
}

QString HtmlAlignName(int alignment, const QString& defaultName) {
    switch (alignment) {
    case HtmlWriter::Left:
        return QStringLiteral("left");
    case HtmlWriter::Center:
        return QStringLiteral("center");
    case HtmlWriter::Right:
        return QStringLiteral("right");
    default:
        return defaultName;
    }
}

QString HtmlEscape(const QString& text) {
    return toAscii(text, true);
}

HtmlWriter::HtmlWriter(QIODevice& out) : out_(out) {}

void HtmlWriter::write(const QString& text) {
    // Escaped texts are ASCII; what the caller passes as it stands (a level, a default name) goes out as UTF-8.
    const QByteArray bytes = text.toUtf8();
    if (out_.write(bytes) == bytes.size()) return;
    const QString reason = out_.errorString();
    const QString name = deviceName(out_);
    throw IoError(rs(rs_x_datei_schreiben).arg(QDir::toNativeSeparators(name), reason), name, reason);
}

void HtmlWriter::writeLine(const QString& text) {
    write(text + QLatin1Char('\n'));
}

void HtmlWriter::HtmlBeginDocument(const QString& title, int background, int textColour) {
    writeLine(QStringLiteral("<HTML>"));
    writeLine(QStringLiteral("<HEAD>"));
    // The page declares no character set, so even the unescaped title must be ASCII to read right everywhere.
    writeLine(QStringLiteral("<TITLE>") + toAscii(title, false) + QStringLiteral("</TITLE>"));
    writeLine(QStringLiteral("<BODY bgcolor=") + HtmlColorName(background, QStringLiteral("white")) +
              QStringLiteral(" text=") + HtmlColorName(textColour, QStringLiteral("black")) + QLatin1Char('>'));
    alignment_ = Left;
}

void HtmlWriter::HtmlBeginParagraph(int alignment) {
    writeLine(QStringLiteral("<P align=") + HtmlAlignName(alignment, QStringLiteral("left")) + QLatin1Char('>'));
    alignment_ = alignment;
}

void HtmlWriter::HtmlHeading(const QString& level, const QString& text) {
    writeLine(QStringLiteral("<H") + level + QLatin1Char('>'));
    writeLine(HtmlEscape(text) + QStringLiteral("</H") + level + QLatin1Char('>'));
}

void HtmlWriter::HtmlSpaces(int count) {
    if (count > 0) write(QStringLiteral("&nbsp;").repeated(count));
}

void HtmlWriter::HtmlStyledText(int flags, const QString& text) {
    QString out;
    if (flags & Italic) out += QStringLiteral("<I>");
    if (flags & Bold) out += QStringLiteral("<B>");
    if (flags & Underline) out += QStringLiteral("<U>");
    out += HtmlEscape(text);
    if (flags & Underline) out += QStringLiteral("</U>");
    if (flags & Bold) out += QStringLiteral("</B>");
    if (flags & Italic) out += QStringLiteral("</I>");
    write(out);
}

void HtmlWriter::HtmlStyledLine(int alignment, int flags, const QString& text) {
    if (alignment != alignment_) {
        writeLine(QStringLiteral("</P>"));
        HtmlBeginParagraph(alignment);
    }
    HtmlStyledText(flags, text);
    writeLine(QStringLiteral("<BR>"));
}

void HtmlWriter::HtmlLineBreak() {
    writeLine(QStringLiteral("<BR>"));
}

void HtmlWriter::HtmlEndDocument() {
    writeLine(QStringLiteral("</P>"));
    writeLine(QString());
    writeLine(QStringLiteral("</BODY>"));
    writeLine(QStringLiteral("</HTML>"));
}
