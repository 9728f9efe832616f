#pragma once

#include <QString>
#include <QStringList>

// What the shop command does for the text of the ISBN field.
struct ShopPage {
    // Information messages to show first, in order.
    QStringList messages;
    // The product page to open; empty when none opens.
    QString url;
};

// Where the product pages are: the shop's base address, the partner tag and the link id (both may be empty).
struct ShopSettings {
    QString baseUrl;
    QString tag;
    QString linkId;
};

// The product page for the ISBN field's text. An empty text asks for one. A text beginning with "978" is turned into
// an ISBN-10 (shown before and after its check character is added); any other text must read as a signed 32-bit
// whole number and is used as it stands. A text that fits neither opens nothing.
ShopPage ShopPageFor(const QString& isbn, const ShopSettings& shop);
