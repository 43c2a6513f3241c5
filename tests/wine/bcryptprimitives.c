/* Wine 8 has no bcryptprimitives.dll, which the Windows libvips imports for ProcessPrng. This
   stand-in serves the test runs under Wine only; Windows has the real one, and the folder a
   user unzips never holds it. */
#include <windows.h>

BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T length) {
    while (length > 0) {
        const ULONG chunk = length > 0x10000000 ? 0x10000000 : (ULONG)length;
        if (!SystemFunction036(data, chunk)) return FALSE;
        data += chunk;
        length -= chunk;
    }
    return TRUE;
}
