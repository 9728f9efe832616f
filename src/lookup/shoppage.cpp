#include "shoppage.h"

#include "resourcestrings.h"

#include <QUrl>
#include <algorithm>

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// An optional sign and decimal digits whose value fits into a signed 32-bit number.
bool readsAsSigned32(const QString& text) {
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (start == text.size()) return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (!isDigit(text[i])) return false;
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

// The ISBN-10 check character of nine digits: weights 10 down to 2, (11 - sum mod 11) mod 11, "X" for 10.
QChar isbn10Check(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * (digits[i].unicode() - u'0');
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QChar(u'X') : QChar(char16_t(u'0' + check));
}

} // namespace

ShopPage ShopPageFor(const QString& isbn, const ShopSettings& shop) {
    ShopPage page;
    if (isbn.isEmpty()) {
        page.messages << rs(rs_amazonsuche);
        return page;
    }
    QString number = isbn;
    if (number.startsWith(QStringLiteral("978"))) {
        // Without the prefix and the old check digit of an ISBN-13 written without separators.
        number.remove(0, 3);
        if (number.size() >= 10) number.remove(9, 1);
        page.messages << number;
        if (number.size() < 9 || !std::all_of(number.begin(), number.begin() + 9, isDigit)) return page;
        number += isbn10Check(number);
        page.messages << number;
    } else if (!readsAsSigned32(number)) {
        return page;
    }
    QString base = shop.baseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    // What follows the first nine digits is the user's text: encoded, it stays one piece of the path.
    page.url = base + QStringLiteral("/dp/") + QString::fromLatin1(QUrl::toPercentEncoding(number)) +
               QStringLiteral("/ref=as_li_ss_tl?_encoding=UTF8&linkCode=ll1&tag=") + shop.tag +
               QStringLiteral("&linkId=") + shop.linkId + QStringLiteral("&language=de_DE");
    return page;
}
