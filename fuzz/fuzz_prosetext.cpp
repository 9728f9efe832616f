// A record's text turned into prose, as the HTML bibliography, the example citation and the Word source list show
// it: the text of a value, and of a @string definition that the value names.
#include "fuzzinput.h"
#include "prosetext.h"

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzzInput(data, size));
    (void)ProseText::fromLatex(text);
    // The first line names a definition whose text is the rest.
    const qsizetype lf = text.indexOf(u'\n');
    if (lf >= 0) {
        const ProseText prose({{text.left(lf), text.mid(lf + 1)}});
        (void)prose.text(text.left(lf));
    }
    return 0;
}
