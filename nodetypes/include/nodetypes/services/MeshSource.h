// The mesh node's handle on the render core's shared, de-duplicated geometry: an interface that the render
// core implements and makes available through the factory slot. Without a factory (headless programs, tests
// that install none) the node keeps no geometry source.
#pragma once

#include <memory>

namespace Veltra {

class AttributeSet;

class MeshSourceHandle {
public:
    virtual ~MeshSourceHandle() = default;
    // Fills this handle as a lookup key for the geometry of the attributes over the interval, without
    // touching the shared cache.
    virtual void update(const AttributeSet& attributes, float startTime, float endTime) = 0;
    // Makes this handle refer to the shared entry equal to key (made by the same factory), creating it
    // when there is none.
    virtual void assign(const MeshSourceHandle& key) = 0;
    // Drops the reference; the handle becomes empty.
    virtual void release() = 0;
    virtual bool isEmpty() const = 0;
};

using MeshSourceFactory = std::unique_ptr<MeshSourceHandle> (*)();

// Installs the factory (null removes it); returns the one installed before.
MeshSourceFactory setMeshSourceFactory(MeshSourceFactory factory);
// A new empty handle; null without a factory.
std::unique_ptr<MeshSourceHandle> createMeshSourceHandle();

}  // namespace Veltra
