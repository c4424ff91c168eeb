#pragma once
// What the processor running the program offers beyond the x86-64 baseline the program is built for.

// Whether the processor has AVX2. QUARROW_NO_AVX2 in the environment says no whatever it has, so that the tests
// reach the SSE2 ways on any machine.
bool processorHasAvx2();
