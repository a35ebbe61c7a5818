// Feeds arbitrary bytes to the "9809" scan-file reader, then normalises what it read.
#include "fuzz/SpectrumFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::checkSpectrumReader(&XafsSpectrum::read9809, data, size);
}
