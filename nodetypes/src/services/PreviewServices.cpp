// The service slot of the preview shader system factory.
#include "nodetypes/services/PreviewServices.h"

#include <atomic>

namespace Veltra::PreviewServices {
namespace {
std::atomic<PreviewShaderSystemFactory*> factorySlot{nullptr};
}  // namespace

PreviewShaderSystemFactory* shaderSystemFactory() { return factorySlot.load(); }
PreviewShaderSystemFactory* setShaderSystemFactory(PreviewShaderSystemFactory* factory) {
    return factorySlot.exchange(factory);
}

}  // namespace Veltra::PreviewServices
