// Fuzz target: the shortcut mappings as stored in the settings (an XML property tree) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "app/ShortcutRouter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::ptree_error&) {
        return 0;
    }
    std::map<int32_t, Veltra::ShortcutMapping> mappings;
    Veltra::ShortcutRouter::readMappings(tree, mappings);
    return 0;
}
