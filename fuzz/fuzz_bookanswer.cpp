// The answers of the book-data service: any bytes are a book, nothing, or refused with LookupError.
#include "bookanswer.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const BookAnswer answer = ReadBookAnswer(fuzzInput(data, size));
        if (answer.kind == BookAnswer::Kind::Book)
            for (const BookFieldValue& v : BookFieldValues(answer.book))
                fuzzCheck(v.field >= 0 && v.field < 47);
    } catch (const LookupError&) {
    }
    return 0;
}
