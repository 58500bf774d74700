// The AVX2 build of the traversal (compiled for x86-64-v3); used only when the processor has AVX2 and FMA.
#define VELTRA_TRAVERSAL_ISA avx2
#include "TraversalIsa.h"
