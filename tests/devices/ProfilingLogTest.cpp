// The CUDA profiling log: its flags are registered at start-up and it never holds a record.
#include <gtest/gtest.h>

#include "devices/CudaProfiling.h"
#include "foundation/Log.h"

TEST(CudaProfilingLog, RegistersBothFlagsAndStoresNoRecords) {
    EXPECT_TRUE(isLogFlagRegistered("cudaProf"));
    EXPECT_TRUE(isLogFlagRegistered("cudaProfDetail"));
    Veltra::startCudaProfiling();
    Veltra::shutdownCudaProfiling();
    EXPECT_TRUE(Veltra::CudaProfilingLog::instance().copyRecords().empty());
    EXPECT_EQ(&Veltra::CudaProfilingLog::instance(), &Veltra::CudaProfilingLog::instance());
}
