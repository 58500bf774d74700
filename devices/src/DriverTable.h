// The GPU driver's function table, as the device layer's files call it.
#pragma once

#include "cuda_driver/DriverApi.h"

namespace Veltra::driveraccess {

inline const CudaDriverTable& driver() { return cudaDriver(); }

}  // namespace Veltra::driveraccess
