// The reader of ".po" catalogues: any text either reads or is refused with IoError.
#include "fuzzinput.h"
#include "gettextcatalog.h"
#include "ioerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const GettextCatalog catalogue = GettextCatalog::parsePo(fuzzInput(data, size), QStringLiteral("fuzz.po"));
        for (const GettextEntry& e : catalogue.entries())
            fuzzCheck(!catalogue.translate(e.context, e.id).isNull());
        (void)catalogue.headerField(QStringLiteral("Content-Type"));
    } catch (const IoError&) {
    }
    return 0;
}
