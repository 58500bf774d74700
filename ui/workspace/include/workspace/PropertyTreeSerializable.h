// Something that writes its state into the workspace's layout file: the grid layouts and their tree nodes, the
// work panes, the undocked windows and the split panes.
#pragma once

#include <boost/property_tree/ptree.hpp>

namespace Veltra {

class PropertyTreeSerializable {
public:
    virtual ~PropertyTreeSerializable() = default;
    // The object's state as a new tree.
    virtual boost::property_tree::ptree serialize() const = 0;
};

}  // namespace Veltra
