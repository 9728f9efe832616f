// The readers of gettext catalogues, built twice: fuzz_gettext_po reads ".po" text, fuzz_gettext_mo (with
// QUORIX_FUZZ_MO) ".mo" binaries. Any bytes either read or are refused with IoError.
#include "fuzzinput.h"
#include "gettextcatalog.h"
#include "ioerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
#ifdef QUORIX_FUZZ_MO
        const GettextCatalog catalogue = GettextCatalog::parseMo(fuzzInput(data, size), QStringLiteral("fuzz.mo"));
#else
        const GettextCatalog catalogue = GettextCatalog::parsePo(fuzzInput(data, size), QStringLiteral("fuzz.po"));
#endif
        for (const GettextEntry& e : catalogue.entries())
            fuzzCheck(!catalogue.translate(e.context, e.id).isNull());
        (void)catalogue.headerField(QStringLiteral("Content-Type"));
    } catch (const IoError&) {
    }
    return 0;
}
