/*
 * Escapes a UTF-16 text for XML element content or for an HTML page, one code point at a time.
 * EscapeMarkup first pairs surrogates. It then drops whatever xmlAllows or htmlAllows rejects for
 * the chosen language. Each remaining code point is written by mode: the XML modes replace only
 * the markup characters and copy the rest as its own UTF-16 units. The HTML modes look up an
 * entity name in a 256-slot table, built once from EntityNames, and otherwise write a decimal
 * reference.
 */
#include "markupescape.h"

#include <array>

namespace {

struct EntityName {
    char16_t character;
    const char* entity;
};

// The characters an HTML page writes by entity name; every other one beyond ASCII becomes a decimal reference.
const EntityName EntityNames[] = {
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
// The build fails when the count of entries differs from 85.
static_assert(sizeof(EntityNames) / sizeof(EntityNames[0]) == 85);

const std::array<const char*, 256>& entityOf() {
    // Built on the first call only; a function-local static is initialised thread-safely.
    static const std::array<const char*, 256> table = [] {
        // Value-initialised, so every slot without a name holds the null pointer, which
        // EscapeMarkup reads as having no entity.
        std::array<const char*, 256> t{};
        for (const EntityName& name : EntityNames)
            t[name.character] = name.entity;
        return t;
    }();
    return table;
}

// A character of XML 1.0 (surrogates are paired before this is asked).
bool xmlAllows(char32_t c) {
    // Below 0x20 only TAB, LF and CR pass; from 0x20 up only the two noncharacters are refused, so
    // a lone surrogate has to be dropped by the caller.
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// No control character of HTML other than its white space.
bool htmlAllows(char32_t c) {
    if (c < 0x20) return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    // Refuses DEL and the C1 range, so U+0085, for one, is dropped.
    return c < 0x7F || c > 0x9F;
}

} // namespace

QString EscapeMarkup(const QString& text, MarkupMode mode) {
    // HtmlAscii filters and references characters as Html does; it differs only in leaving markup
    // characters as they stand.
    const bool html = mode == MarkupMode::Html || mode == MarkupMode::HtmlAscii;
    const auto& entity = entityOf();
    QString out;
    // The input length is only a lower bound: each entity or reference makes the output longer.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Kept so that the XML branch can copy both units of a surrogate pair.
        const qsizetype start = i;
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // The pair D83D DE00 becomes 0x1F600, and i moves on to its low unit.
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        } else if (QChar::isSurrogate(c)) {
            // A surrogate without its pair: XML drops it, while HTML writes U+FFFD, which the HTML
            // branch turns into "&#65533;".
            if (!html) continue;
            c = QChar::ReplacementCharacter;
        }
        if (!(html ? htmlAllows(c) : xmlAllows(c))) continue;

        switch (mode) {
        case MarkupMode::XmlMinimal:
        case MarkupMode::XmlText:
            // "a]]>" becomes "a]]&gt;" in both XML modes, while "a>" keeps its ">" in XmlMinimal;
            // the copy takes i - start + 1 units, which is two for a surrogate pair.
            if (c == u'&')
                out += QStringLiteral("&amp;");
            else if (c == u'<')
                out += QStringLiteral("&lt;");
            else if (c == u'>' && (mode == MarkupMode::XmlText || out.endsWith(QStringLiteral("]]"))))
                out += QStringLiteral("&gt;"); // "]]>" may not stand in element content
            else
                out.append(text.constData() + start, i - start + 1);
            break;
        case MarkupMode::Html:
            // Only code points below 256 can have a name, such as "é" as "&eacute;".
            if (c < 256 && entity[c]) {
                out += QLatin1String(entity[c]);
                break;
            }
            // A code point without a name goes on as HtmlAscii writes it.
            [[fallthrough]];
        case MarkupMode::HtmlAscii:
            // ASCII stays as it is; Ω (937) becomes "&#937;".
            if (c < 0x80)
                out += QChar(char16_t(c));
            else
                out += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
            break;
        }
    }
    return out;
}
