#pragma once

#include <QByteArray>
#include <QString>

// Windows code pages as RTF documents name them (\ansicpg, \cpg, \fcharset).
class CodePage {
public:
    // The Unicode text of bytes in the code page; 1252 is built in, others go through iconv, and a code page that
    // iconv does not know is read as 1252. Bytes that are not valid in the code page become U+FFFD.
    static QString toUnicode(const QByteArray& bytes, int codePage);
    // The byte for the character in code page 1252, or -1 when the code page has none.
    static int to1252(char16_t ch);
    // The code page of a font character set number (\fcharset); 0 when the set means the document's code page.
    static int ofCharset(int charset);
};
