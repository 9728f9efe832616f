#include "textcollator.h"

#include "utf8text.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <unicode/normalizer2.h>
#include <unicode/tblcoll.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uiter.h>
#include <unicode/uniset.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unordered_map>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The text as it decodes, when it is no valid UTF-8.
QByteArray repaired(QByteArrayView utf8) {
    return utf8.isValidUtf8() ? QByteArray() : QString::fromUtf8(utf8).toUtf8();
}

// Characters below this have a table of their first-level weights; a text with others has no short key.
constexpr char32_t TabledBelow = 0x3000;
// The most first-level weights a character of a short key may have ("ß" has two, as "ss").
constexpr int MostWeights = 3;

} // namespace

// The short keys' tables. A character's first-level weights are the same wherever it stands only when no
// contraction or context of the collator reaches it from the characters before (the middle dot after "l", the breve
// after a Cyrillic "и", the Thai vowels before a consonant), and when normalisation, which reorders the combining
// marks, moves no mark that has a first-level weight: all other characters have no short key. Then the first-level
// weights of a text are those of its characters one after another, and the first level is what a sort key begins
// with, so texts whose weights differ order as those weights do.
struct TextCollator::Primaries {
    struct Weights {
        qint8 count = -1; // -1: not known yet; -2: none that holds everywhere
        uint32_t weight[MostWeights] = {};
    };
    // What each character weighs, asked of the collator when first met.
    std::vector<Weights> chars = std::vector<Weights>(TabledBelow);
    // What each character met in a sort does to the characters around it, asked of the collator when first met:
    // Unknown, Free (nothing), Starts (begins contractions, whose further characters are in continuations), or
    // Bound (its weights depend on the characters before it, or the collator cannot tell).
    enum Context : uchar { Unknown, Free, Starts, Bound };
    std::vector<uchar> context = std::vector<uchar>(TabledBelow, Unknown);
    std::unordered_map<char32_t, std::vector<char32_t>> continuations;
    const UNormalizer2* nfd = nullptr;

    // The sort's numbering: for each character met, its bytes (the first three in memory) and their count + 1 (the
    // last); 0 when not met yet, NoKey when it has no short key.
    static constexpr uint32_t NoKey = 0xFFFFFFFFu;
    std::vector<uint32_t> coded = std::vector<uint32_t>(TabledBelow);
    uchar ascii[128] = {}; // the byte of an ASCII character of one weight, 0 until it is met
    std::vector<uint32_t> weightOf = std::vector<uint32_t>(256); // of each byte, 0 while it is free; byte 0 is none
    int nextFree = 1;
    std::unordered_map<uint32_t, uchar> byteOf;
    // Printable ASCII is its own byte, a capital letter its small letter's: each weighs once, alone but for case.
    bool asciiAsIs = false;
    uchar order[256] = {};

    Primaries() {
        UErrorCode status = U_ZERO_ERROR;
        nfd = unorm2_getNFDInstance(&status);
        if (U_FAILURE(status)) std::fill(chars.begin(), chars.end(), Weights{-2, {}});
    }

    const Weights& weights(const UCollator* collator, char32_t c) {
        Weights& w = chars[c];
        if (w.count != -1) return w;
        w.count = -2;
        // The conjoining Jamo combine into syllables as the collator reads them.
        if (c >= 0x1100 && c < 0x1200) return w;
        const UChar unit = UChar(c);
        UErrorCode status = U_ZERO_ERROR;
        UCollationElements* elements = ucol_openElements(collator, &unit, 1, &status);
        qint8 count = 0;
        bool firstHalf = false;
        // Each of the collator's weights comes in two halves, the second marked by its bits 0xC0; the first
        // level's weight is the highest 16 bits of both, 0 for none.
        for (int32_t e = ucol_next(elements, &status); e != UCOL_NULLORDER && U_SUCCESS(status);
             e = ucol_next(elements, &status)) {
            const uint32_t half = uint32_t(e);
            if ((half & 0xC0) == 0xC0) {
                if (firstHalf) w.weight[count - 1] |= half >> 16;
                firstHalf = false;
                continue;
            }
            firstHalf = (half >> 16) != 0;
            if (!firstHalf) continue;
            if (count == MostWeights) {
                count = -2;
                break;
            }
            w.weight[count++] = half & 0xFFFF0000u;
        }
        ucol_closeElements(elements);
        if (U_FAILURE(status) || count < 0) return w;
        // Normalisation reorders combining marks, so none that has a first-level weight.
        if (count > 0 && u_getCombiningClass(UChar32(c)) != 0) return w;
        UChar parts[8];
        const int32_t length = unorm2_getDecomposition(nfd, UChar32(c), parts, 8, &status);
        for (int32_t at = 0; at < length && U_SUCCESS(status);) {
            UChar32 part = 0;
            U16_NEXT(parts, at, length, part);
            if (part == UChar32(c)) continue;
            if (part >= UChar32(TabledBelow)) return w;
            if (u_getCombiningClass(part) != 0 && weights(collator, char32_t(part)).count != 0) return w;
        }
        if (U_FAILURE(status)) return w;
        w.count = count;
        return w;
    }

    // Whether a character's weights depend on those before it (a context, as the middle dot's after "l"), and the
    // further characters of the contractions it begins. The collator is asked about the character after a space:
    // it looks back only to match a context, or to see whether a combining mark reorders (then the answer errs on
    // the safe side). Its contractions are those of its own entry in the collator's table, the locale's or the root's
    // (ICU's call for one character, exported though marked internal, so its answers are held against the whole
    // table where the collator is checked). Asking for the met characters alone spares the walk of that table.
    Context contextOf(const UCollator* collator, char32_t c) {
        uchar& known = context[c];
        if (known != Unknown) return Context(known);
        known = Bound;
        const icu::RuleBasedCollator* rules = icu::RuleBasedCollator::rbcFromUCollator(collator);
        if (!rules) return Bound;
        static thread_local bool lookedBack = false;
        static thread_local UChar32 (*previous)(UCharIterator*) = nullptr;
        const UChar text[2] = {u' ', UChar(c)};
        UCharIterator it;
        uiter_setString(&it, text, 2);
        previous = it.previous;
        it.previous = [](UCharIterator* at) {
            if (at->index > 0) lookedBack = true;
            return previous(at);
        };
        it.move(&it, 1, UITER_START);
        lookedBack = false;
        uint32_t state[2] = {0, 0};
        uint8_t part[64];
        UErrorCode status = U_ZERO_ERROR;
        ucol_nextSortKeyPart(collator, &it, state, part, int32_t(sizeof part), &status);
        if (U_FAILURE(status) || lookedBack) return Bound;
        icu::UnicodeSet contractions;
        rules->internalAddContractions(UChar32(c), contractions, status);
        if (U_FAILURE(status)) return Bound;
        const USet* set = contractions.toUSet();
        const int32_t items = uset_getItemCount(set);
        std::vector<char32_t> further;
        for (int32_t i = 0; i < items && U_SUCCESS(status); ++i) {
            UChar32 from = 0, to = 0;
            UChar string[64];
            const int32_t length = uset_getItem(set, i, &from, &to, string, 64, &status);
            if (length == 0) continue; // a range: single characters
            if (U_FAILURE(status)) return Bound;
            int32_t at = 0;
            UChar32 next = 0;
            U16_NEXT(string, at, length, next);
            while (at < length) {
                U16_NEXT(string, at, length, next);
                further.push_back(char32_t(next));
            }
        }
        if (U_FAILURE(status)) return Bound;
        if (further.empty()) return Context(known = Free);
        continuations[c] = std::move(further);
        return Context(known = Starts);
    }

    // True when no character met in this sort, nor one it decomposes into, depends on the characters before it or
    // continues a contraction that one of them begins. (A contraction applies only where its first character stands
    // in the text as it is or as it decomposes.)
    bool metHold(const UCollator* collator) {
        std::vector<bool> met(TabledBelow);
        for (char32_t c = 0; c < TabledBelow; ++c) {
            if (coded[c] == 0 || coded[c] == NoKey) continue;
            met[c] = true;
            if (c < 0xC0) continue; // no decomposition
            UChar parts[8];
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length = unorm2_getDecomposition(nfd, UChar32(c), parts, 8, &status);
            for (int32_t at = 0; at < length && U_SUCCESS(status);) {
                UChar32 part = 0;
                U16_NEXT(parts, at, length, part);
                // A character that decomposes into one without a table has no short key.
                if (part < UChar32(TabledBelow)) met[size_t(part)] = true;
            }
        }
        for (char32_t c = 0; c < TabledBelow; ++c) {
            if (!met[c]) continue;
            const Context context = contextOf(collator, c);
            if (context == Bound) return false;
            if (context != Starts) continue;
            for (const char32_t next : continuations[c])
                if (next < TabledBelow && met[next]) return false;
        }
        return true;
    }

    // The bytes of a character in this sort's numbering, NoKey when it has none. Kept out of the loop that makes the
    // keys, which then keeps its values in registers.
    Q_NEVER_INLINE uint32_t code(const UCollator* collator, char32_t c) {
        const Weights& w = weights(collator, c);
        if (w.count < 0) return coded[c] = NoKey;
        {
            uchar b[4] = {0, 0, 0, uchar(w.count + 1)};
            for (int i = 0; i < w.count; ++i) {
                auto found = byteOf.find(w.weight[i]);
                if (found == byteOf.end()) {
                    while (nextFree < 256 && weightOf[size_t(nextFree)] != 0)
                        ++nextFree;
                    if (nextFree == 256) return coded[c] = NoKey; // more weights than a byte numbers
                    found = byteOf.emplace(w.weight[i], uchar(nextFree)).first;
                    weightOf[size_t(nextFree)] = w.weight[i];
                }
                b[i] = found->second;
            }
            std::memcpy(&coded[c], b, 4);
            if (c < 0x80 && w.count == 1) ascii[c] = b[0];
        }
        return coded[c];
    }

    // Begins a sort's numbering: printable ASCII as it is where the collator's weights allow it, then as met.
    void begin(const UCollator* collator) {
        const auto clear = [&] {
            std::fill(coded.begin(), coded.end(), 0);
            std::fill(std::begin(ascii), std::end(ascii), 0);
            std::fill(weightOf.begin(), weightOf.end(), 0);
            nextFree = 1;
            byteOf.clear();
        };
        clear();
        asciiAsIs = true;
        for (char32_t c = 0x20; c < 0x7F && asciiAsIs; ++c) {
            const Weights& w = weights(collator, c);
            const uchar byte = uchar(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
            const auto found = w.count == 1 ? byteOf.find(w.weight[0]) : byteOf.end();
            asciiAsIs = w.count == 1 && (found != byteOf.end() ? found->second == byte : weightOf[byte] == 0);
            if (!asciiAsIs) break;
            byteOf.emplace(w.weight[0], byte);
            weightOf[byte] = w.weight[0];
            const uchar b[4] = {byte, 0, 0, 2};
            std::memcpy(&coded[c], b, 4); // met, as far as contractions go
            ascii[c] = byte;
        }
        if (!asciiAsIs) clear();
    }
};

TextCollator::TextCollator(const QLocale& locale, bool caseInsensitive) : caseInsensitive_(caseInsensitive) {
    if (locale.language() == QLocale::C) return;
    // ICU takes the locale by the name QCollator gives it: its BCP 47 name with underscores ("de", "sr_Latn").
    locale_ = locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale_.constData(), &status);
    if (U_FAILURE(status)) {
        // Without a collator the texts order as in the C locale, as QCollator orders them then.
        if (collator_) ucol_close(collator_);
        collator_ = nullptr;
        return;
    }
    ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    // Tertiary strength tells case apart, secondary still accents but no case.
    ucol_setAttribute(collator_, UCOL_STRENGTH, caseInsensitive ? UCOL_SECONDARY : UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
}

TextCollator::~TextCollator() {
    if (collator_) ucol_close(collator_);
}

void TextCollator::beginPrimaryKeys() const {
    if (!primaries_) primaries_ = std::make_unique<Primaries>();
    primaries_->begin(collator_);
}

qsizetype TextCollator::primaryKey(QByteArrayView utf8, char* into) const {
    Primaries& p = *primaries_;
    const uint32_t* const coded = p.coded.data();
    const uchar* const ascii = p.ascii;
    const auto* s = reinterpret_cast<const uchar*>(utf8.data());
    const uchar* const end = s + utf8.size();
    char* out = into;
    while (s < end) {
#ifdef __SSE2__
        // Sixteen printable characters at a time where the processor takes them so, as the eight below.
        if (p.asciiAsIs && end - s >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i printable =
                _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(chunk, _mm_set1_epi8(0x7F)));
            if (_mm_movemask_epi8(printable) == 0xFFFF) {
                const __m128i capitals = _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8('A' - 1)),
                                                       _mm_cmplt_epi8(chunk, _mm_set1_epi8('Z' + 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_or_si128(chunk, _mm_and_si128(capitals, _mm_set1_epi8(0x20))));
                s += 16;
                out += 16;
                continue;
            }
        }
#endif
        // Most texts run in ASCII characters of one weight each, already numbered: eight of them at a time.
        if (end - s >= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, s, 8);
            constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
            // Eight printable characters (from the space to the tilde), taken as they are, capitals made small.
            // (No byte has its high bit or is 0x7F, so none carries into the next; each is 0x20 or above.)
            if (p.asciiAsIs && ((chunk | (chunk + Ones)) & Highs) == 0 && ((chunk + 0x60 * Ones) & Highs) == Highs) {
                const uint64_t capitals = (chunk + 0x3F * Ones) & ~(chunk + 0x25 * Ones) & Highs;
                const uint64_t key = chunk | capitals >> 2;
                std::memcpy(out, &key, 8);
                s += 8;
                out += 8;
                continue;
            }
            if ((chunk & Highs) == 0) {
                uint64_t key = 0;
                for (int j = 0; j < 64; j += 8)
                    key |= uint64_t(ascii[(chunk >> j) & 0x7F]) << j;
                // No zero byte: each of the eight has its byte.
                if (((key - Ones) & ~key & Highs) == 0) {
                    std::memcpy(out, &key, 8);
                    s += 8;
                    out += 8;
                    continue;
                }
            }
        }
        // Else character by character to the end of those eight bytes.
        const uchar* const stop = end - s > 8 ? s + 8 : end;
        while (s < stop) {
            char32_t c = *s;
            if (c < 0x80) {
                ++s;
                // Most characters of most texts: one weight, its byte numbered already.
                if (ascii[c] != 0) {
                    *out++ = char(ascii[c]);
                    continue;
                }
            } else if (c >= 0xC2 && c < 0xE0 && end - s >= 2 && (s[1] & 0xC0) == 0x80) {
                c = (c & 0x1F) << 6 | (s[1] & 0x3F);
                s += 2;
            } else if (c >= 0xE0 && c < 0xF0 && end - s >= 3 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
                c = (c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
                s += 3;
                // Too long a form, or a character without a table (above which lie the surrogates).
                if (c < 0x800 || c >= TabledBelow) return -1;
            } else {
                return -1;
            }
            uint32_t bytes = coded[c];
            if (bytes == 0) bytes = p.code(collator_, c);
            if (bytes == Primaries::NoKey) return -1;
            // All four bytes are written, the count among them, and the key goes on after the character's own.
            std::memcpy(out, &bytes, 4);
            out += reinterpret_cast<const uchar*>(&bytes)[3] - 1;
        }
    }
    return out - into;
}

bool TextCollator::primaryKeysHold() const {
    return primaries_->metHold(collator_);
}

const uchar* TextCollator::primaryOrder() const {
    Primaries& p = *primaries_;
    std::vector<uchar> bytes{0};
    for (int b = 1; b < 256; ++b)
        if (p.weightOf[size_t(b)] != 0) bytes.push_back(uchar(b));
    std::sort(bytes.begin(), bytes.end(), [&](uchar a, uchar b) { return p.weightOf[a] < p.weightOf[b]; });
    for (size_t rank = 0; rank < bytes.size(); ++rank)
        p.order[bytes[rank]] = uchar(rank);
    return p.order;
}

int TextCollator::compare(QByteArrayView a, QByteArrayView b) const {
    // An empty text comes first whatever the other holds, also one the collator ignores as a whole.
    if (a.isEmpty()) return b.isEmpty() ? 0 : -1;
    if (b.isEmpty()) return 1;
    const QByteArray ra = repaired(a), rb = repaired(b);
    if (!ra.isNull()) a = ra;
    if (!rb.isNull()) b = rb;
    if (!collator_) {
        if (!caseInsensitive_) return Utf8Text::compareAsUtf16(a, b);
        std::string x, y;
        Utf8Text::appendFolded(a, x);
        Utf8Text::appendFolded(b, y);
        return Utf8Text::compareAsUtf16(x, y);
    }
    UErrorCode status = U_ZERO_ERROR;
    return int(ucol_strcollUTF8(collator_, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status));
}

qsizetype TextCollator::sortKey(QByteArrayView utf8, char* into, qsizetype room) const {
    if (!collator_) {
        if (caseInsensitive_) {
            folded_.clear();
            Utf8Text::appendFolded(utf8, folded_);
            utf8 = folded_;
        }
        if (utf8.size() <= room) std::memcpy(into, utf8.data(), size_t(utf8.size()));
        return utf8.size();
    }
    if (utf8.isEmpty()) return 0; // the empty key, before every other
    // The room for the text only grows, so that making a million keys neither clears nor reallocates it for each.
    if (utf16_.size() < size_t(utf8.size())) utf16_.resize(size_t(utf8.size()));
    int32_t units = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(utf16_.data(), int32_t(utf16_.size()), &units, utf8.data(), int32_t(utf8.size()), &status);
    // The key ends in a zero byte, which no other byte of it is: without it the keys order alike. A key that does not
    // fit, its zero byte included, is not written, and the room it needs is returned.
    const int32_t length = ucol_getSortKey(collator_, utf16_.data(), units, reinterpret_cast<uint8_t*>(into),
                                           int32_t(qMin<qsizetype>(room, INT32_MAX)));
    if (length > room) return length;
    return qsizetype(length > 0 ? length - 1 : 0);
}

std::string TextCollator::sortKey(QByteArrayView utf8) const {
    std::string key(size_t(utf8.size()) * 3 + 16, '\0');
    qsizetype length = sortKey(utf8, key.data(), qsizetype(key.size()));
    if (length > qsizetype(key.size())) {
        key.resize(size_t(length));
        length = sortKey(utf8, key.data(), length);
    }
    key.resize(size_t(length));
    return key;
}
