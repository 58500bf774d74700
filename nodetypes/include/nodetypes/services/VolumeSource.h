// The volume node's handle on the render core's shared, de-duplicated voxel data: an interface that the
// render core implements and makes available through the factory slot, beside the mesh source handle.
// Without a factory (headless programs, tests that install none) the node keeps no voxel source.
#pragma once

#include <memory>

namespace Veltra {

class AttributeSet;

class VolumeSourceHandle {
public:
    virtual ~VolumeSourceHandle() = default;
    // Fills this handle as a lookup key for the voxels of the attributes (keyed by their A_VOLUME_LEAVES),
    // without touching the shared cache.
    virtual void update(const AttributeSet& attributes) = 0;
    // Makes this handle refer to the shared entry equal to key (made by the same factory), creating it
    // when there is none.
    virtual void assign(const VolumeSourceHandle& key) = 0;
    // Drops the reference; the handle becomes empty.
    virtual void release() = 0;
    virtual bool isEmpty() const = 0;
};

using VolumeSourceFactory = std::unique_ptr<VolumeSourceHandle> (*)();

// Installs the factory (null removes it); returns the one installed before.
VolumeSourceFactory setVolumeSourceFactory(VolumeSourceFactory factory);
// A new empty handle; null without a factory.
std::unique_ptr<VolumeSourceHandle> createVolumeSourceHandle();

}  // namespace Veltra
