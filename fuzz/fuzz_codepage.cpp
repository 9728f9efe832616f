// Text in the code pages that RTF documents name: the first two input bytes choose the code page.
#include "codepage.h"
#include "fuzzinput.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int pages[] = {1252, 1250, 1251, 1253, 1254, 1255,  1256,  1257, 1258, 874,  932,
                                936,  949,  950,  437,  850,  10000, 65001, 0,    -1,   99999};
    if (size < 2) return 0;
    const int choice = data[0] | data[1] << 8;
    const int page = choice < int(std::size(pages)) ? pages[choice] : choice;
    const QByteArray bytes = fuzzInput(data + 2, size - 2);
    const QString text = CodePage::toUnicode(bytes, page);
    for (const QChar c : text)
        (void)CodePage::to1252(c.unicode());
    (void)CodePage::ofCharset(choice & 0xFF);
    return 0;
}
