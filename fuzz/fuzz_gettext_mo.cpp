// The reader of ".mo" catalogues: any bytes either read or are refused with IoError.
#include "fuzzinput.h"
#include "gettextcatalog.h"
#include "ioerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const GettextCatalog catalogue = GettextCatalog::parseMo(fuzzInput(data, size), QStringLiteral("fuzz.mo"));
        for (const GettextEntry& e : catalogue.entries())
            fuzzCheck(!catalogue.translate(e.context, e.id).isNull());
        (void)catalogue.headerField(QStringLiteral("Language"));
    } catch (const IoError&) {
    }
    return 0;
}
