// The AVX-512 build of the traversal (compiled for x86-64-v4); used only when the processor has AVX-512 F, VL,
// BW and DQ.
#define VELTRA_TRAVERSAL_ISA avx512
#include "TraversalIsa.h"
