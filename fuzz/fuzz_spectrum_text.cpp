// Feeds arbitrary bytes to the two-column text spectrum reader, then normalises what it read.
#include "fuzz/SpectrumFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::checkSpectrumReader(&XafsSpectrum::readText, data, size);
}
