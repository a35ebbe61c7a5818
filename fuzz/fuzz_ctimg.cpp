// Feeds arbitrary bytes to the "#BQWZ-CTImg" text-image reader and checks the record it leaves.
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::write(data, size);
    TiffData d;
    const bool ok = d.loadCTImg(path);
    fuzz::checkRecord(d, ok);
    return 0;
}
