// The template slot files: any bytes read as two templates that can be written and read again.
#include "fuzzinput.h"
#include "templatelist.h"
#include "templateslot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TemplateSlot::Content content = TemplateSlot::parse(fuzzInput(data, size));
    TemplateList citation;
    TemplateList bibliography;
    citation.setLines(content.citation);
    bibliography.setLines(content.bibliography);
    const TemplateSlot::Content again = TemplateSlot::parse(TemplateSlot::toBytes(citation, bibliography));
    fuzzCheck(again.divided);
    return 0;
}
