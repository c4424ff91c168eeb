/*
 * Checks for AVX2 once, caching the answer and the environment override from the first call.
 */
#include "text/ProcessorFeatures.h"

#include <QtGlobal>

bool processorHasAvx2()
{
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2") != 0 && !qEnvironmentVariableIsSet("QUARROW_NO_AVX2");
    return has;
#else
    return false;
#endif
}
