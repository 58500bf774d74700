// Render kernel node types. Each type's header row, its pins and its attributes.
#include "descriptions/DescriptionKit.h"
#include "nodetypes/nodes/KernelNodes.h"

namespace Veltra::descriptions {

void registerKernelNodeTypes() {
    // 18 pins, 0 attributes.
    static const NodeInfo kernPmcInfo =
        describeNodeType({NT_KERN_PMC, PT_KERNEL, "|Kernels|PMC", "PMC kernel", 45, 0, PMCKernelNode::create},
                         generatedPins(NT_KERN_PMC), generatedAttributes(NT_KERN_PMC));
    // 23 pins, 0 attributes.
    static const NodeInfo kernDirectlightingInfo =
        describeNodeType({NT_KERN_DIRECTLIGHTING, PT_KERNEL, "|Kernels|Direct lighting", "Direct lighting kernel", 45,
                          0, DirectLightingKernelNode::create},
                         generatedPins(NT_KERN_DIRECTLIGHTING), generatedAttributes(NT_KERN_DIRECTLIGHTING));
    // 22 pins, 0 attributes.
    static const NodeInfo kernPathtracingInfo =
        describeNodeType({NT_KERN_PATHTRACING, PT_KERNEL, "|Kernels|Path tracing", "Path tracing kernel", 45, 0,
                          PathTracingKernelNode::create},
                         generatedPins(NT_KERN_PATHTRACING), generatedAttributes(NT_KERN_PATHTRACING));
    // 19 pins, 0 attributes.
    static const NodeInfo kernInfoInfo =
        describeNodeType({NT_KERN_INFO, PT_KERNEL, "|Kernels|Info channels kernel", "Info channels kernel", 45, 0,
                          InfoChannelKernelNode::create},
                         generatedPins(NT_KERN_INFO), generatedAttributes(NT_KERN_INFO));
    // 7 pins, 0 attributes.
    static const NodeInfo kernMatpreviewInfo =
        describeNodeType({NT_KERN_MATPREVIEW, PT_KERNEL, "Material preview kernel", "Material preview kernel", 45,
                          NODE_INTERNAL, MatPreviewKernelNode::create},
                         generatedPins(NT_KERN_MATPREVIEW), generatedAttributes(NT_KERN_MATPREVIEW));
}

}  // namespace Veltra::descriptions
