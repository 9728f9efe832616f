// The encoding guess of imported text files: any bytes become UTF-8 text ending with LF.
#include "fuzzinput.h"
#include "textencoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzInput(data, size);
    const QByteArray utf8 = ConvertToUTF8(bytes);
    fuzzCheck(utf8.isEmpty() || utf8.endsWith('\n'));
    fuzzCheck(!utf8.contains('\r'));
    (void)IconvToUtf8(bytes, "WINDOWS-1252", true);
    (void)IconvToUtf8(bytes, "SHIFT_JIS", false);
    return 0;
}
